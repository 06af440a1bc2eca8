/*
 * Opens the report engine to scripts: reports, pages, views, values, variables, preview and
 * printers. Each import function attaches members to one script type, and the class table pairs it
 * with its class; further tables list the enumerations and the bridges that carry engine events to
 * script routines. Most members bind straight to a C++ method or field, while small hand-written
 * adapters handle nil objects, var parameters, sets and dates. Loading the unit registers the
 * function library, creating the importer installs the designer, and AddObjects publishes the
 * engine's shared variables and printer under fixed names.
 */
#include "bindings/libs/report_importer.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/control_event_bridges.h"
#include "bindings/libs/report_function_library.h"
#include "core/type_descriptors.h"
#include "platform/gui/graphic.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/report/report_components.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_designer_form.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_print.h"

// These bridges are matched to event types in kEventBridges below. Some serve several events:
// TBeginEndPageEventHandler takes page begin, page end and progress, so a change to its parameters
// touches all three.
VELKO_BRIDGE_DEFINE(TPrintReportEventHandler)
VELKO_BRIDGE_DEFINE(TBeginEndDocEventHandler)
VELKO_BRIDGE_DEFINE(TBeginEndPageEventHandler)
VELKO_BRIDGE_DEFINE(TEnterRectEventHandler)
VELKO_BRIDGE_DEFINE(TDetailEventHandler)
VELKO_BRIDGE_DEFINE(TFunctionEventHandler)

