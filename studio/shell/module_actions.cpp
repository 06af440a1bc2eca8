// The main bar's commands that the main window carries out itself: new
// modules, storing and loading modules, the uses-unit service, inserting a
// frame, the form/code switch and the form wizard; the others forward to the
// project manager, the code editor or a dialog.
#include "studio/shell/module_actions.h"

#include <filesystem>
#include <memory>

#include "platform/classes/data_module.h"
#include "platform/classes/string_list.h"
#include "platform/gui/check_box.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/group_box.h"
#include "platform/gui/list_box.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/utf8.h"
#include "project/designed_frame.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/ide_keywords.h"
#include "studio/editor/page_module.h"
#include "studio/editor/module_edit_control.h"
#include "studio/inspector/object_inspector.h"
#include "studio/shell/app_packer.h"
#include "studio/shell/designer_glue.h"
#include "studio/shell/find_in_modules.h"
#include "studio/shell/form_wizard.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/merge_applications.h"
#include "studio/shell/project_design.h"
#include "studio/shell/project_manager.h"
#include "studio/shell/small_windows.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// The class a new module's root class derives from.
std::string AncestorOf(TComponent* Root) {
  // The first match wins, so a root that is both a TZoFrame and a TFrame is written as TZoFrame. A
  // root that fails all three tests is taken for a data module.
  if (dynamic_cast<TCustomForm*>(Root)) return "TForm";
  if (dynamic_cast<TZoFrame*>(Root)) return "TZoFrame";
  if (dynamic_cast<TFrame*>(Root)) return "TFrame";
  return "TDataModule";
}

}  // namespace

// Builds the skeleton from KeywordText, so the keywords follow the keyword language. For Unit1
// with a form named Form1 it declares TForm1 deriving from TForm, with the three section words,
// and then the variable Form1: TForm1. The root must already have its final name, because the
// class and the variable are named after it.
std::string BuildModuleText(const std::string& ModuleName, TComponent* Root, const std::string& Dialect) {
  std::string text = KeywordText(icUnit) + " " + ModuleName + ";" + kLineEnd + kLineEnd;
  // Only the "pascal" dialect gets an interface section, whatever the case of the name; for
  // "VPASCAL" the text goes on directly after the unit line.
  if (AsciiLowerCase(Dialect) == "pascal") text += KeywordText(icInterface) + kLineEnd + kLineEnd;
  // Without a root the module is code only: no class and no variable are written.
  if (Root) {
    const std::string name = Root->Name();
    text += KeywordText(icType) + kLineEnd;
    text += "  T" + name + " = " + KeywordText(icClass) + "(" + AncestorOf(Root) + ")" + kLineEnd;
    for (int section : {icPrivate, icProtected, icPublic}) text += "  " + KeywordText(section) + kLineEnd;
    text += "  " + KeywordText(icEnd) + ";" + kLineEnd + kLineEnd;
    text += KeywordText(icVar) + " " + name + ": T" + name + ";" + kLineEnd + kLineEnd;
  }
  text += KeywordText(icImplementation) + kLineEnd + kLineEnd;
  text += KeywordText(icEnd) + "." + kLineEnd;
  return text;
}

// ---- new modules

bool TMainIDEDesForm::ModuleNameInUse(const std::string& Name) {
  if (!EditorForm) return false;
  // Both open pages and project nodes are searched, because a module loaded from a file can have a
  // page without having been stored in the project.
  const std::string lower = UTF8LowerCase(Name);
  for (int i = 0; i < EditorForm->PageCount(); ++i)
    if (TPageModule* page = EditorForm->GetPage(i); page && UTF8LowerCase(page->Caption()) == lower) return true;
  return ProjectManagerForm->NodeNameExists(Name);
}

std::string TMainIDEDesForm::GetDefaultModuleName() {
  std::string candidate;
  // With units 1 and 2 taken, the third round finds a free name and stops with number 3.
  for (int i = 1; i < 1000; ++i) {
    candidate = KeywordText(icUnit) + std::to_string(i);
    if (!ModuleNameInUse(candidate)) break;
  }
  return candidate;
}

