// Members of TApplication, TCustomForm, TForm, TScreen, TFrame and TControlScrollBar.
#include "bindings/classlib/forms_members.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/root_create.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/compiler.h"
#include "platform/classes/data_module.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "platform/gui/scrolling_control.h"

namespace {

// Without a host a script form is a plain, empty form.
TComponent* plainForm(TComponent* AOwner) { return TForm::StaticClass()->published->CreateComponent(AOwner); }

}  // namespace

// Called with the script type of TApplication. Title and ExeName use member pointers of the base
// class TCustomApplication, where those accessors are declared, while the methods are taken from
// TApplication.
void ImportApplicationMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomApplication::Title, &TCustomApplication::SetTitle>(AType, {{"Title", "String"}});
  // Handle is a plain data member with no accessor pair, so two lambdas read and write it. Both
  // directions use 64-bit integers in the Variant, which keeps a handle wider than 32 bits whole
  // on its way to the script and back.
  AType->AddProperty(
      "Handle", "THandle", [](TObject* i) { return Variant(static_cast<long long>(As<TApplication>(i)->Handle)); },
      [](TObject* i, const Variant& v) { As<TApplication>(i)->Handle = v.toInt64(); });
  AType->AddTypeMethod("procedure Terminate", Native<TApplication>(&TApplication::Terminate));
  AType->AddTypeMethod("procedure Minimize", Native<TApplication>(&TApplication::Minimize));
  AType->AddTypeMethod("procedure Restore", Native<TApplication>(&TApplication::Restore));
  AType->AddTypeMethod("procedure ProcessMessages", Native<TApplication>(&TApplication::ProcessMessages));
  // Script arguments are handed over by position, so the heading must keep the same order and
  // kinds of parameters as the native method: text, caption, then flags.
  AType->AddTypeMethod("function MessageBox(const Text, Caption: string; Flags: Integer): Integer",
                       Native<TApplication>(&TApplication::MessageBox));
  AType->AddTypeMethod("procedure ReleaseComponent(AComponent: TComponent)",
                       Native<TApplication>(&TApplication::ReleaseComponent));
  // Only a getter is given, so scripts can read the program's path but not assign it.
  AddAccessorProperty<&TCustomApplication::ExeName>(AType, {{"ExeName", "String"}});
}

// Adds what all forms share. Most methods here carry an English and a Russian heading bound to one
// native function, so a change to the function affects both names, and a change to one heading's
// parameters must be made in the other too.
void ImportCustomFormMembers(TVpType* AType) {
  AddMethods(AType, {"procedure Show", "процедура Показать"}, Native<TCustomForm>(&TCustomForm::Show));
  AddMethods(AType, {"procedure Close", "процедура Закрыть"}, Native<TCustomForm>(&TCustomForm::Close));
  // Straight to the platform: the compiler hears of the form's removal through
  // its free notification.
  AType->AddTypeMethod("procedure Free", [](TObject* i, Variant&) {
    // With a nil object nothing is deleted and the call returns an empty Variant as usual.
    if (i) delete As<TCustomForm>(i);  // a script frees its form; the compiler hears through the free notification
    return Variant();
  });
  // The result is declared as a plain Integer, so a script can compare it with ModalResult, which
  // is an integer type under another name.
  AddMethods(AType, {"function ShowModal: Integer", "функция ПоказатьМодально: Целое"},
             Native<TCustomForm>(&TCustomForm::ShowModal));
  // Only controls with a tab stop are chosen.
  AddMethods(AType,
             {"procedure SelectNext(AControl: TWinControl; GoForward: Boolean = True)",
              "процедура ВыбратьСледующий(АКонтрол: TWinControl; Вперед: Логическое = Правда)"},
             TakingNil({"AControl", "АКонтрол"}, ArgProcedure<TCustomForm>([](TCustomForm* f, const Variant& p) {
                         // Parameter 1 is read without a check because the headings give it a
                         // default: SelectNext(Edit1) moves forward. The constant true is the
                         // tab-stop condition, which scripts cannot switch off. TakingNil lists
                         // the first parameter under both its names because the two headings spell
                         // it differently; a nil control is a permitted argument.
                         f->SelectNext(ObjectArg<TWinControl>(p.at(0)), p.at(1).toBool(), true);
                       })));
  // Both names share one getter and setter, so a value set through either is read back through the
  // other.
  AddAccessorProperty<&TCustomForm::ModalResult, &TCustomForm::SetModalResult>(
      AType, {{"ModalResult", "TModalResult"}, {"МодальныйРезультат", "TModalResult"}});
}

