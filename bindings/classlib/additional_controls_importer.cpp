/*
 * States in constant tables what scripts can reach of a group of GUI controls, grids and their
 * events, and binds the tables to an importer class. The class table pairs a class with a function
 * that fills its descriptor; TTableImporter::ImportTypeProps calls that function when the
 * descriptor's native class matches. The functions pair a script declaration, given as text, with
 * a native call, either a member pointer in a wrapper or a lambda that unpacks the argument array
 * by position. Declaration and call therefore have to be changed together.
 */
#include "bindings/classlib/additional_controls_importer.h"

#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application_properties.h"
#include "platform/gui/color_box.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/image.h"
#include "platform/gui/image_list.h"
#include "platform/gui/labeled_edit.h"
#include "platform/gui/mask_edit.h"
#include "platform/gui/picture.h"
#include "platform/gui/scroll_box.h"
#include "platform/gui/splitters.h"
#include "platform/gui/static_controls.h"
#include "platform/gui/string_grid.h"
#include "platform/gui/tray_icon.h"
#include "platform/gui/value_list_editor.h"

// The definitions that go with the VELKO_BRIDGE declarations in the header. A bridge also needs
// its row in kBridges, because AddEventHandlers registers only what that table lists.
VELKO_BRIDGE_DEFINE(TCheckListClickedHandler)
VELKO_BRIDGE_DEFINE(TOnDrawCellHandler)
VELKO_BRIDGE_DEFINE(TOnPrepareCanvasEventHandler)
VELKO_BRIDGE_DEFINE(TOnCompareCellsHandler)
VELKO_BRIDGE_DEFINE(TOnSelectCellEventHandler)
VELKO_BRIDGE_DEFINE(TOnSelectEventHandler)
VELKO_BRIDGE_DEFINE(TValidateEntryEventHandler)
VELKO_BRIDGE_DEFINE(TGetCellHintEventHandler)

namespace {

// A Char argument: the first byte of its text (a Char travels as a one-character string).
char charArg(const Variant& Value) {
  // Empty text gives the zero character instead of reading past the end. Longer text is cut: ";"
  // gives ';', "ab" gives 'a', and a character of several UTF-8 bytes loses all but its first
  // byte.
  const std::string s = Value.toString();
  return s.empty() ? '\0' : s[0];
}

// Canvas is given a getter alone, while Picture also gets a setter, so assigning a picture goes
// through TCustomImage::SetPicture.
void importImageMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomImage::ImageCanvas>(AType, {{"Canvas", "TCanvas"}});
  AddAccessorProperty<&TCustomImage::Picture, &TCustomImage::SetPicture>(AType, {{"Picture", "TPicture"}});
}

// A template because the two button classes in kClasses each need a wrapper around their own
// Click; the instantiation is named in the class table.
template <class T>
void importClick(TVpType* AType) {
  AType->AddTypeMethod("procedure Click", Native<T>(&T::Click));
}

// Fills the descriptor of TTrayIcon, though the members are taken from TCustomTrayIcon. Animate,
// AnimateInterval and ShowIcon are bound as plain fields, whereas Icons is assigned through
// SetIcons.
void importTrayIconMembers(TVpType* AType) {
  using T = TCustomTrayIcon;
  AType->AddTypeMethod("function Hide: Boolean", Native<T>(&T::Hide));
  AType->AddTypeMethod("function Show: Boolean", Native<T>(&T::Show));
  AType->AddTypeMethod("procedure ShowBalloonHint", Native<T>(&T::ShowBalloonHint));
  AType->AddProperty("Animate", "Boolean", FieldGetter<T>(&T::Animate), FieldSetter<T>(&T::Animate));
  AType->AddProperty("AnimateInterval", "Cardinal", FieldGetter<T>(&T::AnimateInterval),
                     FieldSetter<T>(&T::AnimateInterval));
  AddAccessorProperty<&T::Icons, &T::SetIcons>(AType, {{"Icons", "TCustomImageList"}});
  AType->AddProperty("ShowIcon", "Boolean", FieldGetter<T>(&T::ShowIcon), FieldSetter<T>(&T::ShowIcon));
}

void importGridColumnsMembers(TVpType* AType) {
  AType->AddIndexedProperty("Items", "TGridColumn", "Integer", Native<TGridColumns>(&TGridColumns::Items),
                            Native<TGridColumns>(&TGridColumns::SetItems));
}