std::string TMainIDEDesForm::GetProjectLanguage() { return ProjectManagerForm->ProjectLanguage(); }

TPageModule* TMainIDEDesForm::activePage() const { return EditorForm ? EditorForm->ActivePageModule() : nullptr; }

void TMainIDEDesForm::NewFormModule(bool IsMain) {
  // The editor window has to exist first: its position places the new design, and without it
  // ModuleNameInUse would report every name as free.
  TEditorForm* editor = EnsureEditorForm();
  Kestal->NewDesignPosLeft = editor->Left();
  Kestal->NewDesignPosTop = editor->Top();
  TCustomForm* form = Kestal->NewForm();
  std::string moduleName;
  if (IsMain) {
    moduleName = "Main";
    // A new design is captioned with its name; the main form keeps that rule.
    form->SetName("MainForm");
    form->SetCaption("MainForm");
  } else {
    moduleName = GetDefaultModuleName();
  }
  const std::string language = GetProjectLanguage();
  // This comes after the naming above, since the text takes its class name from the form: MainForm
  // gives TMainForm. The form is passed twice because it is its own host, unlike a frame or data
  // module, which gets a separate one.
  TPageModule* page =
      editor->OpenModulePage(form, form, moduleName, BuildModuleText(moduleName, form, language), language);
  Kestal->ShowForm(form);
  if (IsMain) {
    ProjectManagerForm->SaveModulePage(page);
  } else {
    // Unlike the main form, this one is not stored yet: the page is marked modified and the
    // project manager lists the module as unsaved.
    page->SetModified(true);
    ProjectManagerForm->AddUnsavedModule(moduleName, true);
  }
}

// Callers run EnsureEditorForm first, because EditorForm is used here without a test. Root is what
// is designed and Host the form that shows it; both are null for a code-only module.
void TMainIDEDesForm::openNewModulePage(TComponent* Root, TCustomForm* Host) {
  const std::string moduleName = GetDefaultModuleName();
  const std::string language = GetProjectLanguage();
  TPageModule* page =
      EditorForm->OpenModulePage(Root, Host, moduleName, BuildModuleText(moduleName, Root, language), language);
  page->SetModified(true);
  // The second argument tells whether the module has a design, so it is false for a code-only
  // module.
  ProjectManagerForm->AddUnsavedModule(moduleName, Root != nullptr);
  if (!EditorForm->Visible()) EditorForm->Show();
  if (Host) Host->Show();
}

void TMainIDEDesForm::ActNewFormExecute(TObject*) { NewFormModule(false); }

void TMainIDEDesForm::ActNewFrameExecute(TObject*) {
  EnsureEditorForm();
  TZoFrame* frame = nullptr;
  TCustomForm* host = nullptr;
  // Both pointers are filled by the call: the frame becomes the root of the module and the host is
  // the form it is designed on.
  Kestal->NewFrame(frame, host);
  openNewModulePage(frame, host);
}

void TMainIDEDesForm::ActNewDMExecute(TObject*) {
  EnsureEditorForm();
  TDataModule* dataModule = nullptr;
  TCustomForm* host = nullptr;
  Kestal->NewDataModule(dataModule, host);
  openNewModulePage(dataModule, host);
}

void TMainIDEDesForm::ActNewModuleExecute(TObject*) {
  EnsureEditorForm();
  openNewModulePage(nullptr, nullptr);
}

// ---- storing and loading modules

void TMainIDEDesForm::ActSaveModuleExecute(TObject*) {
  // Tested before the page is looked at, so a read-only project refuses external pages too.
  if (ProjectManagerForm->ReadOnly()) {
    ShowMessage("Этот файл нельзя модифицировать");
    return;
  }
  TPageModule* page = activePage();
  if (!page) return;
  if (page->External) ProjectManagerForm->SaveAsExternalModule(page);
  else ProjectManagerForm->SaveModulePage(page);
}