void ImportFormMembers(TVpType* AType) {
  AddMethods(AType, {"constructor Create(AOwner: TComponent)", "конструктор Создать(АВлвделец: ТКомпонент)"},
             RootConstructor(AType->Compiler, &TVpCompiler::OnCreateForm, plainForm));
}

void ImportFrameMembers(TVpType* AType) {
  AddMethods(AType, {"constructor Create(AOwner: TComponent)", "конструктор Создать(аВлвделец: ТКомпонент)"},
             RootConstructor(AType->Compiler, &TVpCompiler::OnCreateFrame));
}

// Adds the monitor lookups and the screen's lists, sizes and fonts. Cursor is the only property
// here with a setter; the rest can only be read.
void ImportScreenMembers(TVpType* AType) {
  // Reads the second argument for the three lookups below, so MonitorDefault must stay at index 1
  // in each of their headings. The lambdas capture this helper by copy because they are called
  // long after the import function has returned.
  const auto defaultTo = [](const Variant& p) { return static_cast<TMonitorDefaultTo>(p.at(1).toInt32()); };
  AType->AddTypeMethod(
      "function MonitorFromPoint(const Point: TPoint; MonitorDefault: TMonitorDefaultTo = mdNearest): TMonitor",
      [defaultTo](TObject* i, Variant& p) {
        // The point arrives as a Variant holding the record's bytes and is unpacked by RecordArg;
        // the monitor found goes back as an object reference. When the script leaves out the
        // second argument, the heading's default mdNearest applies.
        return ObjectResult(As<TScreen>(i)->MonitorFromPoint(RecordArg<TPoint>(p.at(0)), defaultTo(p)));
      });
  AType->AddTypeMethod(
      "function MonitorFromRect(const Rect: TRect; MonitorDefault: TMonitorDefaultTo = mdNearest): TMonitor",
      [defaultTo](TObject* i, Variant& p) {
        return ObjectResult(As<TScreen>(i)->MonitorFromRect(RecordArg<TRect>(p.at(0)), defaultTo(p)));
      });
  AType->AddTypeMethod(
      "function MonitorFromWindow(const Handle: THandle; MonitorDefault: TMonitorDefaultTo = mdNearest): TMonitor",
      [defaultTo](TObject* i, Variant& p) {
        // The handle is read as 64 bits and then narrowed to an unsigned 32-bit number. A handle
        // such as 3000000000, too large for a signed 32-bit integer, therefore keeps its value.
        return ObjectResult(
            As<TScreen>(i)->MonitorFromWindow(static_cast<std::uint32_t>(p.at(0).toInt64()), defaultTo(p)));
      });
  AddAccessorProperty<&TScreen::ActiveControl>(AType, {{"ActiveControl", "TWinControl"}});
  AddAccessorProperty<&TScreen::ActiveForm>(AType, {{"ActiveForm", "TForm"}});
  AddAccessorProperty<&TScreen::Cursor, &TScreen::SetCursor>(AType, {{"Cursor", "TCursor"}});
  // An indexed property with an Integer index and no setter. Scripts pair it with DataModuleCount,
  // counting from 0 to the count less one; Monitors and Forms further down follow the same pattern
  // with MonitorCount and FormCount.
  AType->AddIndexedProperty("DataModules", "TDataModule", "Integer", Native<TScreen>(&TScreen::DataModules), nullptr);
  AddAccessorProperty<&TScreen::DataModuleCount>(AType, {{"DataModuleCount", "Integer"}});
  // Declared as TCustomForm, not TForm as ActiveForm is, so a script sees only the base form's
  // members unless it casts.
  AddAccessorProperty<&TScreen::FocusedForm>(AType, {{"FocusedForm", "TCustomForm"}});
  AddAccessorProperty<&TScreen::MonitorCount>(AType, {{"MonitorCount", "Integer"}});
  AType->AddIndexedProperty("Monitors", "TMonitor", "Integer", Native<TScreen>(&TScreen::Monitors), nullptr);
  // A rectangle is a record, so it has to be packed with RecordResult in a lambda. The four
  // desktop numbers that follow are plain integers and use the accessor helper directly.
  AType->AddProperty(
      "DesktopRect", "TRect", [](TObject* i) { return RecordResult(As<TScreen>(i)->DesktopRect()); }, nullptr);
  AddAccessorProperty<&TScreen::DesktopHeight>(AType, {{"DesktopHeight", "Integer"}});
  AddAccessorProperty<&TScreen::DesktopLeft>(AType, {{"DesktopLeft", "Integer"}});
  AddAccessorProperty<&TScreen::DesktopTop>(AType, {{"DesktopTop", "Integer"}});
  AddAccessorProperty<&TScreen::DesktopWidth>(AType, {{"DesktopWidth", "Integer"}});
  // The three fonts and the Fonts list are objects handed out by getters alone, so a script cannot
  // put another object in their place.
  AddAccessorProperty<&TScreen::HintFont>(AType, {{"HintFont", "TFont"}});
  AddAccessorProperty<&TScreen::IconFont>(AType, {{"IconFont", "TFont"}});
  AddAccessorProperty<&TScreen::MenuFont>(AType, {{"MenuFont", "TFont"}});
  AddAccessorProperty<&TScreen::Fonts>(AType, {{"Fonts", "TStrings"}});
  AddAccessorProperty<&TScreen::FormCount>(AType, {{"FormCount", "Integer"}});
  AType->AddIndexedProperty("Forms", "TForm", "Integer", Native<TScreen>(&TScreen::Forms), nullptr);
  AddAccessorProperty<&TScreen::Height>(AType, {{"Height", "Integer"}});
  AddAccessorProperty<&TScreen::PixelsPerInch>(AType, {{"PixelsPerInch", "Integer"}});
  AddAccessorProperty<&TScreen::PrimaryMonitor>(AType, {{"PrimaryMonitor", "TMonitor"}});
  AddAccessorProperty<&TScreen::Width>(AType, {{"Width", "Integer"}});
}

// Serves the horizontal and the vertical scroll bar alike, since both are of this class; a script
// tells them apart by Kind.
void ImportControlScrollBarMembers(TVpType* AType) {
  AType->AddTypeMethod("function ClientSize: integer", Native<TControlScrollBar>(&TControlScrollBar::ClientSize));
  AType->AddTypeMethod("function ClientSizeWithBar: integer",
                       Native<TControlScrollBar>(&TControlScrollBar::ClientSizeWithBar));
  AType->AddTypeMethod("function ClientSizeWithoutBar: integer",
                       Native<TControlScrollBar>(&TControlScrollBar::ClientSizeWithoutBar));
  AType->AddTypeMethod("function IsScrollBarVisible: Boolean",
                       Native<TControlScrollBar>(&TControlScrollBar::IsScrollBarVisible));
  // Kind and Size have no setters here, so scripts can read them but not change them through these
  // properties.
  AddAccessorProperty<&TControlScrollBar::Kind>(AType, {{"Kind", "TScrollBarKind"}});
  AddAccessorProperty<&TControlScrollBar::Size>(AType, {{"Size", "integer"}});
}