namespace {

// Reports can call the function library as soon as this unit is loaded.
[[maybe_unused]] const bool kLibraryRegistered = (RegisterVpFunctionLibrary(), true);

// Enumerations the engine only names; their values keep the customary order.
constexpr const char* kDataSetPositionNames[] = {"psLocal", "psGlobal"};
// In this and the other name arrays the position is the enumeration's value, so pmNormal is 0 and
// pmBuildList is 1. Inserting a name in the middle would renumber those after it.
constexpr const char* kPageModeNames[] = {"pmNormal", "pmBuildList"};
constexpr const char* kBandRecTypeNames[] = {"rtShowBand", "rtFirst", "rtNext"};
constexpr const char* kRgnTypeNames[] = {"rtNormal", "rtExtended"};
constexpr const char* kReportTypeNames[] = {"rtSimple", "rtMultiple"};
constexpr const char* kPageTypeNames[] = {"ptReport", "ptDialog"};
constexpr const char* kReportOptionNames[] = {"roIgnoreFieldNotFound",     "roIgnoreSymbolNotFound",
                                              "roHideDefaultFilter",       "roDontUpgradePreparedReport",
                                              "roSaveAndRestoreBookmarks", "roPageHeaderBeforeReportTitle"};
// constinit makes the compiler reject a descriptor that needs code at startup, so the descriptors
// are ready before any dynamic initialization, such as that of kLibraryRegistered, takes place.
constinit const TTypeInfo TI_TfrDataSetPosition = EnumTypeInfo("TfrDataSetPosition", kDataSetPositionNames);
constinit const TTypeInfo TI_TfrPageMode = EnumTypeInfo("TfrPageMode", kPageModeNames);
constinit const TTypeInfo TI_TfrBandRecType = EnumTypeInfo("TfrBandRecType", kBandRecTypeNames);
constinit const TTypeInfo TI_TfrRgnType = EnumTypeInfo("TfrRgnType", kRgnTypeNames);
constinit const TTypeInfo TI_TfrReportType = EnumTypeInfo("TfrReportType", kReportTypeNames);
constinit const TTypeInfo TI_TfrPageType = EnumTypeInfo("TfrPageType", kPageTypeNames);
constinit const TTypeInfo TI_TfrReportOption = EnumTypeInfo("TfrReportOption", kReportOptionNames);
// The set refers to its element type by address, and an option's position gives its member number:
// roHideDefaultFilter, third in the list, is member 2.
constinit const TTypeInfo TI_TfrReportOptions = SetTypeInfo("TfrReportOptions", &TI_TfrReportOption);

std::string text(const Variant& Value) { return Value.toString(); }

// --- TfrReport ---------------------------------------------------------------

Variant reportGetVariableValue(TObject* i, Variant& p) {
  // The second argument is a var parameter: its current value goes in, the report may replace it,
  // and put writes it back to slot 1. Without that last step the script's variable would keep its
  // old value. The empty Variant returned stands for a procedure's missing result.
  Variant value = p.at(1);
  As<TfrReport>(i)->GetVariableValue(text(p.at(0)), value);
  p.put(1, value);
  return Variant();
}

// The report's comments as a value: a fresh list is copied in.
void setComments(TObject* i, const Variant& v) {
  TStrings* lines = ObjectArg<TStrings>(v);
  TStringList& comments = As<TfrReport>(i)->Comments;
  // The lines are copied, so the script keeps its own list and later changes to it don't reach the
  // report. Assigning nil empties the comments.
  if (lines) comments.Assign(lines);
  else comments.Clear();
}

// Variables lists the report's value names; names new to it get a value.
void setVariables(TObject* i, const Variant& v) {
  TfrValues& values = As<TfrReport>(i)->Values;
  TStrings* names = ObjectArg<TStrings>(v);
  values.Clear();
  // The old values are already gone here, so assigning nil leaves the report with none.
  if (!names) return;
  for (int k = 0; k < names->Count(); ++k) {
    const std::string name = names->Get(k);
    // A leading space marks a category, and the space itself is dropped: " Customers" adds the
    // category "Customers", while "Total" adds a value. An empty name fails the first test and
    // goes to Add.
    if (!name.empty() && name[0] == ' ') values.AddCategory(name.substr(1));
    else values.Add(name);
  }
}

// Where the parameters are plain, Native adapts the C++ method directly, and the declaration text
// must list them in the method's order. The members needing more care use the adapters above or
// the lambdas further down.
void importReportMembers(TVpType* AType) {
  using R = TfrReport;
  AType->AddTypeMethod("procedure Clear", Native<R>(&R::Clear));
  AType->AddTypeMethod("function FindVariable(Variable: String): Integer", Native<R>(&R::FindVariable));
  // This method has its own adapter because of the var parameter, whose new value has to be
  // written back to the argument list.
  AType->AddTypeMethod("procedure GetVariableValue(const s: String; var aValue: Variant)", reportGetVariableValue);
  AType->AddTypeMethod("procedure GetVarList(CatNo: Integer; List: TStrings)", Native<R>(&R::GetVarList));
  AType->AddTypeMethod("procedure GetCategoryList(List: TStrings)", Native<R>(&R::GetCategoryList));
  AType->AddTypeMethod("function FindObject(const aName: String): TfrObject", Native<R>(&R::FindObject));
  AType->AddTypeMethod("procedure FillQueryParams", Native<R>(&R::FillQueryParams));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<R>(&R::LoadFromStream));
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<R>(&R::SaveToStream));
  AType->AddTypeMethod("procedure LoadFromFile(const FName: String)", Native<R>(&R::LoadFromFile));
  AType->AddTypeMethod("procedure LoadFromXMLFile(const Fname: String)", Native<R>(&R::LoadFromXMLFile));
  AType->AddTypeMethod("procedure LoadFromXMLStream(const Stream: TStream)", Native<R>(&R::LoadFromXMLStream));
  AType->AddTypeMethod("procedure SaveToFile(FName: String)", Native<R>(&R::SaveToFile));
  AType->AddTypeMethod("procedure SaveToXMLFile(const FName: String)", Native<R>(&R::SaveToXMLFile));
  AType->AddTypeMethod("procedure SaveToXMLStream(const Stream: TStream)", Native<R>(&R::SaveToXMLStream));
  // TakingNil names the parameters that a script may pass as nil. The names repeat those in the
  // declaration, so renaming a parameter means changing both.
  AType->AddTypeMethod("procedure LoadTemplate(const fname: String; comm: TStrings; Bmp: TBitmap; Load: Boolean)",
                       TakingNil({"comm", "Bmp"}, Native<R>(&R::LoadTemplate)));
  AType->AddTypeMethod("procedure SaveTemplate(const fname: String; comm: TStrings; Bmp: TBitmap)",
                       TakingNil({"comm", "Bmp"}, Native<R>(&R::SaveTemplate)));
  AType->AddTypeMethod("procedure LoadPreparedReport(const FName: String)", Native<R>(&R::LoadPreparedReport));
  AType->AddTypeMethod("procedure SavePreparedReport(const FName: String)", Native<R>(&R::SavePreparedReport));
  AType->AddTypeMethod("procedure DesignReport", Native<R>(&R::DesignReport));
  AType->AddTypeMethod("procedure PrepareDsigner", Native<R>(&R::PrepareDsigner));
  AType->AddTypeMethod("function PrepareReport: Boolean", Native<R>(&R::PrepareReport));
  AType->AddTypeMethod("procedure ShowReport", Native<R>(&R::ShowReport));
  AType->AddTypeMethod("procedure ShowPreparedReport", Native<R>(&R::ShowPreparedReport));
  AType->AddTypeMethod("procedure PrintPreparedReport(const PageNumbers: String; Copies: Integer)",
                       Native<R>(&R::PrintPreparedReport));
  AType->AddTypeMethod("function ChangePrinter(OldIndex, NewIndex: Integer): Boolean", Native<R>(&R::ChangePrinter));
  AType->AddTypeMethod("procedure EditPreparedReport(PageIndex: Integer)", Native<R>(&R::EditPreparedReport));

  // The text properties read and write the report's data members directly, with no method of the
  // report run on assignment.
  AType->AddProperty("Subject", "string", FieldGetter<R>(&R::Subject), FieldSetter<R>(&R::Subject));
  AType->AddProperty("KeyWords", "string", FieldGetter<R>(&R::KeyWords), FieldSetter<R>(&R::KeyWords));
  // Reading yields the report's own list, not a copy, so lines added through it change the report
  // at once. Assigning goes through setComments, which copies the lines and leaves the list object
  // in place.
  AType->AddProperty(
      "Comments", "TStringList", [](TObject* i) { return ObjectResult(&As<R>(i)->Comments); }, setComments);
  AType->AddProperty("ReportAutor", "string", FieldGetter<R>(&R::ReportAutor), FieldSetter<R>(&R::ReportAutor));
  AType->AddProperty("ReportVersionMajor", "string", FieldGetter<R>(&R::ReportVersionMajor),
                     FieldSetter<R>(&R::ReportVersionMajor));
  AType->AddProperty("ReportVersionMinor", "string", FieldGetter<R>(&R::ReportVersionMinor),
                     FieldSetter<R>(&R::ReportVersionMinor));
  AType->AddProperty("ReportVersionRelease", "string", FieldGetter<R>(&R::ReportVersionRelease),
                     FieldSetter<R>(&R::ReportVersionRelease));
  AType->AddProperty("ReportVersionBuild", "string", FieldGetter<R>(&R::ReportVersionBuild),
                     FieldSetter<R>(&R::ReportVersionBuild));
  // The getter wraps the field with ofDate so that the script receives a date value; the setter
  // needs no such step and stores into the field directly.
  AType->AddProperty(
      "ReportCreateDate", "TDateTime", [](TObject* i) { return Variant::ofDate(As<R>(i)->ReportCreateDate); },
      FieldSetter<R>(&R::ReportCreateDate));
  AType->AddProperty(
      "ReportLastChange", "TDateTime", [](TObject* i) { return Variant::ofDate(As<R>(i)->ReportLastChange); },
      FieldSetter<R>(&R::ReportLastChange));
  // Without a setter the page collection can't be swapped for another, but the script gets the
  // report's own object and can add or delete pages through it. EMFPages and Values below follow
  // the same pattern.
  AType->AddProperty(
      "Pages", "TfrPages", [](TObject* i) { return ObjectResult(&As<R>(i)->Pages()); }, nullptr);
  AType->AddProperty(
      "EMFPages", "TfrEMFPages", [](TObject* i) { return ObjectResult(&As<R>(i)->EMFPages()); }, nullptr);
  // Reading gives the same list as the Items property of Values, so both show the same names.
  // Assigning is different: setVariables clears the values and builds them anew from the names.
  AType->AddProperty(
      "Variables", "TStrings", [](TObject* i) { return ObjectResult(&As<R>(i)->Values.Items); }, setVariables);
  AType->AddProperty(
      "Values", "TfrValues", [](TObject* i) { return ObjectResult(&As<R>(i)->Values); }, nullptr);
  // FinalPass and Terminated are plain fields that a script can also write, so an assignment
  // changes the report's own state with no check in between.
  AType->AddProperty("FinalPass", "Boolean", FieldGetter<R>(&R::FinalPass), FieldSetter<R>(&R::FinalPass));
  AType->AddProperty("FileName", "String", FieldGetter<R>(&R::FileName), FieldSetter<R>(&R::FileName));
  AType->AddProperty("Terminated", "Boolean", FieldGetter<R>(&R::Terminated), FieldSetter<R>(&R::Terminated));
}