void TMainIDEDesForm::ActLoadModuleFromFileExecute(TObject*) {
  // A dialog of its own: the main window's open dialog keeps the packer's settings.
  TOpenDialog dialog(nullptr);
  // These defaults also serve when no project is open; only an open "VPASCAL" project switches the
  // dialect, the extension and the filter.
  std::string language = "PASCAL";
  dialog.DefaultExt = "pas";
  dialog.Filter = "Pascal|*.pas";
  if (ProjectManagerForm->IsProjectOpen() && AsciiLowerCase(GetProjectLanguage()) == "vpascal") {
    language = "VPASCAL";
    dialog.DefaultExt = "vp";
    dialog.Filter = "Velko Pascal|*.vp";
  }
  if (!dialog.Execute()) return;
  const std::string source = dialog.FileName;
  TStringList lines;
  lines.LoadFromFile(source);
  // For a source named Unit7.pas the module is called Unit7 and its design is looked for in
  // Unit7.lfm beside it.
  const std::string moduleName = ChangeFileExt(ExtractFileName(source), "");
  const std::string formFile = WithExtension(source, ".lfm");
  // The source has been read by now, so a file that cannot be loaded raises its exception before
  // an editor window is made for it.
  TEditorForm* editor = EnsureEditorForm();
  TComponent* root = nullptr;
  TCustomForm* host = nullptr;
  std::error_code ignored;
  // Without a form file the root and host stay null and the page holds code only.
  if (std::filesystem::is_regular_file(formFile, ignored)) {
    TStringList form;
    form.LoadFromFile(formFile);
    Kestal->LoadRootFromText(form.Text(), root, host, true);
  }
  // Marked modified because the text has not been stored in the project.
  editor->OpenModulePage(root, host, moduleName, lines.Text(), language)->SetModified(true);
}

void TMainIDEDesForm::ActSaveInFileExecute(TObject*) {
  if (TPageModule* page = activePage()) ProjectManagerForm->SaveModuleToFile(page);
}

void TMainIDEDesForm::ActSaveModuleAsExternalExecute(TObject*) {
  if (TPageModule* page = activePage()) ProjectManagerForm->SaveAsExternalModule(page);
}

void TMainIDEDesForm::ActSaveModuleAsExecute(TObject*) {
  if (TPageModule* page = activePage()) ProjectManagerForm->SaveModuleAs(page);
}

// ---- the uses-unit service, frames and the form/code switch

void TMainIDEDesForm::ActUseUnitSrvExecute(TObject*) {
  TPageModule* page = ProjectManagerForm->IsProjectOpen() ? activePage() : nullptr;
  if (!page) return;
  std::vector<std::string> used;
  page->Editor()->GetUsedUnits(used);
  // The module's own name joins the units it already uses, so the dialog does not offer the module
  // to itself. The names are put into the list in lower case.
  used.push_back(page->Caption());
  TStringList excluded;
  for (const std::string& name : used) excluded.Add(AsciiLowerCase(name));
  std::unique_ptr<TUnitForm> dialog(new TUnitForm(this));
  TStrings* items = dialog->ListBox1->Items();
  ProjectManagerForm->ListModulesNotIn(items, &excluded);
  // The index is tested as well, since the dialog can be confirmed with nothing selected.
  if (dialog->ShowModal() == mrOk && dialog->ListBox1->ItemIndex() >= 0)
    page->Editor()->AddUsedUnit(items->Get(dialog->ListBox1->ItemIndex()));
  // The dialog is destroyed before the focus is set, so the editor takes it once the modal window
  // is gone.
  dialog.reset();
  if (page->Editor()->CanFocus()) page->Editor()->SetFocus();
}

void TMainIDEDesForm::ActInsertFrameExecute(TObject*) {
  std::unique_ptr<TFrameListForm> dialog(new TFrameListForm(this));
  TStrings* items = dialog->ListBox1->Items();
  ProjectManagerForm->ListFrames(items);
  if (dialog->ShowModal() != mrOk || dialog->ListBox1->ItemIndex() < 0) return;
  // ListFrames keeps a node pointer beside each name. The node is only read here and is not owned
  // by the list or the dialog.
  const auto* node = reinterpret_cast<const TProjectNode*>(items->GetObject(dialog->ListBox1->ItemIndex()));
  // No component is created here: the frame's object text is handed to the designer manager.
  Kestal->InsertFrameText = node->Data->Object;
}

