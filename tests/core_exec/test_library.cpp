/*
 * Gives the script compiler a button and a form class and the constructors, methods and properties
 * scripts use them through. AddTestLibrary installs two compiler callbacks: one registers the
 * classes, the point record, the colour types and the event bridge, the other is handed a type and
 * attaches members by its name. Objects travel through script values as integers from LiveObjects
 * and are resolved back to pointers in the constructors. A notify event reaches a script routine
 * through the bridge, which fills in the sender and then calls it.
 */
#include "tests/core_exec/test_library.h"

#include <cstring>

#include "core/compiler.h"
#include "platform/classes/publish.h"

namespace {
// The names stand in the order of TTestColour's enumerators, so position 1 is tcGreen; a change to
// the enum needs the same change here.
constexpr const char* colourNames[] = {"tcRed", "tcGreen", "tcBlue"};
}  // namespace

constinit const TTypeInfo TI_TTestColour = EnumTypeInfo("TTestColour", colourNames);
constinit const TTypeInfo TI_TTestColours = SetTypeInfo("TTestColours", &TI_TTestColour);

VELKO_CLASS_DEFINE(TTestButton, TComponent, nullptr)
VELKO_PUBLISH(TTestButton) {
  P.Field("Caption", &TI_TCaption, &TTestButton::Caption);
  P.Field("Count", &TI_LongInt, &TTestButton::Count);
  P.Field("Enabled", &TI_Boolean, &TTestButton::Enabled);
  P.Field("Colours", &TI_TTestColours, &TTestButton::Colours);
  P.Event("OnClick", &TTestButton::OnClick);
}

VELKO_CLASS_DEFINE(TForm, TComponent, nullptr)
VELKO_PUBLISH(TForm) {
  P.Field("Caption", &TI_TCaption, &TForm::Caption);
  P.Event("OnCreate", &TForm::OnCreate);
}

namespace {

// Runs a script routine for a notify event; refuses one without a parameter.
class TTestNotifyBridge : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TTestNotifyBridge)
 public:
  const TMethodCode* GetHandlerCode() override {
    // CallHandler writes to Params(0), so a routine without parameters is turned down before a
    // handler for it is handed out.
    if (Proc->ParamCount() < 1) throw EInvalidCast("The routine " + Proc->Name + " takes no Sender");
    return TNotifyEvent::CodeOf<&TTestNotifyBridge::CallHandler>();
  }
  void CallHandler(TObject* Sender) {
    Proc->Params(0)->SetValue(Variant(static_cast<long long>(LiveObjects::RefOf(Sender))));
    Proc->Call();
  }
};
VELKO_CLASS_DEFINE(TTestNotifyBridge, TVpEventHandler, [] { return static_cast<TObject*>(new TTestNotifyBridge); })

Variant refOf(const TObject* o) { return Variant(static_cast<long long>(LiveObjects::RefOf(o))); }

TVpType* constructed(const Variant& v) { return static_cast<TVpType*>(LiveObjects::Resolve(v.toInt64())); }

// A point record's field at Offset, read from and written back through its holder.
void addPointField(TVpType* point, const char* name, int offset) {
  point->AddProperty(
      name, "Integer",
      [offset](TObject* holder) {
        Variant r = static_cast<TIdentObject*>(holder)->Get();
        std::int32_t v;
        std::memcpy(&v, r.rawRecord().data() + offset, 4);
        return Variant(static_cast<int>(v));
      },
      [offset](TObject* holder, const Variant& value) {
        auto* h = static_cast<TIdentObject*>(holder);
        Variant r = h->Get();
        const std::int32_t v = value.toInt32();
        std::memcpy(r.mutableRecord().data() + offset, &v, 4);
        // The record goes back whole, so setting Y at offset 4 rewrites bytes 4 to 7 and carries X
        // in bytes 0 to 3 along unchanged.
        h->SetValue(r);
      });
}

}  // namespace

void AddTestLibrary(TVpCompiler& Compiler) {
  TVpCompiler* c = &Compiler;
  // Copied before the assignment below, so that the new callback can run the earlier one first
  // instead of finding itself.
  const TOnAddClass classes = Compiler.OnAddClass;
  Compiler.OnAddClass = [c, classes](const TAddClassProc& AddClass) {
    if (classes) classes(AddClass);
    AddClass(TTestButton::StaticClass(), "ТКнопка");
    AddClass(TForm::StaticClass(), "");
    // Eight bytes hold the two 4-byte integers that addPointField places at offsets 0 and 4.
    c->AddRecordType("TPoint", 8);
    c->AddType(&TI_TTestColour, "");
    c->AddType(&TI_TTestColours, "");
    c->AddEventHandler(&TI_TNotifyEvent, TTestNotifyBridge::StaticClass());
  };
  Compiler.OnAddTypeProp = [c](TVpType* t) {
    if (t->Name == "TObject") {
      t->AddTypeMethod("constructor Create", [](TObject*, Variant& p) {
        TClass cls = constructed(p.at(0))->NativeClass;
        // A class with a plain factory is made by it; for the others the published component
        // factory is used, with no owner.
        TObject* made = cls->createPlain ? cls->createPlain() : cls->published->CreateComponent(nullptr);
        return refOf(made);
      });
      t->AddTypeMethod("procedure Free", [c](TObject* i, Variant&) {
        // The compiler's data for the instance goes first, while the pointer still names a living
        // object.
        c->FreeClassData(i);
        delete i;
        return Variant();
      });
    } else if (t->Name == "TComponent") {
      t->AddTypeMethod("constructor Create(AOwner: TComponent)", [](TObject*, Variant& p) {
        auto* owner = static_cast<TComponent*>(LiveObjects::Resolve(p.at(0).toInt64()));
        // The constructed type follows the declared parameters: it is at index 1 here, after
        // AOwner, and at index 0 in TObject's Create.
        return refOf(constructed(p.at(1))->NativeClass->published->CreateComponent(owner));
      });
    } else if (t->Name == "TForm") {
      // The host builds the form of a script class.
      t->AddTypeMethod("constructor Create(AOwner: TComponent)", [c](TObject*, Variant& p) {
        auto* owner = static_cast<TComponent*>(LiveObjects::Resolve(p.at(0).toInt64()));
        return refOf(c->OnCreateForm ? c->OnCreateForm(owner, constructed(p.at(1))) : nullptr);
      });
    } else if (t->Name == "TTestButton") {
      t->AddTypeMethod("procedure Click", [](TObject* i, Variant&) {
        static_cast<TTestButton*>(i)->Click();
        return Variant();
      });
      t->AddProperty(
          "Doubled", "Integer", [](TObject* i) { return Variant(static_cast<TTestButton*>(i)->Count * 2); }, nullptr);
    } else if (t->Name == "TPoint") {
      addPointField(t, "X", 0);
      addPointField(t, "Y", 4);
    }
  };
}