// --- the preview and the printers ---------------------------------------------------

void importPreviewMembers(TVpType* AType) {
  using P = TfrPreview;
  // The preview takes its report as an argument here; the remaining methods take no report and act
  // on the preview itself.
  AType->AddTypeMethod("procedure Connect(Doc: TfrReport)", Native<P>(&P::Connect));
  AType->AddTypeMethod("procedure OnePage", Native<P>(&P::OnePage));
  AType->AddTypeMethod("procedure TwoPages", Native<P>(&P::TwoPages));
  AType->AddTypeMethod("procedure PageWidth", Native<P>(&P::PageWidth));
  AType->AddTypeMethod("procedure First", Native<P>(&P::First));
  AType->AddTypeMethod("procedure Next", Native<P>(&P::Next));
  AType->AddTypeMethod("procedure Prev", Native<P>(&P::Prev));
  AType->AddTypeMethod("procedure Last", Native<P>(&P::Last));
  // These two take no file name, unlike the report's methods of the same names and unlike ExportTo
  // below.
  AType->AddTypeMethod("procedure SaveToFile", Native<P>(&P::SaveToFile));
  AType->AddTypeMethod("procedure LoadFromFile", Native<P>(&P::LoadFromFile));
  AType->AddTypeMethod("function Print: boolean", Native<P>(&P::Print));
  AType->AddTypeMethod("procedure Edit", Native<P>(&P::Edit));
  AType->AddTypeMethod("procedure Find", Native<P>(&P::Find));
  AType->AddTypeMethod("function ExportTo(AFileName: string): boolean", Native<P>(&P::ExportTo));
  AType->AddProperty("AllPages", "Integer", NativeGetter<P>(&P::AllPages), nullptr);
  // Page and Zoom are written through SetPage and SetZoom, so the preview's own code runs on an
  // assignment. AllPages above has no setter and can only be read.
  AType->AddProperty("Page", "Integer", NativeGetter<P>(&P::Page), NativeSetter<P>(&P::SetPage));
  AType->AddProperty("Zoom", "Double", NativeGetter<P>(&P::Zoom), NativeSetter<P>(&P::SetZoom));
}