void TMainIDEDesForm::ActChangeFormModuleExecute(TObject*) {
  TPageModule* page = activePage();
  if (!page) return;
  auto* host = dynamic_cast<TCustomForm*>(page->HostForm);
  // The design is shown only when the page has a host form and the editor is the active window. In
  // the other cases, a code-only page among them, the command brings up the editor, so repeating
  // it switches back and forth.
  if (host && ActiveDesignForm == static_cast<TForm*>(EditorForm)) Kestal->ShowForm(host);
  else EditorForm->Show();
}

// ---- the form wizard

void TMainIDEDesForm::ActMasterFormExecute(TObject*) {
  std::unique_ptr<TMasterForm> choice(new TMasterForm(this));
  if (choice->ShowModal() != mrOk) return;
  TEditorForm* editor = EnsureEditorForm();
  TComponent* root = nullptr;
  TCustomForm* host = nullptr;
  // Item 0 of the radio group makes a form, which is its own host; any other choice makes a frame
  // with a separate host. The border option applies to the form alone.
  if (choice->RadioGroup1->ItemIndex() == 0) {
    Kestal->NewDesignPosLeft = editor->Left();
    Kestal->NewDesignPosTop = editor->Top();
    TCustomForm* form = Kestal->NewForm();
    if (choice->FormNoBorderBox->Checked()) form->SetBorderStyle(bsNone);
    root = host = form;
  } else {
    TZoFrame* frame = nullptr;
    Kestal->NewFrame(frame, host);
    root = frame;
  }
  if (!host) return;
  const std::string moduleName = GetDefaultModuleName();
  const std::string language = GetProjectLanguage();
  // The page with the module text is opened before the wizard adds components, because each added
  // component is reported to DesignerGlue, which links the design to the code.
  editor->OpenModulePage(root, host, moduleName, BuildModuleText(moduleName, root, language), language);
  TDesignerHook* designer = Kestal->FindDesigner(root);
  TWizardDesign design;
  design.GridStep = Kestal->GridStep();
  // Names come from the designer of this root, so the wizard's components do not clash with each
  // other or with what is already there.
  design.UniqueName = [designer](const std::string& ClassName) { return designer->UniqueName(ClassName); };
  design.AfterAdd = [this, root](TComponent* Component) { DesignerGlue->KestalAfterAddComponent(Component, root); };
  CreateWizardComponents(*choice, root, design);
  // Runs after the components have been created, so that the non-visual ones among them exist when
  // the tiles are made.
  designer->CreateNonVisualTiles();
  if (!editor->Visible()) editor->Show();
  host->Show();
}

// ---- commands that forward

void TMainIDEDesForm::ActNewPasProjectExecute(TObject*) {
  // The compile check handles GUI messages while it works, so this command can arrive in the
  // middle of it and would replace the project being compiled. The commands down to
  // ActCloseAllExecute keep the same guard.
  if (!compileCheckRunning_) ProjectManagerForm->CreateNewProject("PASCAL");
}

void TMainIDEDesForm::ActNewZorProjectExecute(TObject*) {
  if (!compileCheckRunning_) ProjectManagerForm->CreateNewProject("VPASCAL");
}

void TMainIDEDesForm::ActOpenProjectExecute(TObject*) {
  if (!compileCheckRunning_) ProjectManagerForm->OpenProjectDialog();
}

void TMainIDEDesForm::ActLoadFromUrlExecute(TObject*) {
  if (!compileCheckRunning_) ProjectManagerForm->OpenProjectURL();
}

void TMainIDEDesForm::ActCloseAllExecute(TObject*) {
  if (!compileCheckRunning_) ProjectManagerForm->CloseProject();
}