// Registered for TCustomStringGrid; the TStringGrid row in kClasses has no function of its own.
// The CSV methods use lambdas because Char arguments have to pass through charArg and loading
// fixes two further arguments.
void importStringGridMembers(TVpType* AType) {
  using G = TCustomStringGrid;
  AType->AddTypeMethod("procedure Clean", Native<G>(&G::Clean));
  AType->AddTypeMethod("procedure CopyToClipboard(AUseSelection: boolean = false)", Native<G>(&G::CopyToClipboard));
  // Loading always starts at the first line and skips empty lines.
  AType->AddTypeMethod("procedure LoadFromCSVStream(AStream: TStream; ADelimiter: Char=','; WithHeader: boolean=true)",
                       ArgProcedure<G>([](G* g, const Variant& p) {
                         // The slots follow the declaration: 0 is the stream, 1 the delimiter, 2
                         // the header flag. They are read without checking how many arguments
                         // came, so the call relies on omitted ones being present with their
                         // declared defaults.
                         g->LoadFromCSVStream(ObjectArg<TStream>(p.at(0)), charArg(p.at(1)), p.at(2).toBool(), 0,
                                              true);
                       }));
  AType->AddTypeMethod("procedure LoadFromCSVFile(AFilename: string; ADelimiter: Char=','; WithHeader: boolean=true)",
                       ArgProcedure<G>([](G* g, const Variant& p) {
                         g->LoadFromCSVFile(p.at(0).toString(), charArg(p.at(1)), p.at(2).toBool(), 0, true);
                       }));
  AType->AddTypeMethod(
      "procedure SaveToCSVStream(AStream: TStream; ADelimiter: Char=','; WithHeader: boolean=true; "
      "VisibleColumnsOnly: boolean=false)",
      ArgProcedure<G>([](G* g, const Variant& p) {
        // Slot 3 is VisibleColumnsOnly, which the loading methods do not have. A parameter
        // inserted in the declaration shifts the slots after it, here and in SaveToCSVFile.
        g->SaveToCSVStream(ObjectArg<TStream>(p.at(0)), charArg(p.at(1)), p.at(2).toBool(), p.at(3).toBool());
      }));
  AType->AddTypeMethod(
      "procedure SaveToCSVFile(AFileName: string; ADelimiter: Char=','; WithHeader: boolean=true; "
      "VisibleColumnsOnly: boolean=false)",
      ArgProcedure<G>([](G* g, const Variant& p) {
        g->SaveToCSVFile(p.at(0).toString(), charArg(p.at(1)), p.at(2).toBool(), p.at(3).toBool());
      }));
  AType->AddTypeMethod("procedure AutoSizeColumns", Native<G>(&G::AutoSizeColumns));
  AType->AddTypeMethod("procedure AutoSizeColumn(aCol: Integer)", Native<G>(&G::AutoSizeColumn));
  AType->AddTypeMethod("procedure DeleteCol(Index: Integer)", Native<G>(&G::DeleteCol));
  AType->AddTypeMethod("procedure DeleteRow(Index: Integer)", Native<G>(&G::DeleteRow));
  // The third text lists the index types, and two of them mean two indexes in the script, as in
  // Cells[1, 2]. The list has to agree with the index parameters of both accessors.
  AType->AddIndexedProperty("Cells", "string", "Integer, Integer", Native<G>(&G::Cells), Native<G>(&G::SetCells));
  AType->AddIndexedProperty("Cols", "TStrings", "Integer", Native<G>(&G::Cols), Native<G>(&G::SetCols));
  AType->AddIndexedProperty("Rows", "TStrings", "Integer", Native<G>(&G::Rows), Native<G>(&G::SetRows));
  AddAccessorProperty<&G::EditorMode, &G::SetEditorMode>(AType, {{"EditorMode", "Boolean"}});
  AddAccessorProperty<&G::Col, &G::SetCol>(AType, {{"Col", "Integer"}});
  AddAccessorProperty<&G::Row, &G::SetRow>(AType, {{"Row", "Integer"}});
  AType->AddIndexedProperty("Objects", "TObject", "Integer, Integer", Native<G>(&G::Objects),
                            Native<G>(&G::SetObjects));
}

// Mixes members of TValueListEditor with FixedRows, which is taken from TCustomGrid. FindRow is
// written out by hand because its second argument carries a result back.
void importValueListEditorMembers(TVpType* AType) {
  using E = TValueListEditor;
  AType->AddTypeMethod("procedure Clear", Native<E>(&E::Clear));
  // aRow comes back through its slot of the argument array.
  AType->AddTypeMethod("function FindRow(const KeyName: string; out aRow: Integer): Boolean",
                       [](TObject* i, Variant& p) {
                         // FindRow takes the row by reference, so it needs a local int; the
                         // variable starts with whatever the script passed in that slot.
                         int row = int(p.at(1).toInt64());
                         const bool found = As<E>(i)->FindRow(p.at(0).toString(), row);
                         // Written back whether or not the key was found. After a False result the
                         // script's variable holds what FindRow left in row, so the script should
                         // go by the result first.
                         p.put(1, Variant(row));
                         return Variant(found);
                       });
  AType->AddTypeMethod("function InsertRow(const KeyName, Value: string; Append: Boolean): Integer",
                       Native<E>(&E::InsertRow));
  // The cast picks the const overload that takes one int; the bare name of an overloaded method
  // would not tell the compiler which address to take.
  AType->AddTypeMethod("function IsEmptyRow(aRow: Integer): Boolean",
                       Native<E>(static_cast<bool (E::*)(int) const>(&E::IsEmptyRow)));
  AType->AddProperty("Modified", "Boolean", FieldGetter<E>(&E::Modified), FieldSetter<E>(&E::Modified));
  AddAccessorProperty<&TCustomGrid::FixedRows, &TCustomGrid::SetFixedRows>(AType, {{"FixedRows", "Integer"}});
  // Keys is indexed by row number but Values by key text, so a script writes Keys[1] and
  // Values['name'].
  AType->AddIndexedProperty("Keys", "string", "Integer", Native<E>(&E::Keys), Native<E>(&E::SetKeys));
  AType->AddIndexedProperty("Values", "string", "string", Native<E>(&E::Values), Native<E>(&E::SetValues));
}