void importReportPrinterMembers(TVpType* AType) {
  using P = TfrPrinter;
  AType->AddProperty("Orientation", "TPrinterOrientation", FieldGetter<P>(&P::Orientation),
                     FieldSetter<P>(&P::Orientation));
  // Reading takes the field, but writing goes through SetPaperSize, so the printer object can act
  // on the new size. The width and height below are stored directly.
  AType->AddProperty("PaperSize", "Integer", FieldGetter<P>(&P::PaperSize), NativeSetter<P>(&P::SetPaperSize));
  AType->AddProperty("PaperWidth", "Integer", FieldGetter<P>(&P::PaperWidth), FieldSetter<P>(&P::PaperWidth));
  AType->AddProperty("PaperHeight", "Integer", FieldGetter<P>(&P::PaperHeight), FieldSetter<P>(&P::PaperHeight));
  AType->AddProperty("PaperSizesNum", "Integer", NativeGetter<P>(&P::PaperSizesNum), nullptr);
  // Assigning nil is ignored and the present printer stays. Otherwise only the pointer is stored,
  // so the assigned printer must live as long as this object uses it.
  AType->AddProperty("Printer", "TPrinter", FieldGetter<P>(&P::Printer), [](TObject* i, const Variant& v) {
    if (auto* printer = ObjectArg<TPrinter>(v)) As<P>(i)->Printer = printer;
  });
  // The index is read and written through methods, so choosing another printer runs the class's
  // own code instead of just changing a number.
  AType->AddProperty("PrinterIndex", "Integer", NativeGetter<P>(&P::PrinterIndex),
                     NativeSetter<P>(&P::SetPrinterIndex));
  AType->AddProperty("Printers", "TStringList", NativeGetter<P>(&P::Printers), nullptr);
}

void importPrinterMembers(TVpType* AType) {
  using P = TPrinter;
  AType->AddProperty("PrinterIndex", "integer", NativeGetter<P>(&P::PrinterIndex),
                     NativeSetter<P>(&P::SetPrinterIndex));
  // The name can only be read as a property; SetPrinter below is the member that takes a name.
  AType->AddProperty("PrinterName", "string", NativeGetter<P>(&P::PrinterName), nullptr);
  AType->AddProperty("Printing", "Boolean", NativeGetter<P>(&P::Printing), nullptr);
  AType->AddProperty("PrinterType", "TPrinterType", NativeGetter<P>(&P::PrinterType), nullptr);
  AType->AddProperty("CanPrint", "Boolean", NativeGetter<P>(&P::CanPrint), nullptr);
  // Copies, like FileName and Title, is a plain field in both directions. The members with no
  // setter, such as Printing and PageNumber, report the printer's state and can't be forced by a
  // script.
  AType->AddProperty("Copies", "Integer", FieldGetter<P>(&P::Copies), FieldSetter<P>(&P::Copies));
  AType->AddProperty("Printers", "TStrings", NativeGetter<P>(&P::Printers), nullptr);
  AType->AddProperty("FileName", "string", FieldGetter<P>(&P::FileName), FieldSetter<P>(&P::FileName));
  AType->AddProperty("Fonts", "TStrings", NativeGetter<P>(&P::Fonts), nullptr);
  AType->AddProperty("Canvas", "TCanvas", NativeGetter<P>(&P::Canvas), nullptr);
  AType->AddProperty("PageHeight", "Integer", NativeGetter<P>(&P::PageHeight), nullptr);
  AType->AddProperty("PageWidth", "Integer", NativeGetter<P>(&P::PageWidth), nullptr);
  AType->AddProperty("PageNumber", "Integer", NativeGetter<P>(&P::PageNumber), nullptr);
  AType->AddProperty("Title", "string", FieldGetter<P>(&P::Title), FieldSetter<P>(&P::Title));
  AType->AddTypeMethod("procedure SetPrinter(aName : String)", Native<P>(&P::SetPrinter));
  AType->AddTypeMethod("procedure Abort", Native<P>(&P::Abort));
  AType->AddTypeMethod("procedure BeginDoc", Native<P>(&P::BeginDoc));
  AType->AddTypeMethod("procedure EndDoc", Native<P>(&P::EndDoc));
  AType->AddTypeMethod("procedure Refresh", Native<P>(&P::Refresh));
}

// --- TfrObject, TfrView ---------------------------------------------------------

void importObjectMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Assign(From: TfrView)", [](TObject* i, Variant& p) {
    TfrView* from = ObjectArg<TfrView>(p.at(0));
    // Assign takes a reference, so the pointer is tested before it is dereferenced. With nil the
    // target keeps its contents.
    if (from) As<TfrView>(i)->Assign(*from);
    return Variant();
  });
  // The getter hands out the object's own memo, so edits made through it take effect without an
  // assignment.
  AType->AddProperty(
      "Memo", "TfrMemoStrings", [](TObject* i) { return ObjectResult(As<TfrObject>(i)->MemoStrings()); },
      [](TObject* i, const Variant& v) {
        TStrings* lines = ObjectArg<TStrings>(v);
        TfrMemoStrings* memo = As<TfrObject>(i)->MemoStrings();
        // An assignment copies the lines into the existing memo and never replaces the memo
        // object, so references a script already holds stay valid. Nil means no text and clears
        // it.
        if (lines) memo->Assign(lines);
        else memo->Clear();
      });
}

