/*
 * Makes the chart classes available to scripts by pairing Pascal declaration texts with native C++
 * members. A class row in the tables may name an import function that adds the members of that
 * class; kTables gathers the rows, and the importer's constructor passes them to its base, which
 * works from them. Events run the other way: a handler object first checks the script routine
 * against the event's parameters and hands out native code, and that code later copies the
 * arguments into the routine, runs it and reads the changed one back.
 */
#include "bindings/libs/chart_importer.h"

#include <limits>

#include "bindings/classlib/event_bridge.h"
#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/chart/chart.h"
#include "platform/chart/chart_series.h"
#include "platform/chart/chart_source.h"
#include "platform/chart/chart_styles.h"
#include "platform/chart/chart_tools.h"
#include "platform/gui/canvas.h"
#include "platform/gui/integer_type_info.h"

namespace {

// The range is that of a signed 32-bit integer, -2147483648 to 2147483647. constinit has the
// descriptor ready before any dynamic initialisation, so the tables below can hold its address
// whatever the start-up order.
constinit const TTypeInfo TI_TChartColor = IntegerTypeInfo(
    "TChartColor", otSLong, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());

void importSeriesMembers(TVpType* AType) {
  using S = TChartSeries;
  // The text is what scripts see and the member pointer is what runs, so a change to the native
  // parameters needs the same change in the text. Defaults stand in the text only: a script's
  // Add(2.5) stands for Add(2.5, '', clTAColor), and that constant comes from AddConsts.
  AType->AddTypeMethod("function Add(AValue: Double; AXLabel: String = ''; AColor: TColor = clTAColor): Integer",
                       Native<S>(&S::Add));
  AType->AddTypeMethod("function AddNull(ALabel: String = ''; AColor: TColor = clTAColor): Integer",
                       Native<S>(&S::AddNull));
  AType->AddTypeMethod("function AddX(AX: Double; ALabel: String = ''; AColor: TColor = clTAColor): Integer",
                       Native<S>(&S::AddX));
  // Bound to the same native method as Add, so AddY(3.5) and Add(3.5) do the same thing under two
  // names.
  AType->AddTypeMethod("function AddY(AY: Double; ALabel: String = ''; AColor: TColor = clTAColor): Integer",
                       Native<S>(&S::Add));
  AType->AddTypeMethod("procedure Clear", Native<S>(&S::Clear));
  AType->AddTypeMethod("function Count: Integer", Native<S>(&S::Count));
  AType->AddTypeMethod("procedure Delete(AIndex: Integer)", Native<S>(&S::Delete));
  AType->AddTypeMethod("function IsEmpty: Boolean", Native<S>(&S::IsEmpty));
  AType->AddTypeMethod("function ListSource: TListChartSource", Native<S>(&S::ListSource));
  AType->AddTypeMethod("function LastValueIndex: Integer", Native<S>(&S::LastValueIndex));
  AType->AddTypeMethod("function MaxXValue: Double", Native<S>(&S::MaxXValue));
  AType->AddTypeMethod("function MinXValue: Double", Native<S>(&S::MinXValue));
  AType->AddTypeMethod("function MaxYValue: Double", Native<S>(&S::MaxYValue));
  AType->AddTypeMethod("function MinYValue: Double", Native<S>(&S::MinYValue));
  AType->AddTypeMethod("procedure SetText(AIndex: Integer; AValue: String)", Native<S>(&S::SetText));
  AType->AddTypeMethod("function FormattedMark(AIndex: Integer; AFormat: String = ''; AYIndex: Integer = 0): String",
                       Native<S>(&S::FormattedMark));
  // The arguments are the property name, the value type, the index type, then the getter and the
  // setter; a script's XValue[3] := 1.5 arrives as SetXValue with 3 and 1.5.
  AType->AddIndexedProperty("XValue", "Double", "Integer", Native<S>(&S::XValue), Native<S>(&S::SetXValue));
  AType->AddIndexedProperty("YValue", "Double", "Integer", Native<S>(&S::YValue), Native<S>(&S::SetYValue));
}

void importSeriesListMembers(TVpType* AType) {
  using L = TChartSeriesList;
  AType->AddTypeMethod("procedure Clear", Native<L>(&L::Clear));
  AType->AddTypeMethod("function Count: Integer", Native<L>(&L::Count));
  // The null setter leaves the list's items readable but not assignable from scripts.
  AType->AddIndexedProperty("Items", "TBasicChartSeries", "Integer", Native<L>(&L::Items), nullptr);
}

// The rectangle is handed on as the four numbers give it, reversed or not.
Variant callPaintOnCanvas(TObject* Instance, Variant& Params) {
  // Params holds the script arguments in declaration order, so the canvas is at 0 and the four
  // edges at 1 to 4: PaintOnCanvas(c, 0, 0, 200, 100) paints into TRect{0, 0, 200, 100}.
  TCanvas* canvas = ObjectArg<TCanvas>(Params.at(0));
  const TRect rect{Params.at(1).toInt32(), Params.at(2).toInt32(), Params.at(3).toInt32(), Params.at(4).toInt32()};
  As<TChart>(Instance)->PaintOnCanvas(canvas, rect);
  // A procedure has no result, so the empty Variant only satisfies the common signature of such
  // adapters.
  return Variant();
}

void importChartMembers(TVpType* AType) {
  using C = TChart;
  // This one needs a hand-written adapter because the script passes four integers where the native
  // method takes one TRect.
  AType->AddTypeMethod("procedure PaintOnCanvas(ACanvas: TCanvas; RectLeft, RectTop, RectRight, RectBottom: Integer)",
                       callPaintOnCanvas);
  AType->AddTypeMethod("procedure AddSeries(ASeries: TBasicChartSeries)", Native<C>(&C::AddSeries));
  AType->AddTypeMethod("procedure ClearSeries", Native<C>(&C::ClearSeries));
  AType->AddTypeMethod("procedure DeleteSeries(ASeries: TBasicChartSeries)", Native<C>(&C::DeleteSeries));
  AType->AddTypeMethod("procedure DisableRedrawing", Native<C>(&C::DisableRedrawing));
  AType->AddTypeMethod("procedure EnableRedrawing", Native<C>(&C::EnableRedrawing));
  AType->AddTypeMethod("procedure Prepare", Native<C>(&C::Prepare));
  AType->AddTypeMethod("procedure RemoveSeries(ASeries: TBasicChartSeries)", Native<C>(&C::RemoveSeries));
}

void importSourceMembers(TVpType* AType) {
  using S = TCustomChartSource;
  AType->AddTypeMethod("function FormatItem(const AFormat: String; AIndex, AYIndex: Integer): String",
                       Native<S>(&S::FormatItem));
  AType->AddTypeMethod("function FormatItemXYText(const AFormat: String; AX, AY: Double; AText: String): String",
                       Native<S>(&S::FormatItemXYText));
  AType->AddTypeMethod("function XOfMax: Double", Native<S>(&S::XOfMax));
  AType->AddTypeMethod("function XOfMin: Double", Native<S>(&S::XOfMin));
  // With a getter alone the property is read-only; Sorted in the list source passes a setter too
  // and can be assigned. For series and series lists Count is registered as a function instead.
  AddAccessorProperty<&S::Count>(AType, {{"Count", "Integer"}});
}

void importListSourceMembers(TVpType* AType) {
  using L = TListChartSource;
  // The colour is declared as TChartColor here, whereas the series methods use TColor; both take
  // the same default constant.
  AType->AddTypeMethod(
      "function Add(AX, AY: Double; const ALabel: String = ''; AColor: TChartColor = clTAColor): Integer",
      Native<L>(&L::Add));
  AType->AddTypeMethod("procedure Clear", Native<L>(&L::Clear));
  AType->AddTypeMethod("procedure CopyFrom(ASource: TCustomChartSource)", Native<L>(&L::CopyFrom));
  AType->AddTypeMethod("procedure Delete(AIndex: Integer)", Native<L>(&L::Delete));
  AType->AddTypeMethod("procedure SetText(AIndex: Integer; AValue: String)", Native<L>(&L::SetText));
  AType->AddTypeMethod("function SetXValue(AIndex: Integer; AValue: Double): Integer", Native<L>(&L::SetXValue));
  AType->AddTypeMethod("procedure SetYValue(AIndex: Integer; AValue: Double)", Native<L>(&L::SetYValue));
  AType->AddTypeMethod("procedure Sort", Native<L>(&L::Sort));
  AddAccessorProperty<&L::Sorted, &L::SetSorted>(AType, {{"Sorted", "Boolean"}});
}

// A row with a null function brings in the class without members from this file, and here each
// such row also ends in false. To give such a class members, write an import function and name it
// in the row, as the TChartSeries row does.
const TClassEntry kClasses[] = {
    {classOf<TBasicChartSeries>, "", nullptr, false},
    {classOf<TCustomChartSeries>, "", nullptr, false},
    {classOf<TChartSeries>, "", importSeriesMembers},
    {classOf<TBasicChartTool>, "", nullptr, false},
    {classOf<TBasicPointSeries>, "", nullptr, false},
    {classOf<TBasicChartToolset>, "", nullptr, false},
    {classOf<TBasicChartSeriesEnumerator>, "", nullptr, false},
    {classOf<TChartSeriesList>, "", importSeriesListMembers},
    {classOf<TBarSeries>, "", nullptr, false},
    {classOf<TPieSeries>, "", nullptr, false},
    {classOf<TAreaSeries>, "", nullptr, false},
    {classOf<TBubbleSeries>, "", nullptr, false},
    {classOf<TBoxAndWhiskerSeries>, "", nullptr, false},
    {classOf<TOpenHighLowCloseSeries>, "", nullptr, false},
    {classOf<TPolarSeries>, "", nullptr, false},
    {classOf<TChartAxis>, "", nullptr, false},
    {classOf<TLineSeries>, "", nullptr, false},
    {classOf<TManhattanSeries>, "", nullptr, false},
    {classOf<TConstantLine>, "", nullptr, false},
    {classOf<TUserDrawnSeries>, "", nullptr, false},
    {classOf<TChart>, "", importChartMembers},
    {classOf<TCustomChartSource>, "", importSourceMembers},
    {classOf<TListChartSource>, "", importListSourceMembers},
    {classOf<TDbChartSource>, "", nullptr, false},
    {classOf<TIntervalChartSource>, "", nullptr, false},
    {classOf<TDateTimeIntervalChartSource>, "", nullptr, false},
    {classOf<TChartStyle>, "", nullptr, false},
    {classOf<TChartStyleEnumerator>, "", nullptr, false},
    {classOf<TChartStyleList>, "", nullptr, false},
    {classOf<TChartStyles>, "", nullptr, false},
    {classOf<TAxisTransform>, "", nullptr, false},
    {classOf<TChartAxisTransformations>, "", nullptr, false},
    {classOf<TLinearAxisTransform>, "", nullptr, false},
    {classOf<TAutoScaleAxisTransform>, "", nullptr, false},
    {classOf<TLogarithmAxisTransform>, "", nullptr, false},
    {classOf<TUserDefinedAxisTransform>, "", nullptr, false},
};

const TTypeEntry kTypes[] = {{&TI_TChartColor}};

// Each row ties an event type to the handler class that serves it. The descriptor in the row has
// to be the one that class checks in GetHandlerCode, or routines would be tested against the wrong
// parameters.
const TEventBridgeEntry kBridges[] = {
    {&TI_TChartAxisMarkToTextEvent, classOf<TChartAxisMarkToTextHandler>},
    {&TI_TTransformEvent, classOf<TTransformEventHandler>},
};

// The designated initialisers name only the tables used here; the others keep their defaults. The
// arrays have static storage and so last as long as the importer that refers to them.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .EventBridges = kBridges};

}  // namespace