void importCheckListBoxMembers(TVpType* AType) {
  using C = TCheckListBox;
  // The two defaults exist here in the declaration text, since a pointer to a member function
  // carries no default arguments.
  AType->AddTypeMethod(
      "procedure CheckAll(AState: TCheckBoxState; aAllowGrayed: Boolean = True; aAllowDisabled: Boolean = True)",
      Native<C>(&C::CheckAll));
  AType->AddTypeMethod("procedure Toggle(AIndex: Integer)", Native<C>(&C::Toggle));
  AType->AddIndexedProperty("Checked", "Boolean", "Integer", Native<C>(&C::Checked), Native<C>(&C::SetChecked));
}

// Items is taken from TCustomComboBox but added to the descriptor of TColorBox, the class whose
// row names this function.
void importColorBoxMembers(TVpType* AType) {
  AddAccessorProperty<&TCustomComboBox::Items, &TCustomComboBox::SetItems>(AType, {{"Items", "TStrings"}});
}

// A row without a fourth value is claimed, so AddClasses makes this importer the descriptor's
// Importer; false leaves that field alone. The rows that name a function are all claimed. The
// empty second value means no Russian name. Rows are compared by exact class, so a function listed
// for a Custom class does not run for the descriptor of its descendant.
const TClassEntry kClasses[] = {
    {classOf<TCustomBitBtn>, "", importClick<TCustomBitBtn>},
    {classOf<TBitBtn>, "", nullptr, false},
    {classOf<TCustomSpeedButton>, "", importClick<TCustomSpeedButton>},
    {classOf<TSpeedButton>, "", nullptr, false},
    {classOf<TStaticText>, "", nullptr},
    {classOf<TCustomImage>, "", importImageMembers},
    {classOf<TImage>, "", nullptr, false},
    {classOf<TShape>, "", nullptr},
    {classOf<TBevel>, "", nullptr},
    {classOf<TLabeledEdit>, "", nullptr, false},
    {classOf<TSplitter>, "", nullptr},
    {classOf<TTrayIcon>, "", importTrayIconMembers},
    {classOf<TMaskEdit>, "", nullptr, false},
    {classOf<TCheckListBox>, "", importCheckListBoxMembers},
    {classOf<TScrollBox>, "", nullptr, false},
    {classOf<TApplicationProperties>, "", nullptr, false},
    {classOf<TPairSplitterSide>, "", nullptr, false},
    {classOf<TPairSplitter>, "", nullptr, false},
    {classOf<TColorBox>, "", importColorBoxMembers},
    {classOf<TColorListBox>, "", nullptr, false},
    {classOf<TGridColumn>, "", nullptr, false},
    {classOf<TGridColumns>, "", importGridColumnsMembers},
    {classOf<TCustomStringGrid>, "", importStringGridMembers},
    {classOf<TStringGrid>, "", nullptr, false},
    {classOf<TValueListEditor>, "", importValueListEditorMembers},
};

// With WithName left out, AddType receives an empty string as the second argument.
const TTypeEntry kTypes[] = {{&TI_TBalloonFlags}, {&TI_TGridDrawState}};

// Pairs an event's type record with the class that bridges it. The class is held as a function and
// asked for only when AddEventHandlers runs, not while this table is initialised.
const TEventBridgeEntry kBridges[] = {
    {&TI_TCheckListClicked, classOf<TCheckListClickedHandler>},
    {&TI_TOnDrawCell, classOf<TOnDrawCellHandler>},
    {&TI_TOnPrepareCanvasEvent, classOf<TOnPrepareCanvasEventHandler>},
    {&TI_TOnCompareCells, classOf<TOnCompareCellsHandler>},
    {&TI_TOnSelectCellEvent, classOf<TOnSelectCellEventHandler>},
    {&TI_TOnSelectEvent, classOf<TOnSelectEventHandler>},
    {&TI_TValidateEntryEvent, classOf<TValidateEntryEventHandler>},
    {&TI_TGetCellHintEvent, classOf<TGetCellHintEventHandler>},
};

// The spans only point at the arrays above, which therefore must live as long as the table. The
// tables not named here stay empty, so their loops register nothing and CreateObject returns
// nullptr for every class.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kBridges};

}  // namespace

// The importer keeps a reference to kTables, not a copy, which is why the table is a
// namespace-level constant.
VELKO_TABLE_IMPORTER_DEFINE(TAdditionalImport, kTables)