// Frames travels as a set value: each read makes its own.
Variant framesOf(TObject* i) {
  // The frame byte becomes the first byte of the set, so bit n is member n: a Frames value of 5
  // reads as members 0 and 2.
  SetBits bits;
  bits.bytes[0] = As<TfrView>(i)->Frames;
  return Variant(bits);
}

// Only the four lowest bits are kept, so set members beyond the four borders are dropped: 0x15 is
// stored as 0x05.
void setFrames(TObject* i, const Variant& v) { As<TfrView>(i)->Frames = v.toSet().bytes[0] & 0x0F; }

// The constructor adapter ignores the instance it is given and returns a new view, which nothing
// here keeps or deletes. From is handed on as a pointer, whereas Assign above needs an object to
// refer to.
void importViewMembers(TVpType* AType) {
  using V = TfrView;
  // Always a plain view, whatever class the script names.
  AType->AddTypeMethod("constructor Create(From: TfrView)",
                       [](TObject*, Variant& p) { return ObjectResult(new TfrView(ObjectArg<TfrView>(p.at(0)))); });
  AType->AddProperty("FillColor", "TColor", FieldGetter<V>(&V::FillColor), FieldSetter<V>(&V::FillColor));
  AType->AddProperty("Stretched", "Boolean", FieldGetter<V>(&V::Stretched), FieldSetter<V>(&V::Stretched));
  // Frames can't use the plain field pair of its neighbours, because the script type is a set and
  // the field is a byte; framesOf and setFrames convert between them.
  AType->AddProperty("Frames", "TfrFrameBorders", framesOf, setFrames);
  AType->AddProperty("FrameColor", "TColor", FieldGetter<V>(&V::FrameColor), FieldSetter<V>(&V::FrameColor));
  AType->AddProperty("FrameStyle", "TfrFrameStyle", FieldGetter<V>(&V::FrameStyle), FieldSetter<V>(&V::FrameStyle));
  AType->AddProperty("FrameWidth", "Double", FieldGetter<V>(&V::FrameWidth), FieldSetter<V>(&V::FrameWidth));
  AType->AddProperty("Format", "Integer", FieldGetter<V>(&V::Format), FieldSetter<V>(&V::Format));
}

// --- TfrPage, TfrPages, TfrEMFPages ---------------------------------------------

Variant makePage(TObject*, Variant& p) {
  // The four arguments follow the order of the Create declaration below: size, width, height,
  // orientation. The orientation arrives as its ordinal and is cast to the enumeration.
  return ObjectResult(
      new TfrPage(p.at(0).toInt32(), p.at(1).toInt32(), p.at(2).toInt32(), TPrinterOrientation(p.at(3).toInt32())));
}

// F is deduced from the member pointer, so one helper serves integers, booleans and enumerations.
// The script type is only text that the compiler can't compare with F, so the caller must name one
// that fits.
template <class F>
void addPageField(TVpType* AType, const char* Name, const char* Type, F TfrPage::*Field) {
  AType->AddProperty(Name, Type, FieldGetter<TfrPage>(Field), FieldSetter<TfrPage>(Field));
}

