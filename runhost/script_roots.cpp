/*
 * Turns a script class into a live root component. A creation event looks up the class's module,
 * makes the component and its class data, then lets the text reader fill it. For each event
 * property the reader calls back here, where a reference to the script routine is made or reused
 * and its native code is set on the property. Both callbacks work through currentModule_ and
 * currentClassData_, so these must be set before any text is read.
 */
#include "runhost/script_roots.h"

#include "bindings/classlib/wrapper_args.h"
#include "core/compiler.h"
#include "platform/classes/data_module.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/object_text_reader.h"
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"
#include "platform/rtl/scoped_value.h"
#include "project/app_document.h"
#include "project/designed_frame.h"

TScriptRootBuilder::TScriptRootBuilder(TVpCompiler& Compiler, TModuleList& Modules)
    : compiler_(Compiler), modules_(Modules) {}

// The handlers set by Attach capture this, so they must not stay behind in the compiler once the
// builder is gone.
TScriptRootBuilder::~TScriptRootBuilder() {
  compiler_.OnCreateForm = nullptr;
  compiler_.OnCreateDataModule = nullptr;
  compiler_.OnCreateFrame = nullptr;
}

void TScriptRootBuilder::Attach() {
  compiler_.OnCreateForm = [this](TComponent* AOwner, TVpType* AType) { return CreateForm(AOwner, AType); };
  compiler_.OnCreateDataModule = [this](TComponent* AOwner, TVpType* AType) {
    return CreateDataModule(AOwner, AType);
  };
  compiler_.OnCreateFrame = [this](TComponent* AOwner, TVpType* AType) { return CreateFrame(AOwner, AType); };
}

// The first pass matches by class name over all modules; only when it finds none does the second
// match the unit that declares the class. Adoption stores the class name in the module, so the
// next lookup already succeeds in the first pass.
TNodeObject* TScriptRootBuilder::findModule(TVpType* AType) const {
  if (AType->Name.empty()) return nullptr;
  for (int i = 0; i < modules_.Count(); ++i)
    if (SameName(modules_.Objects(i)->ClassName, AType->Name)) return modules_.Objects(i);
  // A module that declares the class but designs no other one adopts it.
  for (int i = 0; i < modules_.Count(); ++i) {
    if (!SameName(modules_.Names(i), AType->UnitName)) continue;
    TNodeObject* module = modules_.Objects(i);
    // This unit already designs another class, so the asked one gets a plain root instead of a
    // foreign design.
    if (!module->ClassName.empty()) return nullptr;
    module->ClassName = AType->Name;
    return module;
  }
  return nullptr;
}

TComponent* TScriptRootBuilder::CreateForm(TComponent* AOwner, TVpType* AType) {
  TNodeObject* module = findModule(AType);
  // Clears what the previous form left, or its held handler would be set on this one.
  heldShowProp_ = nullptr;
  heldShowMethod_ = TMethod{};
  if (!module) {
    auto* form = new TForm(AOwner);
    currentClassData_ = compiler_.CreateClassData(form);
    return form;
  }
  TForm* form = Application && !Application->MainForm()
                    ? static_cast<TForm*>(Application->CreateForm(TForm::StaticClass()))
                    : new TForm(AOwner);
  // Must come before readModule: the references made while reading are looked up in this record
  // and added to it.
  currentClassData_ = compiler_.CreateClassData(form);
  readModule(form, module);
  if (!heldShowProp_) return form;
  // Set only after reading, so the handler never runs while components are still to be read.
  SetMethodProp(form, heldShowProp_, heldShowMethod_);
  // A text that stores Visible = True showed the form while it was read, before
  // its held OnShow was set; the show it missed is run now.
  if (form->Visible()) form->OnShow(form);
  return form;
}

TComponent* TScriptRootBuilder::CreateDataModule(TComponent* AOwner, TVpType* AType) {
  TNodeObject* module = findModule(AType);
  auto* dataModule = new TDataModule(AOwner);
  currentClassData_ = compiler_.CreateClassData(dataModule);
  if (module) readModule(dataModule, module);
  return dataModule;
}

TComponent* TScriptRootBuilder::CreateFrame(TComponent* AOwner, TVpType* AType) {
  TNodeObject* module = findModule(AType);
  auto* frame = new TZoFrame(AOwner);
  currentClassData_ = compiler_.CreateClassData(frame);
  if (module) readModule(frame, module);
  return frame;
}

void TScriptRootBuilder::readModule(TComponent* Root, TNodeObject* Module) {
  currentModule_ = Module;
  // A module that only declares the class has no design to read.
  if (Module->Object.empty()) return;
  TObjectTextReader reader;
  // Handled is set even when bindEvent finds no routine and leaves the event unbound.
  reader.OnSetMethodProperty = [this, Root](TObject* Instance, PPropInfo Prop, const std::string& Handler,
                                            bool& Handled) {
    Handled = true;
    bindEvent(Root, Instance, Prop, Handler);
  };
  reader.OnReadStringProperty = [this](TObject* Instance, PPropInfo Prop, std::string& Content) {
    // Only a frame that has an owner is filled here, from the first module whose class name equals
    // the stored text; with no match it stays as it is.
    auto* frame = dynamic_cast<TZoFrame*>(Instance);
    if (!frame || !frame->Owner() || Prop->Name != "VirtualClassName") return;
    for (int i = 0; i < modules_.Count(); ++i)
      if (SameName(modules_.Objects(i)->ClassName, Content)) return readPlacedFrame(frame, modules_.Objects(i));
  };
  reader.ReadRootComponent(Module->Object, Root);
}