void TMainIDEDesForm::ActSaveProjectExecute(TObject*) { ProjectManagerForm->SaveProject(false); }
void TMainIDEDesForm::ActSaveProjectAsExecute(TObject*) { ProjectManagerForm->SaveProject(true); }
void TMainIDEDesForm::ActProjOptionsExecute(TObject*) { ProjectManagerForm->ShowProjectOptions(); }
// The leading :: selects the free function; without it the name would find this method itself.
void TMainIDEDesForm::ActSetShiftExecute(TObject*) { ::ActSetShiftExecute(OpenDialog1); }
void TMainIDEDesForm::ActVewInspectorExecute(TObject*) { ObjectInspector->Show(); }

void TMainIDEDesForm::ActVewProjManagerExecute(TObject*) { ProjectManagerForm->Show(); }

void TMainIDEDesForm::ActCloseEditorPageExecute(TObject*) {
  if (TPageModule* page = activePage()) EditorForm->ClosePage(page);
}

void TMainIDEDesForm::ActUndoExecute(TObject*) {
  // CanUndo is asked again here and not left to the action's enabled state, which may be older
  // than the last change of page or text.
  if (TPageModule* page = activePage(); page && page->Editor()->CanUndo()) page->Editor()->Undo();
}

void TMainIDEDesForm::ActRedoExecute(TObject*) {
  if (TPageModule* page = activePage(); page && page->Editor()->CanRedo()) page->Editor()->Redo();
}

void TMainIDEDesForm::ActMergeAppExecute(TObject*) {
  // The constructor registers the window in MergeConfForm, which is why the next line can use the
  // pointer. An existing window keeps its place and documents and is only shown.
  if (!MergeConfForm) placeBesideMainBar(*new TMergeConfForm(this));
  MergeConfForm->Show();
}

void TMainIDEDesForm::ActFindInModulesExecute(TObject*) {
  // The new form is reached through SearchInModuleForm afterwards, so the result of new is not
  // kept here.
  if (!SearchInModuleForm) new TSearchInModuleForm(this, *ProjectManagerForm);
  // Selected text becomes the search text; without a selection the edit box keeps what it had.
  if (TPageModule* page = activePage(); page && page->Editor()->SelAvail())
    SearchInModuleForm->Edit1->SetText(page->Editor()->SelText());
  SearchInModuleForm->Show();
}

void TMainIDEDesForm::ActAboutBoxExecute(TObject*) {
  // The box frees itself when it closes.
  (new TAboutBox(this))->ShowModal();
}

// ---- updates

void TMainIDEDesForm::ActProjOptionsUpdate(TObject*) {
  ActProjOptions->SetEnabled(ProjectManagerForm->IsProjectOpen());
}

void TMainIDEDesForm::ActFindInModulesUpdate(TObject*) {
  ActFindInModules->SetEnabled(ProjectManagerForm->IsProjectOpen());
}

void TMainIDEDesForm::ActUndoUpdate(TObject*) {
  TPageModule* page = activePage();
  ActUndo->SetEnabled(page && page->Editor()->CanUndo());
}

void TMainIDEDesForm::ActRedoUpdate(TObject*) {
  TPageModule* page = activePage();
  ActRedo->SetEnabled(page && page->Editor()->CanRedo());
}

void TMainIDEDesForm::ActSaveModuleUpdate(TObject*) {
  TPageModule* page = activePage();
  // Enabled only while the active page has changes; saving under another name needs just an open
  // page, as the next handler shows.
  ActSaveModule->SetEnabled(page && page->GetModified());
}

void TMainIDEDesForm::ActSaveModuleAsUpdate(TObject* Sender) {
  // Sets the action that sent the event and not a fixed one, so several actions that need an open
  // page can share this handler. A sender that is no TAction is ignored.
  if (auto* action = dynamic_cast<TAction*>(Sender)) action->SetEnabled(activePage() != nullptr);
}

void TMainIDEDesForm::ActCloseEditorPageUpdate(TObject*) { ActCloseEditorPage->SetEnabled(activePage() != nullptr); }