void importPageMembers(TVpType* AType) {
  using P = TfrPage;
  // Create and CreatePage are two script constructors for the same class: the first passes on
  // paper and orientation, the second uses the C++ default constructor and so its default
  // settings.
  AType->AddTypeMethod("constructor Create(ASize, AWidth, AHeight: Integer; AOr: TPrinterOrientation)", makePage);
  AType->AddTypeMethod("constructor CreatePage", [](TObject*, Variant&) { return ObjectResult(new TfrPage); });
  AType->AddTypeMethod("function TopMargin: Integer", Native<P>(&P::TopMargin));
  AType->AddTypeMethod("function BottomMargin: Integer", Native<P>(&P::BottomMargin));
  AType->AddTypeMethod("function LeftMargin: Integer", Native<P>(&P::LeftMargin));
  AType->AddTypeMethod("function RightMargin: Integer", Native<P>(&P::RightMargin));
  AType->AddTypeMethod("procedure Clear", Native<P>(&P::Clear));
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<P>(&P::Delete));
  // This search returns an integer, whereas the two name searches below return the object itself.
  AType->AddTypeMethod("function FindObjectByID(ID: Integer): Integer", Native<P>(&P::FindObjectByID));
  AType->AddTypeMethod("function FindObject(const aName: String): TfrObject", Native<P>(&P::FindObject));
  // Prepared views are not objects here: a run-time name is looked up among the page's own.
  AType->AddTypeMethod("function FindRTObject(const aName: String): TfrObject", Native<P>(&P::FindObject));
  // It takes the same four values as Create, in the same order, but applies them to a page that
  // already exists.
  AType->AddTypeMethod("procedure ChangePaper(ASize, AWidth, AHeight: Integer; AOr: TPrinterOrientation)",
                       Native<P>(&P::ChangePaper));
  AType->AddTypeMethod("procedure ShowBandByName(const s: String)", Native<P>(&P::ShowBandByName));
  AType->AddTypeMethod("procedure ShowBandByType(bt: TfrBandType)", Native<P>(&P::ShowBandByType));
  AType->AddTypeMethod("procedure NewPage", Native<P>(&P::NewPage));
  // Band may be nil in the column and row methods, so each is wrapped in TakingNil with the
  // parameter's name as declared.
  AType->AddTypeMethod("procedure NewColumn(Band: TfrBand)", TakingNil({"Band"}, Native<P>(&P::NewColumn)));
  AType->AddTypeMethod("procedure NextColumn(Band: TFrBand)", TakingNil({"Band"}, Native<P>(&P::NextColumn)));
  AType->AddTypeMethod("function RowsLayout: boolean", Native<P>(&P::RowsLayout));
  AType->AddTypeMethod("procedure StartColumn", Native<P>(&P::StartColumn));
  AType->AddTypeMethod("procedure StartRowsLayoutNonDataBand(Band: TfrBand)",
                       TakingNil({"Band"}, Native<P>(&P::StartRowsLayoutNonDataBand)));
  AType->AddTypeMethod("function  AdvanceRow(Band: TfrBand): boolean", TakingNil({"Band"}, Native<P>(&P::AdvanceRow)));

  addPageField(AType, "ColCount", "Integer", &P::ColCount);
  addPageField(AType, "ColWidth", "Integer", &P::ColWidth);
  addPageField(AType, "ColGap", "Integer", &P::ColGap);
  addPageField(AType, "UseMargins", "Boolean", &P::UseMargins);
  // Reading gives the page's own rectangle, so setting a side through it changes the page
  // directly.
  AType->AddProperty(
      "Margins", "TfrRect", [](TObject* i) { return ObjectResult(&As<P>(i)->Margins); },
      [](TObject* i, const Variant& v) {
        // Only the four sides are copied, so the page keeps its own rectangle and takes no hold of
        // the script's. Nil leaves the margins as they were.
        if (auto* r = ObjectArg<TfrRect>(v)) {
          TfrRect& m = As<P>(i)->Margins;
          m.Left = r->Left, m.Top = r->Top, m.Right = r->Right, m.Bottom = r->Bottom;
        }
      });
  addPageField(AType, "PrintToPrevPage", "Boolean", &P::PrintToPrevPage);
  addPageField(AType, "Orientation", "TPrinterOrientation", &P::Orientation);
  addPageField(AType, "LayoutOrder", "TLayoutOrder", &P::LayoutOrder);
  // From here on the fields include the page's running layout state, such as RowStarted and CurY.
  // A script's assignment goes straight into the field, so it affects whatever the page computes
  // from it next.
  addPageField(AType, "LastRowHeight", "Integer", &P::LastRowHeight);
  addPageField(AType, "RowStarted", "boolean", &P::RowStarted);
  addPageField(AType, "LastBandType", "TfrBandType", &P::LastBandType);
  addPageField(AType, "CurY", "Integer", &P::CurY);
  addPageField(AType, "CurBottomY", "Integer", &P::CurBottomY);
  addPageField(AType, "pgSize", "Integer", &P::pgSize);
}

void importPagesMembers(TVpType* AType) {
  using P = TfrPages;
  AType->AddTypeMethod("procedure Clear", Native<P>(&P::Clear));
  AType->AddTypeMethod("procedure Add(const aClassName: string='TfrPageReport')", [](TObject* i, Variant& p) {
    // The default class name stands both in the declaration text and here, where an empty argument
    // is replaced by it, so the two must stay the same. Any other value is passed on as the class
    // name.
    As<P>(i)->Add(p.at(0).isEmpty() ? std::string("TfrPageReport") : text(p.at(0)));
    return Variant();
  });
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<P>(&P::Delete));
  AType->AddTypeMethod("function PageByName(APageName:string):TfrPage", Native<P>(&P::PageByName));
  AType->AddProperty("Count", "Integer", NativeGetter<P>(&P::Count), nullptr);
  // A page is reached by its position and can't be assigned; adding and removing go through Add
  // and Delete.
  AType->AddIndexedProperty("Pages", "TfrPage", "Integer", Native<P>(&P::Pages), nullptr);
}

// Turns a script argument into a page reference for methods that can't take nil. The exception is
// raised before the reference is formed, so a caller never sees an invalid one.
TfrPage& pageArg(const Variant& v) {
  TfrPage* page = ObjectArg<TfrPage>(v);
  if (!page) throw EReportError("A page is needed");
  return *page;
}

void importEMFPagesMembers(TVpType* AType) {
  using E = TfrEMFPages;
  AType->AddTypeMethod("procedure Clear", Native<E>(&E::Clear));
  // Add needs a reference, so a lambda fetches the page through pageArg instead of binding the
  // method directly.
  AType->AddTypeMethod("procedure Add(APage: TfrPage)",
                       ArgProcedure<E>([](E* e, Variant& p) { e->Add(pageArg(p.at(0))); }));
  // The arguments are worked out before Insert is entered, so a nil page raises the error and
  // leaves the collection unchanged.
  AType->AddTypeMethod("procedure Insert(Index: Integer; APage: TfrPage)",
                       ArgProcedure<E>([](E* e, Variant& p) { e->Insert(p.at(0).toInt32(), pageArg(p.at(1))); }));
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<E>(&E::Delete));
  // Scripts can count, add and delete these pages, but unlike TfrPages this type gets no indexed
  // property for reaching one.
  AType->AddProperty("Count", "Integer", NativeGetter<E>(&E::Count), nullptr);
}