// The placed frame keeps its name, place and alignment; frames placed inside
// its own design are left as that design makes them.
void TScriptRootBuilder::readPlacedFrame(TZoFrame* Frame, TNodeObject* Module) {
  // The outer root's text goes on after this frame, and its handlers must again be looked up in
  // the outer module's class. currentClassData_ is not switched, so the frame's references join
  // the outer root's record.
  TScopedValue<TNodeObject*> restoreModule(currentModule_);
  currentModule_ = Module;
  // Copied first because the frame's own design can overwrite the name while it is read, and the
  // references are named after the placed one.
  const std::string name = Frame->Name();
  const TRect bounds = Frame->BoundsRect();
  const TAlign align = Frame->Align();
  TObjectTextReader reader;
  reader.OnSetMethodProperty = [this, Frame, &name](TObject* Instance, PPropInfo Prop, const std::string& Handler,
                                                    bool& Handled) {
    Handled = true;
    bindPlacedFrameEvent(Frame, name, Instance, Prop, Handler);
  };
  {
    // The name comes back even if reading throws; alignment and bounds are put back only after a
    // successful read.
    TScopeExit restoreName([&] { Frame->SetName(name); });
    reader.ReadRootComponent(Module->Object, Frame);
  }
  // Setting the alignment can move the frame, so the saved bounds are applied last.
  Frame->SetAlign(align);
  Frame->SetBoundsRect(bounds);
}

TRefProc* TScriptRootBuilder::newReference(TComponent* Root, const std::string& Handler, const std::string& RefName) {
  // The lookup uses the class of currentModule_, which is why a placed frame switches that module
  // before reading.
  TIdentObject* target = compiler_.FindFormMethod(currentModule_->ClassName, Handler);
  if (!target) return nullptr;
  // The root's record owns the reference and the holder of the root.
  auto* holder = new TIdentObject(&compiler_);
  holder->Value = ObjectResult(Root);
  auto* ref = new TRefProc(&compiler_);
  ref->SetOwner(target);
  if (!RefName.empty()) ref->SetName(RefName);
  ref->SelfHolder = holder;
  currentClassData_->AddField(holder);
  currentClassData_->AddField(ref);
  return ref;
}

// Any difference in the parameter count warns, but only a shortage refuses. For an event with one
// parameter, a routine with two is warned about and still bound, while a routine with none gives
// nullptr.
const TMethodCode* TScriptRootBuilder::eventCode(TRefProc* Ref, PPropInfo Prop) {
  const int eventParams = Prop->PropType->ParamCount;
  if (Ref->ParamCount() != eventParams) {
    MessageDlg(Ref->Target()->UnitName() + "." + LowerName(Ref->Name) + " неверное количество параметров при вызове",
               mtWarning, TMsgDlgButtons{mbOK}, 0);
    // A routine that cannot take every argument the event passes stays unbound.
    if (Ref->ParamCount() < eventParams) return nullptr;
  }
  return Ref->GetEventCode(Prop->PropType);
}

void TScriptRootBuilder::bindEvent(TComponent* Root, TObject* Instance, PPropInfo Prop, const std::string& Handler) {
  // Several events bound to one handler share its reference and bridge.
  auto* ref = dynamic_cast<TRefProc*>(currentClassData_->FindField(Handler));
  if (!ref) ref = newReference(Root, Handler, "");
  if (!ref) return;
  const TMethodCode* code = eventCode(ref, Prop);
  if (!code) return;
  const TMethod method{code, ref->GetEventHandler()};
  // Only the form's own binding is held; a control that uses the same handler is bound at once.
  if (dynamic_cast<TForm*>(Instance) && NameFoldsTo(ref->Name, "formshow")) {
    heldShowProp_ = Prop;
    heldShowMethod_ = method;
    return;
  }
  SetMethodProp(Instance, Prop, method);
}

// Each placed frame gets references of its own, named after it, that run with
// the frame as Self.
void TScriptRootBuilder::bindPlacedFrameEvent(TZoFrame* Frame, const std::string& FrameName, TObject* Instance,
                                              PPropInfo Prop, const std::string& Handler) {
  // The frame's name keeps references of two frames of one class apart: Frame1 with ButtonClick
  // gives Frame1ButtonClick, Frame2 gives Frame2ButtonClick.
  TRefProc* ref = newReference(Frame, Handler, FrameName + Handler);
  if (!ref) return;
  if (const TMethodCode* code = eventCode(ref, Prop))
    SetMethodProp(Instance, Prop, TMethod{code, ref->GetEventHandler()});
}