// The cast gives the lambda the return type TObject* instead of TChartImport*, and whoever calls
// it receives a newly allocated object.
VELKO_CLASS_DEFINE(TChartImport, TTableImporter, [] { return static_cast<TObject*>(new TChartImport); })
TChartImport::TChartImport() : TTableImporter(kTables) {}

void TChartImport::AddConsts(const TAddConstProc& AddConst) {
  // The declared type is TColor, matching the series signatures whose default it is; the cast
  // hands the Variant a plain int.
  AddConst("clTAColor", "TColor", Variant(static_cast<int>(clTAColor)));
}

VELKO_CLASS_DEFINE(TChartAxisMarkToTextHandler, TVpEventHandler,
                   [] { return static_cast<TObject*>(new TChartAxisMarkToTextHandler); })

const TMethodCode* TChartAxisMarkToTextHandler::GetHandlerCode() {
  // The check comes before the code is handed out because CallHandler addresses the parameters by
  // fixed position, 0 for the text and 1 for the mark.
  RequireEventParams(Proc, &TI_TChartAxisMarkToTextEvent);
  return TChartAxisMarkToTextEvent::CodeOf<&TChartAxisMarkToTextHandler::CallHandler>();
}

void TChartAxisMarkToTextHandler::CallHandler(std::string& AText, double AMark) {
  // The local copy keeps the whole call on one routine, even if Proc is changed while the script
  // runs. Without a routine the proposed text stays as it was.
  TVpCustomProc* proc = Proc;
  if (!proc) return;
  proc->Params(0)->SetValue(Variant(AText));
  proc->Params(1)->SetValue(Variant(AMark));
  proc->Call();
  // Read back only after the call: with a proposed "5" and a routine that assigns '5 kg', AText
  // becomes "5 kg"; a routine that assigns nothing leaves "5".
  AText = proc->Params(0)->Get().toString();
}

VELKO_CLASS_DEFINE(TTransformEventHandler, TVpEventHandler,
                   [] { return static_cast<TObject*>(new TTransformEventHandler); })

const TMethodCode* TTransformEventHandler::GetHandlerCode() {
  // As above, the positions used in CallHandler, 0 for AX and 1 for AT, rely on this check.
  RequireEventParams(Proc, &TI_TTransformEvent);
  return TTransformEvent::CodeOf<&TTransformEventHandler::CallHandler>();
}

void TTransformEventHandler::CallHandler(double AX, double& AT) {
  TVpCustomProc* proc = Proc;
  // Without a routine AT keeps the value the caller put in.
  if (!proc) return;
  proc->Params(0)->SetValue(Variant(AX));
  // AT goes in as well as out, so a routine that does not assign it returns the caller's value.
  // With AX 10 and AT 10, a routine doing AT := AX / 2 makes AT 5.
  proc->Params(1)->SetValue(Variant(AT));
  proc->Call();
  AT = proc->Params(1)->Get().toDouble();
}