// --- values and variables ---------------------------------------------------------

void importValuesMembers(TVpType* AType) {
  using V = TfrValues;
  AType->AddTypeMethod("function AddValue: Integer", Native<V>(&V::AddValue));
  AType->AddTypeMethod("function FindVariable(const s: String): TfrValue", Native<V>(&V::FindVariable));
  AType->AddTypeMethod("procedure Clear", Native<V>(&V::Clear));
  // Assigning copies the names into the existing list; nil is ignored. This differs from the
  // report's Variables property, where nil clears the values and a leading space makes a category.
  AType->AddProperty(
      "Items", "TStringList", [](TObject* i) { return ObjectResult(&As<V>(i)->Items); },
      [](TObject* i, const Variant& v) {
        if (auto* names = ObjectArg<TStrings>(v)) As<V>(i)->Items.Assign(names);
      });
  // Access by position gives the value object itself, so its fields can be changed although the
  // entry can't be replaced.
  AType->AddIndexedProperty("Objects", "TfrValue", "Integer", Native<V>(&V::Objects), nullptr);
}

void importValueMembers(TVpType* AType) {
  using V = TfrValue;
  // The fields are stored one by one with no check of one against another. DataSet holds a name,
  // not an object, and the DSet property below uses that name for its lookup.
  AType->AddProperty("Typ", "TfrValueType", FieldGetter<V>(&V::Typ), FieldSetter<V>(&V::Typ));
  AType->AddProperty("OtherKind", "Integer", FieldGetter<V>(&V::OtherKind), FieldSetter<V>(&V::OtherKind));
  AType->AddProperty("DataSet", "String", FieldGetter<V>(&V::DataSet), FieldSetter<V>(&V::DataSet));
  AType->AddProperty("Field", "String", FieldGetter<V>(&V::Field), FieldSetter<V>(&V::Field));
  // The dataset behind the value's report data set, when it has one.
  AType->AddProperty(
      "DSet", "TfrTDataSet",
      [](TObject* i) {
        // The lookup is made by name on each read, so the result follows a change of the DataSet
        // property. If no data set has that name, or it isn't a TfrDBDataSet, the cast yields null
        // and the script gets nil.
        auto* source = dynamic_cast<TfrDBDataSet*>(frFindDataSet(As<V>(i)->DataSet));
        return ObjectResult(source ? source->DataSet : nullptr);
      },
      [](TObject* i, const Variant& v) {
        // The assignment changes the report data set that was found, not this value, so other
        // values with the same DataSet name see it too. When none is found nothing happens, so
        // DataSet has to be set first. A nil argument is passed on as a null pointer.
        if (auto* source = dynamic_cast<TfrDBDataSet*>(frFindDataSet(As<V>(i)->DataSet)))
          source->SetDataSet(ObjectArg<TDataSet>(v));
      });
}

void importVariablesMembers(TVpType* AType) {
  using V = TfrVariables;
  AType->AddTypeMethod("procedure Clear", Native<V>(&V::Clear));
  AType->AddTypeMethod("procedure Delete(Index: Integer)", Native<V>(&V::Delete));
  AType->AddTypeMethod("function IndexOf(aName: String): Integer", Native<V>(&V::IndexOf));
  AType->AddProperty("Count", "Integer", NativeGetter<V>(&V::Count), nullptr);
  // Variables can be reached in two ways: Variable takes a name, while Value and Name take a
  // position.
  AType->AddIndexedProperty(
      "Variable", "Variant", "String", [](TObject* i, const Variant& p) { return As<V>(i)->Variable(text(p.at(0))); },
      [](TObject* i, const Variant& p) {
        // An indexed setter finds the index in slot 0 and the new value in slot 1, so
        // Variable['Total'] := 5 calls SetVariable with "Total" and 5. The empty Variant is there
        // because getters and setters share one signature.
        As<V>(i)->SetVariable(text(p.at(0)), p.at(1));
        return Variant();
      });
  AType->AddIndexedProperty(
      "Value", "Variant", "Integer", [](TObject* i, const Variant& p) { return As<V>(i)->Value(p.at(0).toInt32()); },
      [](TObject* i, const Variant& p) {
        // The slots are the same as above, but the index is converted to an integer position.
        As<V>(i)->SetValue(p.at(0).toInt32(), p.at(1));
        return Variant();
      });
  // With no setter, a variable's name can be read by position but not changed.
  AType->AddIndexedProperty("Name", "String", "Integer", Native<V>(&V::Name), nullptr);
}

// Each row ties a class to the function that attaches its members. A row with nullptr lists the
// class without adding members from here; in this table such rows also carry false, while rows
// with a function leave that flag at its default.
const TClassEntry kClasses[] = {
    {classOf<TfrReport>, "", importReportMembers},
    {classOf<TfrDBDataSet>, "", nullptr, false},
    {classOf<TfrCompositeReport>, "", nullptr, false},
    {classOf<TfrUserDataset>, "", nullptr, false},
    {classOf<TfrTextExport>, "", nullptr, false},
    {classOf<TfrHTMExport>, "", nullptr, false},
    {classOf<TfrCSVExport>, "", nullptr, false},
    {classOf<TfrDesigner>, "", nullptr, false},
    {classOf<TfrPreview>, "", importPreviewMembers},
    {classOf<TfrObject>, "", importObjectMembers},
    {classOf<TfrView>, "", importViewMembers},
    {classOf<TfrMemoView>, "", nullptr, false},
    {classOf<TfrBarCodeObject>, "", nullptr, false},
    {classOf<TfrBarcodeView>, "", nullptr, false},
    {classOf<TfrShapeObject>, "", nullptr, false},
    {classOf<TfrShapeView>, "", nullptr, false},
    {classOf<TfrCheckBoxObject>, "", nullptr, false},
    {classOf<TfrCheckBoxView>, "", nullptr, false},
    {classOf<TfrRoundRectObject>, "", nullptr, false},
    {classOf<TfrRoundRectView>, "", nullptr, false},
    {classOf<TfrPictureView>, "", nullptr, false},
    {classOf<TfrBand>, "", nullptr, false},
    {classOf<TfrRect>, "", nullptr, false},
    {classOf<TfrPage>, "", importPageMembers},
    {classOf<TfrPages>, "", importPagesMembers},
    {classOf<TfrEMFPages>, "", importEMFPagesMembers},
    {classOf<TfrMemoStrings>, "", nullptr, false},
    {classOf<TfrValues>, "", importValuesMembers},
    {classOf<TfrValue>, "", importValueMembers},
    {classOf<TfrTDataSet>, "", nullptr, false},
    {classOf<TfrTField>, "", nullptr, false},
    {classOf<TfrTBlobField>, "", nullptr, false},
    {classOf<TfrVariables>, "", importVariablesMembers},
    {classOf<TfrPrinter>, "", importReportPrinterMembers},
    {classOf<TPrinter>, "", importPrinterMembers},
    {classOf<TlrCairoExport>, "", nullptr, false},
};
// The descriptors defined above are listed together with those that the included headers supply. A
// new enumeration has to be added here too, since defining its descriptor alone doesn't put it in
// the importer's tables.
const TTypeEntry kTypes[] = {
    {&TI_TfrBandType},         {&TI_TfrBandTypes},    {&TI_TfrDataSetPosition}, {&TI_TfrValueType},
    {&TI_TfrPageMode},         {&TI_TfrBandRecType},  {&TI_TfrRgnType},         {&TI_TfrReportType},
    {&TI_TfrFrameBorder},      {&TI_TfrFrameBorders}, {&TI_TfrFrameStyle},      {&TI_TLayoutOrder},
    {&TI_TPrinterOrientation}, {&TI_TPrinterType},    {&TI_TfrPageType},        {&TI_TfrReportOption},
    {&TI_TfrReportOptions},
};
// The column event hands over a band, so it takes the object bridge.
const TEventBridgeEntry kEventBridges[] = {
    {&TI_TPrintReportEvent, &TPrintReportEventHandler::StaticClass},
    {&TI_TBeginDocEvent, &TBeginEndDocEventHandler::StaticClass},
    {&TI_TEndDocEvent, &TBeginEndDocEventHandler::StaticClass},
    {&TI_TDetailEvent, &TDetailEventHandler::StaticClass},
    {&TI_TBeginPageEvent, &TBeginEndPageEventHandler::StaticClass},
    {&TI_TEndPageEvent, &TBeginEndPageEventHandler::StaticClass},
    {&TI_TBeginBandEvent, &TZoNotifyHandler::StaticClass},
    {&TI_TEndBandEvent, &TZoNotifyHandler::StaticClass},
    {&TI_TEnterRectEvent, &TEnterRectEventHandler::StaticClass},
    {&TI_TfrProgressEvent, &TBeginEndPageEventHandler::StaticClass},
    {&TI_TBeginColumnEvent, &TZoNotifyHandler::StaticClass},
    {&TI_TManualBuildEvent, &TZoNotifyHandler::StaticClass},
    {&TI_TFunctionEvent, &TFunctionEventHandler::StaticClass},
};
// Fields of TImportTables that aren't named keep their defaults, so this importer supplies no
// routines or constructor list here. The tables have static storage and stay valid for every
// importer object built on them.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kEventBridges};

}  // namespace

// The cast gives the lambda the return type TObject*, the common base in which the class system
// receives a newly created importer.
VELKO_CLASS_DEFINE(TLazReportImport, TTableImporter, [] { return static_cast<TObject*>(new TLazReportImport); })

// A script host has the designer from the start, as a program built with the
// report engine does: DesignReport and PrepareDsigner need no TfrDesigner.
TLazReportImport::TLazReportImport() : TTableImporter(kTables) { frInstallDesigner(); }

// Publishes two objects the engine itself uses, by address and not as copies, so a variable set by
// a script is the one that reports read. The texts are the names scripts use, and changing one
// would break scripts that refer to it.
void TLazReportImport::AddObjects(const TAddObjectProc& AddObject) {
  AddObject("frVariables", &frVariables());
  AddObject("Prn", &Prn());
}
