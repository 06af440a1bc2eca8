/*
 * Describes the spreadsheet classes, types, constants and one routine to the script engine as
 * tables and registration calls. A script call reaches a lambda as an untyped object pointer plus
 * a Variant of arguments; helper templates cast the object, convert arguments by position, call
 * the C++ method and wrap the result. One import function per class fills a TVpType, and kClasses
 * ties it to its class. The Pascal declaration text and the argument indices in the lambda
 * describe the same call twice, so they have to change together.
 */
#include "bindings/libs/vpi_fpspreadsheet.h"

#include <cmath>
#include <functional>

#include "bindings/classlib/member_table.h"
#include "controls/sheet_controls.h"
#include "controls/sheet_grid.h"
#include "controls/sheet_source.h"
#include "core/vp_type.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas_tools.h"
#include "platform/sheet/palette.h"
#include "platform/sheet/workbook.h"

namespace {

// Row, column, count and index arguments are 32-bit values.
std::uint32_t u32(const Variant& AValue) { return std::uint32_t(AValue.toInt64()); }
// Widened to a signed 64-bit value so that results with the top bit set stay positive: 0xFFFFFFFF
// comes out as 4294967295, not -1. In the other direction u32 keeps the low 32 bits, so a script's
// -1 arrives as 4294967295.
Variant u32Result(std::uint32_t AValue) { return Variant(static_cast<long long>(AValue)); }
// Used for parameters declared Single: the value travels as a double and is narrowed to the
// nearest float here.
float single(const Variant& AValue) { return float(AValue.toDouble()); }

// A set argument: the first 32 members of its bitmap.
template <class E>
TSetOf<E> setArg(const Variant& AValue) {
  // The static type of the set is chosen by the caller through E; nothing in the Variant is
  // compared with it, so the template argument has to agree with the set type named in the
  // declaration.
  const SetBits bits = AValue.toSet();
  std::uint32_t v = 0;
  // Byte 0 lands in the lowest eight bits and byte 3 in the highest, so bytes 02 02 00 00 give
  // 0x0202, which is members 1 and 9. The cast before the shift keeps the arithmetic unsigned even
  // for byte 3.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(bits.bytes[i]) << (8 * i);
  // FromOrdinal receives the whole bit pattern, not a member number: 4 means the set holding
  // member 2.
  return TSetOf<E>::FromOrdinal(v);
}
// A set result travels as a value of its own, so two results never share a bitmap.
template <class E>
Variant setResult(TSetOf<E> AValue) {
  SetBits bits;
  // The reverse of setArg, bit by bit: Bits = 5 includes members 0 and 2. Both directions stop at
  // member 31, so a set type with more members would need both helpers widened.
  for (unsigned n = 0; n < 32; ++n)
    if ((AValue.Bits >> n) & 1u) bits.include(n);
  return Variant(bits);
}

// Adapts a typed lambda (T*, Variant&) to the untyped signature that AddTypeMethod takes. T is
// given explicitly and F is deduced, which is why calls read method<W>(T, ...). The Variant is
// passed by non-const reference because out parameters are written back into it with put.
template <class T, class F>
void method(TVpType* AType, const char* ADecl, F AFn) {
  // AFn is captured by value: the closure is kept for later script calls, long after this function
  // and its parameter are gone.
  AType->AddTypeMethod(ADecl, [AFn](TObject* i, Variant& p) -> Variant {
    T* self = As<T>(i);
    // The branch is decided at compile time from the lambda's return type, so one helper serves
    // procedures and functions. A plain if would not compile, since a void call cannot be returned
    // as a Variant. A procedure answers with a default Variant.
    if constexpr (std::is_void_v<decltype(AFn(self, p))>) {
      AFn(self, p);
      return Variant();
    } else {
      return AFn(self, p);
    }
  });
}

// "constructor Create": the object made by the class's own constructor; no
// instance exists yet and no argument is read.
template <class T>
void constructor(TVpType* AType) {
  // The lambda captures nothing and leaves both parameters unnamed. The new object is handed
  // straight to ObjectResult and no pointer to it is kept here, so this code has no later chance
  // to delete it.
  AType->AddTypeMethod("constructor Create", [](TObject*, Variant&) { return ObjectResult(new T); });
}

// Counterpart of method for plain properties. Passing nullptr as ASet leaves the setter
// default-constructed, and that is how read-only properties such as Workbook or HeaderCount are
// registered. Unlike in method, the getter has to return something convertible to Variant.
template <class T, class G, class S>
void property(TVpType* AType, const char* AName, const char* AType_, G AGet, S ASet) {
  TPropSetter setter;
  // The compile-time test is needed because S is nullptr_t for read-only properties, and a lambda
  // calling ASet would then not compile. ASet is copied into the closure for the same lifetime
  // reason as in method.
  if constexpr (!std::is_null_pointer_v<S>) setter = [ASet](TObject* i, const Variant& v) { ASet(As<T>(i), v); };
  // The getter's return type is spelled out so that the lambda yields a Variant whatever AGet
  // returns.
  AType->AddProperty(AName, AType_, TPropGetter([AGet](TObject* i) -> Variant { return AGet(As<T>(i)); }), setter);
}

// ---- TsWorksheet ----

TsCell* foundOrCreated(TsWorksheet* S, Variant& p) { return S->GetCell(u32(p.at(0)), u32(p.at(1))); }

// Cells are addressed row first here, whereas the grid members further down take the column first;
// swapping the two compiles without complaint. Optional parameters are read unconditionally, for
// example p.at(2) for ALocalized, so the lambdas rely on the declared defaults having been placed
// in p before the call.
void importWorksheetMembers(TVpType* T) {
  using W = TsWorksheet;
  constructor<TsWorksheet>(T);
  // The worksheet pointer is unnamed because the text is computed from the two numbers alone by
  // the free function GetCellString; the sheet's contents play no part.
  method<W>(T, "function CellPosToText(ARow, ACol: Cardinal): string",
            [](W*, Variant& p) { return Variant(GetCellString(u32(p.at(0)), u32(p.at(1)))); });
  method<W>(T, "function ReadAsUTF8Text(ARow, ACol: Cardinal): ansistring",
            [](W* s, Variant& p) { return Variant(s->ReadAsUTF8Text(u32(p.at(0)), u32(p.at(1)))); });
  // A NaN from the worksheet is turned into 0, so a script cannot tell such a cell from one that
  // holds 0 by this function alone.
  method<W>(T, "function ReadAsNumber(ARow, ACol: Cardinal): Double", [](W* s, Variant& p) {
    const double d = s->ReadAsNumber(u32(p.at(0)), u32(p.at(1)));
    return Variant(std::isnan(d) ? 0.0 : d);
  });
  // The date goes back through slot 2, the position of AResult in the declaration, whether or not
  // the read succeeded. It starts at 0, so a failed read that leaves the variable alone yields the
  // zero date, and the script has to look at the Boolean.
  method<W>(T, "function ReadAsDateTime(ARow, ACol: Cardinal; out AResult: TDateTime): Boolean", [](W* s, Variant& p) {
    double date = 0;
    const bool ok = s->ReadAsDateTime(u32(p.at(0)), u32(p.at(1)), date);
    p.put(2, Variant::ofDate(date));
    return Variant(ok);
  });
  // The C++ method wants a cell pointer, so foundOrCreated consumes arguments 0 and 1 and the
  // remaining parameters start at index 2. The same pattern recurs in the other members below that
  // go through foundOrCreated.
  method<W>(T, "function ReadFormulaAsString(ARow, ACol: Cardinal; ALocalized: Boolean = false): String",
            [](W* s, Variant& p) { return Variant(s->ReadFormulaAsString(foundOrCreated(s, p), p.at(2).toBool())); });
  // The set is rebuilt as a SetBits value by setResult, so a script may alter what it received
  // without touching the cell's own formatting flags.
  method<W>(T, "function ReadUsedFormatting(ARow, ACol: Cardinal): TsUsedFormattingFields",
            [](W* s, Variant& p) { return setResult(s->ReadUsedFormatting(foundOrCreated(s, p))); });
  method<W>(T, "function ReadBackgroundColor(ARow, ACol: Cardinal): TsColor",
            [](W* s, Variant& p) { return u32Result(s->ReadBackgroundColor(foundOrCreated(s, p))); });

  method<W>(T, "procedure WriteBlank(ARow, ACol: Cardinal)",
            [](W* s, Variant& p) { s->WriteBlank(u32(p.at(0)), u32(p.at(1))); });
  method<W>(T, "procedure WriteBoolValue(ARow, ACol: Cardinal; AValue: Boolean)",
            [](W* s, Variant& p) { s->WriteBoolValue(u32(p.at(0)), u32(p.at(1)), p.at(2).toBool()); });
  method<W>(T, "procedure WriteCellValueAsString(ARow, ACol: Cardinal; AValue: String)",
            [](W* s, Variant& p) { s->WriteCellValueAsString(u32(p.at(0)), u32(p.at(1)), p.at(2).toString()); });
  // Scripts get separate names where C++ overloads one: the F form takes a format and a format
  // string and calls the same WriteCurrency as the short form. The format arrives as an ordinal
  // and is cast to the enumeration.
  method<W>(T,
            "procedure WriteCurrencyF(ARow, ACol: Cardinal; AValue: Double; AFormat: TsNumberFormat; "
            "AFormatString: String)",
            [](W* s, Variant& p) {
              s->WriteCurrency(u32(p.at(0)), u32(p.at(1)), p.at(2).toDouble(), TsNumberFormat(p.at(3).toInt64()),
                               p.at(4).toString());
            });
  // Example: 1.23456 is scaled to 12345.6, rounded to 12346 and divided back to 1.2346; llround
  // takes halves away from zero. The scaled value has to fit a 64-bit integer, which limits
  // amounts to about 9.2e14 in magnitude. The F form above passes its double on without this
  // rounding.
  method<W>(T, "procedure WriteCurrency(ARow, ACol: Cardinal; AValue: Double)", [](W* s, Variant& p) {
    // Through the fixed-point currency type: four decimals, rounded.
    const double value = double(std::llround(p.at(2).toDouble() * 10000)) / 10000;
    // Every argument after the value is fixed, so a script that wants another format has to use
    // WriteCurrencyF or change the number format afterwards.
    s->WriteCurrency(u32(p.at(0)), u32(p.at(1)), value, nfCurrency, 2, "?", -1, -1);
  });
  method<W>(
      T, "procedure WriteDateTimeF(ARow, ACol: Cardinal; AValue: TDateTime; AFormatStr: String)",
      [](W* s, Variant& p) { s->WriteDateTime(u32(p.at(0)), u32(p.at(1)), p.at(2).toDouble(), p.at(3).toString()); });
  method<W>(T, "procedure WriteDateTime(ARow, ACol: Cardinal; AValue: TDateTime)",
            [](W* s, Variant& p) { s->WriteDateTime(u32(p.at(0)), u32(p.at(1)), p.at(2).toDouble()); });
  // Follows the same split as WriteCurrencyF, but here neither form rounds the value.
  method<W>(T,
            "procedure WriteNumberF(ARow, ACol: Cardinal; ANumber: double; AFormat: TsNumberFormat; "
            "AFormatString: String)",
            [](W* s, Variant& p) {
              s->WriteNumber(u32(p.at(0)), u32(p.at(1)), p.at(2).toDouble(), TsNumberFormat(p.at(3).toInt64()),
                             p.at(4).toString());
            });
  method<W>(T, "procedure WriteNumber(ARow, ACol: Cardinal; ANumber: double)",
            [](W* s, Variant& p) { s->WriteNumber(u32(p.at(0)), u32(p.at(1)), p.at(2).toDouble()); });
  method<W>(T, "procedure WriteUTF8Text(ARow, ACol: Cardinal; AText: ansistring)",
            [](W* s, Variant& p) { s->WriteUTF8Text(u32(p.at(0)), u32(p.at(1)), p.at(2).toString()); });

  // The pattern colour comes before the background colour, at indices 3 and 4. Both declared
  // defaults name scTransparent, which is registered in kConsts at the end.
  method<W>(T,
            "procedure WriteBackground(ARow, ACol: Cardinal; AStyle: TsFillStyle; APatternColor: TsColor = "
            "scTransparent; ABackgroundColor: TsColor = scTransparent)",
            [](W* s, Variant& p) {
              s->WriteBackground(u32(p.at(0)), u32(p.at(1)), TsFillStyle(p.at(2).toInt64()), u32(p.at(3)),
                                 u32(p.at(4)));
            });
  method<W>(T, "procedure WriteBackgroundColor(ARow, ACol: Cardinal; AColor: TsColor)",
            [](W* s, Variant& p) { s->WriteBackgroundColor(u32(p.at(0)), u32(p.at(1)), u32(p.at(2))); });
  // ABorder is one border given by its ordinal, not a set; WriteBorders is the member that takes
  // several borders at once. An ordinal and a set bitmap differ, since member 2 is ordinal 2 but
  // bitmap 4, so the converters must not be exchanged.
  method<W>(T, "procedure WriteBorderColor(ARow, ACol: Cardinal; ABorder: TsCellBorder; AColor: TsColor)",
            [](W* s, Variant& p) {
              s->WriteBorderColor(u32(p.at(0)), u32(p.at(1)), TsCellBorder(p.at(2).toInt64()), u32(p.at(3)));
            });
  method<W>(T, "procedure WriteBorderLineStyle(ARow, ACol: Cardinal; ABorder: TsCellBorder; ALineStyle: TsLineStyle)",
            [](W* s, Variant& p) {
              s->WriteBorderLineStyle(u32(p.at(0)), u32(p.at(1)), TsCellBorder(p.at(2).toInt64()),
                                      TsLineStyle(p.at(3).toInt64()));
            });
  // Converted with setArg because the parameter is the plural type TsCellBorders; the template
  // argument is nevertheless the element type, TsCellBorder.
  method<W>(T, "procedure WriteBorders(ARow, ACol: Cardinal; ABorders: TsCellBorders)",
            [](W* s, Variant& p) { s->WriteBorders(u32(p.at(0)), u32(p.at(1)), setArg<TsCellBorder>(p.at(2))); });
  // The script name differs from the C++ one: this calls the WriteBorderStyle overload that takes
  // line style and colour together, which saves calling WriteBorderLineStyle and WriteBorderColor
  // separately.
  method<W>(T,
            "procedure WriteBorderStyleColor(ARow, ACol: Cardinal; ABorder: TsCellBorder; ALineStyle: TsLineStyle; "
            "AColor: TsColor)",
            [](W* s, Variant& p) {
              s->WriteBorderStyle(u32(p.at(0)), u32(p.at(1)), TsCellBorder(p.at(2).toInt64()),
                                  TsLineStyle(p.at(3).toInt64()), u32(p.at(4)));
            });
  // The count is cut to eight bits to match the declared byte, so 256 would arrive as 0.
  method<W>(T, "procedure WriteDecimals(ARow, ACol: Cardinal; ADecimals: byte)",
            [](W* s, Variant& p) { s->WriteDecimals(u32(p.at(0)), u32(p.at(1)), std::uint8_t(p.at(2).toInt64())); });
  // The declaration has no parameter for the font position, so fpNormal is filled in here. AddFont
  // and FindFont of the workbook do the same, which keeps the three consistent with each other.
  method<W>(T,
            "function  WriteFontF(ARow, ACol: Cardinal; const AFontName: String; AFontSize: Single; AFontStyle: "
            "TsFontStyles; AFontColor: TsColor): Integer",
            [](W* s, Variant& p) {
              return Variant(s->WriteFont(u32(p.at(0)), u32(p.at(1)), p.at(2).toString(), single(p.at(3)),
                                          setArg<TsFontStyle>(p.at(4)), u32(p.at(5)), fpNormal));
            });
  // Calls the other WriteFont overload, selected by the single int argument: it refers to a font
  // by index instead of describing it. The cast to int matters for that overload choice.
  method<W>(T, "procedure WriteFont(ARow, ACol: Cardinal; AFontIndex: Integer)",
            [](W* s, Variant& p) { s->WriteFont(u32(p.at(0)), u32(p.at(1)), int(p.at(2).toInt64())); });
  method<W>(T, "function WriteFontColor(ARow, ACol: Cardinal; AFontColor: TsColor): Integer",
            [](W* s, Variant& p) { return Variant(s->WriteFontColor(u32(p.at(0)), u32(p.at(1)), u32(p.at(2)))); });
  method<W>(T, "function WriteFontName(ARow, ACol: Cardinal; AFontName: String): Integer", [](W* s, Variant& p) {
    return Variant(s->WriteFontName(u32(p.at(0)), u32(p.at(1)), p.at(2).toString()));
  });
  method<W>(T, "function WriteFontSize(ARow, ACol: Cardinal; ASize: Single): Integer",
            [](W* s, Variant& p) { return Variant(s->WriteFontSize(u32(p.at(0)), u32(p.at(1)), single(p.at(2)))); });
  method<W>(T, "function WriteFontStyle(ARow, ACol: Cardinal; AStyle: TsFontStyles): Integer", [](W* s, Variant& p) {
    return Variant(s->WriteFontStyle(u32(p.at(0)), u32(p.at(1)), setArg<TsFontStyle>(p.at(2))));
  });
  method<W>(T, "procedure WriteHorAlignment(ARow, ACol: Cardinal; AValue: TsHorAlignment)", [](W* s, Variant& p) {
    s->WriteHorAlignment(u32(p.at(0)), u32(p.at(1)), TsHorAlignment(p.at(2).toInt64()));
  });
  // The format string is at index 3 and is read even when the script leaves it out, relying on the
  // default in the declaration.
  method<W>(T,
            "procedure WriteNumberFormat(ARow, ACol: Cardinal; ANumberFormat: TsNumberFormat; const AFormatString: "
            "String = '')",
            [](W* s, Variant& p) {
              s->WriteNumberFormat(u32(p.at(0)), u32(p.at(1)), TsNumberFormat(p.at(2).toInt64()), p.at(3).toString());
            });
  method<W>(T, "procedure WriteTextRotation(ARow, ACol: Cardinal; ARotation: TsTextRotation)", [](W* s, Variant& p) {
    s->WriteTextRotation(u32(p.at(0)), u32(p.at(1)), TsTextRotation(p.at(2).toInt64()));
  });
  // The mirror of ReadUsedFormatting: the value that one returns can be changed and passed back
  // here as argument 2.
  method<W>(T, "procedure WriteUsedFormatting(ARow, ACol: Cardinal; AUsedFormatting: TsUsedFormattingFields)",
            [](W* s, Variant& p) {
              s->WriteUsedFormatting(u32(p.at(0)), u32(p.at(1)), setArg<TsUsedFormattingField>(p.at(2)));
            });
  method<W>(T, "procedure WriteVertAlignment(ARow, ACol: Cardinal; AValue: TsVertAlignment)", [](W* s, Variant& p) {
    s->WriteVertAlignment(u32(p.at(0)), u32(p.at(1)), TsVertAlignment(p.at(2).toInt64()));
  });
  method<W>(T, "procedure WriteWordwrap(ARow, ACol: Cardinal; AValue: boolean)",
            [](W* s, Variant& p) { s->WriteWordwrap(u32(p.at(0)), u32(p.at(1)), p.at(2).toBool()); });
  // AFormula and ALocalized are forwarded untouched. ReadFormulaAsString has an ALocalized flag
  // too, so a script that reads a formula and writes it back should give both calls the same
  // value.
  method<W>(
      T, "procedure WriteFormula(ARow, ACol: Cardinal; AFormula: String; ALocalized: Boolean = false)",
      [](W* s, Variant& p) { s->WriteFormula(u32(p.at(0)), u32(p.at(1)), p.at(2).toString(), p.at(3).toBool()); });

  // The source worksheet is the last argument and an object, so it goes through ObjectArg. The
  // four numbers keep the order source row, source column, target row, target column.
  method<W>(T, "procedure CopyCell(AFromRow, AFromCol, AToRow, AToCol: Cardinal; AFromWorksheet: TsWorksheet)",
            [](W* s, Variant& p) {
              s->CopyCell(u32(p.at(0)), u32(p.at(1)), u32(p.at(2)), u32(p.at(3)), ObjectArg<TsWorksheet>(p.at(4)));
            });
  // Source and target are passed differently: the source as a cell pointer made from arguments 0
  // and 1, the target as the bare row and column from 2 and 3.
  method<W>(T, "procedure CopyFormat(AFromRow, AFromCol, AToRow, AToCol: Cardinal)",
            [](W* s, Variant& p) { s->CopyFormat(foundOrCreated(s, p), u32(p.at(2)), u32(p.at(3))); });
  // Cardinal results go through u32Result so that a value with its top bit set does not turn
  // negative in the script.
  method<W>(T, "function GetCellCount: Cardinal", [](W* s, Variant&) { return u32Result(s->GetCellCount()); });
  method<W>(T, "function GetLastColIndex: Cardinal", [](W* s, Variant&) { return u32Result(s->GetLastColIndex()); });
  method<W>(T, "function GetLastRowIndex: Cardinal", [](W* s, Variant&) { return u32Result(s->GetLastRowIndex()); });
  // ofSingle marks the result as single precision, matching the declared return type; passing the
  // float to the ordinary constructor would not state that.
  method<W>(T, "function CalcAutoRowHeight(ARow: Cardinal): Single",
            [](W* s, Variant& p) { return Variant::ofSingle(s->CalcAutoRowHeight(u32(p.at(0)))); });
  method<W>(T, "function GetCellCountInRow(ARow: Cardinal): Cardinal",
            [](W* s, Variant& p) { return u32Result(s->GetCellCountInRow(u32(p.at(0)))); });
  method<W>(T, "function GetCellCountInCol(ACol: Cardinal): Cardinal",
            [](W* s, Variant& p) { return u32Result(s->GetCellCountInCol(u32(p.at(0)))); });
  method<W>(T, "function GetRowHeight(ARow: Cardinal): Single",
            [](W* s, Variant& p) { return Variant::ofSingle(s->GetRowHeight(u32(p.at(0)))); });
  method<W>(T, "function GetColWidth(ACol: Cardinal): Single",
            [](W* s, Variant& p) { return Variant::ofSingle(s->GetColWidth(u32(p.at(0)))); });
  // Here the row or column is argument 0 and the size argument 1, as only one coordinate is
  // involved.
  method<W>(T, "procedure WriteRowHeight(ARow: Cardinal; AHeight: Single)",
            [](W* s, Variant& p) { s->WriteRowHeight(u32(p.at(0)), single(p.at(1))); });
  method<W>(T, "procedure WriteColWidth(ACol: Cardinal; AWidth: Single)",
            [](W* s, Variant& p) { s->WriteColWidth(u32(p.at(0)), single(p.at(1))); });

  method<W>(T, "procedure DeleteCol(ACol: Cardinal)", [](W* s, Variant& p) { s->DeleteCol(u32(p.at(0))); });
  method<W>(T, "procedure DeleteRow(ARow: Cardinal)", [](W* s, Variant& p) { s->DeleteRow(u32(p.at(0))); });
  method<W>(T, "procedure InsertCol(ACol: Cardinal)", [](W* s, Variant& p) { s->InsertCol(u32(p.at(0))); });
  method<W>(T, "procedure InsertRow(ARow: Cardinal)", [](W* s, Variant& p) { s->InsertRow(u32(p.at(0))); });
  method<W>(T, "procedure RemoveAllRows", [](W* s, Variant&) { s->RemoveAllRows(); });
  method<W>(T, "procedure RemoveAllCols", [](W* s, Variant&) { s->RemoveAllCols(); });
  method<W>(T, "procedure RemoveCol(ACol: Cardinal)", [](W* s, Variant& p) { s->RemoveCol(u32(p.at(0))); });
  method<W>(T, "procedure RemoveRow(ARow: Cardinal)", [](W* s, Variant& p) { s->RemoveRow(u32(p.at(0))); });

  method<W>(T, "procedure EraseCell(ARow, ACol: Cardinal)",
            [](W* s, Variant& p) { s->EraseCell(foundOrCreated(s, p)); });
  // Asks through a cell pointer, whereas ReadComment and WriteComment below take the row and
  // column directly; the script-side signature hides this difference.
  method<W>(T, "function HasComment(ARow, ACol: Cardinal): Boolean",
            [](W* s, Variant& p) { return Variant(s->HasComment(foundOrCreated(s, p))); });
  method<W>(T, "function ReadComment(ARow, ACol: Cardinal): String",
            [](W* s, Variant& p) { return Variant(s->ReadComment(u32(p.at(0)), u32(p.at(1)))); });
  method<W>(T, "procedure WriteComment(ARow, ACol: Cardinal; AText: String)",
            [](W* s, Variant& p) { s->WriteComment(u32(p.at(0)), u32(p.at(1)), p.at(2).toString()); });
  method<W>(T, "function HasHyperlink(ARow, ACol: Cardinal): Boolean",
            [](W* s, Variant& p) { return Variant(s->HasHyperlink(foundOrCreated(s, p))); });
  method<W>(
      T, "procedure WriteHyperlink(ARow, ACol: Cardinal; ATarget: String; ATooltip: String = '')",
      [](W* s, Variant& p) { s->WriteHyperlink(u32(p.at(0)), u32(p.at(1)), p.at(2).toString(), p.at(3).toString()); });
  // Only the Target field of the hyperlink is returned. A tooltip given to WriteHyperlink cannot
  // be read back through this function.
  method<W>(T, "function ReadHyperlink(ARow, ACol: Cardinal): string",
            [](W* s, Variant& p) { return Variant(s->ReadHyperlink(foundOrCreated(s, p)).Target); });
  method<W>(T, "procedure RemoveHyperlink(ARow, ACol: Cardinal)",
            [](W* s, Variant& p) { s->RemoveHyperlink(foundOrCreated(s, p)); });
  method<W>(T, "procedure MergeCells(ARow1, ACol1, ARow2, ACol2: Cardinal)",
            [](W* s, Variant& p) { s->MergeCells(u32(p.at(0)), u32(p.at(1)), u32(p.at(2)), u32(p.at(3))); });
  // Wraps the MergeCells overload that takes the range as one string. It needs a script name of
  // its own because MergeCells is already declared with four numbers.
  method<W>(T, "procedure MergeCellsRange(ARange: String)",
            [](W* s, Variant& p) { s->MergeCells(p.at(0).toString()); });
  method<W>(T, "function IsMerged(ARow, Acol: Cardinal): Boolean",
            [](W* s, Variant& p) { return Variant(s->IsMerged(foundOrCreated(s, p))); });
  method<W>(T, "function FindMergedRange(ARow, Acol: Cardinal; out ARow1, ACol1, ARow2, ACol2: Cardinal): Boolean",
            [](W* s, Variant& p) {
              std::uint32_t r1, c1, r2, c2;
              const bool found = s->FindMergedRange(foundOrCreated(s, p), r1, c1, r2, c2);
              p.put(2, u32Result(r1));
              p.put(3, u32Result(c1));
              p.put(4, u32Result(r2));
              p.put(5, u32Result(c2));
              return Variant(found);
            });

  property<W>(
      T, "Workbook", "TsWorkbook", [](W* s) { return ObjectResult(s->Workbook()); }, nullptr);
  // The multiplication is set intersection: only members 0 to 6 pass the mask 0x7F, so a bitmap of
  // 0x81 is stored as 0x01. The getter applies no mask and returns the options as they stand. An
  // option added to the enumeration beyond member 6 would be dropped on writing until the mask is
  // widened.
  property<W>(
      T, "Options", "TsSheetOptions", [](W* s) { return setResult(s->Options); },
      [](W* s, const Variant& v) { s->Options = setArg<TsSheetOption>(v) * TsSheetOptions::FromOrdinal(0x7F); });
  property<W>(
      T, "LeftPaneWidth", "Integer", [](W* s) { return Variant(s->LeftPaneWidth); },
      [](W* s, const Variant& v) { s->LeftPaneWidth = int(v.toInt64()); });
  property<W>(
      T, "TopPaneHeight", "Integer", [](W* s) { return Variant(s->TopPaneHeight); },
      [](W* s, const Variant& v) { s->TopPaneHeight = int(v.toInt64()); });
  // The defaults are kept in characters and lines; scripts see both in characters.
  property<W>(
      T, "DefaultColWidth", "Single", [](W* s) { return Variant::ofSingle(s->DefaultColWidth); },
      [](W* s, const Variant& v) { s->DefaultColWidth = single(v); });
  // Reading multiplies by LineInChars and writing divides by it, so the two cancel out. With a
  // factor of 2, a stored height of 1.5 reads as 3, and assigning 3 stores 1.5 again. The factor
  // must not be zero. DefaultColWidth above needs no factor because it is kept in characters
  // already.
  property<W>(
      T, "DefaultRowHeight", "Single", [](W* s) { return Variant::ofSingle(s->DefaultRowHeight * s->LineInChars()); },
      [](W* s, const Variant& v) { s->DefaultRowHeight = single(v) / s->LineInChars(); });
  // The active cell is read-only here: both coordinates are registered with nullptr in place of a
  // setter.
  property<W>(
      T, "ActiveCellCol", "Cardinal", [](W* s) { return u32Result(s->ActiveCellCol()); }, nullptr);
  property<W>(
      T, "ActiveCellRow", "Cardinal", [](W* s) { return u32Result(s->ActiveCellRow()); }, nullptr);
  // Orientation, the margins and the fit-to-pages counts live in the nested PageLayout, but
  // scripts see them as direct properties of the worksheet.
  property<W>(
      T, "Orientation", "TsPageOrientation", [](W* s) { return Variant(int(s->PageLayout.Orientation)); },
      [](W* s, const Variant& v) { s->PageLayout.Orientation = TsPageOrientation(v.toInt64()); });
  // The six margins differ only in name and field, so a table of member pointers replaces six
  // near-identical registrations. A further double field of TsPageLayout needs just another row.
  const struct {
    const char* Name;
    double TsPageLayout::*Field;
  } margins[] = {{"LeftMargin", &TsPageLayout::LeftMargin},     {"RightMargin", &TsPageLayout::RightMargin},
                 {"TopMargin", &TsPageLayout::TopMargin},       {"BottomMargin", &TsPageLayout::BottomMargin},
                 {"HeaderMargin", &TsPageLayout::HeaderMargin}, {"FooterMargin", &TsPageLayout::FooterMargin}};
  for (const auto& m : margins) {
    // The member pointer is copied out so that the closures hold it by value. Capturing m by
    // reference would leave them pointing into the local margins array, which is gone once this
    // function returns.
    const auto field = m.Field;
    T->AddProperty(
        m.Name, "Double", [field](TObject* i) { return Variant(As<W>(i)->PageLayout.*field); },
        [field](TObject* i, const Variant& v) { As<W>(i)->PageLayout.*field = v.toDouble(); });
  }
  // These two go through accessor methods of PageLayout, unlike the margins, which are assigned to
  // the field directly; any work done in the setters therefore has to be kept in the path.
  property<W>(
      T, "FitWidthToPages", "Integer", [](W* s) { return Variant(s->PageLayout.FitWidthToPages()); },
      [](W* s, const Variant& v) { s->PageLayout.SetFitWidthToPages(int(v.toInt64())); });
  property<W>(
      T, "FitHeightToPages", "Integer", [](W* s) { return Variant(s->PageLayout.FitHeightToPages()); },
      [](W* s, const Variant& v) { s->PageLayout.SetFitHeightToPages(int(v.toInt64())); });
}

// ---- TsWorkbook ----

TsSpreadsheetFormat formatArg(const Variant& AValue) {
  // The value stays 64 bits wide until it has been checked, because casting first could wrap a
  // large number such as 4294967296 into the valid range.
  const std::int64_t f = AValue.toInt64();
  // Both bounds are inclusive. In the workbook methods this runs while the arguments are being
  // evaluated, so an unknown format raises EFPSpreadsheet before any reading or writing starts;
  // the message ends with the rejected number.
  if (f < sfExcel2 || f > sfUser) throw EFPSpreadsheet("Неизвестный формат файла " + std::to_string(f));
  return TsSpreadsheetFormat(f);
}

// The methods that name a TsSpreadsheetFormat pass it through formatArg. AOverwriteExisting
// defaults to False here but to true in the workbook source and the grid, so the same short call
// behaves differently depending on the object it is made on.
void importWorkbookMembers(TVpType* T) {
  using B = TsWorkbook;
  constructor<TsWorkbook>(T);
  method<B>(T, "procedure ReadFromFileFormat(AFileName: string; AFormat: TsSpreadsheetFormat)",
            [](B* b, Variant& p) { b->ReadFromFileFormat(p.at(0).toString(), formatArg(p.at(1))); });
  // No format is passed, so choosing one is left to the workbook; ReadFromFileFormat is for
  // scripts that want to fix it themselves.
  method<B>(T, "procedure ReadFromFile(AFileName: string)",
            [](B* b, Variant& p) { b->ReadFromFile(p.at(0).toString()); });
  // A stream carries no file name, and the stream methods have no form without a format: the
  // script must name one.
  method<B>(T, "procedure ReadFromStream(AStream: TStream; AFormat: TsSpreadsheetFormat)",
            [](B* b, Variant& p) { b->ReadFromStream(ObjectArg<TStream>(p.at(0)), formatArg(p.at(1))); });
  method<B>(T,
            "procedure WriteToFileFormat(const AFileName: string; const AFormat: TsSpreadsheetFormat; const "
            "AOverwriteExisting: Boolean = False)",
            [](B* b, Variant& p) { b->WriteToFileFormat(p.at(0).toString(), formatArg(p.at(1)), p.at(2).toBool()); });
  method<B>(T, "procedure WriteToFile(const AFileName: String; const AOverwriteExisting: Boolean = False)",
            [](B* b, Variant& p) { b->WriteToFile(p.at(0).toString(), p.at(1).toBool()); });
  method<B>(T, "procedure WriteToStream(AStream: TStream; AFormat: TsSpreadsheetFormat)",
            [](B* b, Variant& p) { b->WriteToStream(ObjectArg<TStream>(p.at(0)), formatArg(p.at(1))); });
  // The second C++ argument is fixed to false and is not offered to scripts. The new sheet is
  // returned as an object, so a script can go on to fill it without looking it up by name.
  method<B>(T, "function AddWorksheet(AName: string): TsWorksheet",
            [](B* b, Variant& p) { return ObjectResult(b->AddWorksheet(p.at(0).toString(), false)); });
  method<B>(T, "function GetFirstWorksheet: TsWorksheet",
            [](B* b, Variant&) { return ObjectResult(b->GetFirstWorksheet()); });
  method<B>(T, "function  GetLastWorksheet: TsWorksheet",
            [](B* b, Variant&) { return ObjectResult(b->GetLastWorksheet()); });
  // Takes the current sheet as an object, so a script can start from GetFirstWorksheet and step on
  // from there; GetWorksheetByIndex with GetWorksheetCount is the numeric way.
  method<B>(T, "function  GetNextWorksheet(AWorksheet: TsWorksheet): TsWorksheet;",
            [](B* b, Variant& p) { return ObjectResult(b->GetNextWorksheet(ObjectArg<TsWorksheet>(p.at(0)))); });
  method<B>(T, "function GetWorksheetByIndex(AIndex: Cardinal): TsWorksheet",
            [](B* b, Variant& p) { return ObjectResult(b->GetWorksheetByIndex(u32(p.at(0)))); });
  method<B>(T, "function GetWorksheetByName(AName: String): TsWorksheet",
            [](B* b, Variant& p) { return ObjectResult(b->GetWorksheetByName(p.at(0).toString())); });
  method<B>(T, "function GetWorksheetCount: Cardinal",
            [](B* b, Variant&) { return Variant(std::int32_t(b->GetWorksheetCount())); });
  method<B>(T, "procedure RemoveAllWorksheets", [](B* b, Variant&) { b->RemoveAllWorksheets(); });
  method<B>(T,
            "function AddFont(const AFontName: String; ASize: Single; AStyle: TsFontStyles; AColor: TsColor): Integer",
            [](B* b, Variant& p) {
              return Variant(b->AddFont(p.at(0).toString(), single(p.at(1)), setArg<TsFontStyle>(p.at(2)),
                                        u32(p.at(3)), fpNormal));
            });
  // Takes the same four arguments in the same order as AddFont and also fixes the position at
  // fpNormal, so a script can search with the very values it would add.
  method<B>(T,
            "function FindFont(const AFontName: String; ASize: Single; AStyle: TsFontStyles; AColor: TsColor): "
            "Integer",
            [](B* b, Variant& p) {
              return Variant(b->FindFont(p.at(0).toString(), single(p.at(1)), setArg<TsFontStyle>(p.at(2)),
                                         u32(p.at(3)), fpNormal));
            });
  method<B>(T, "function GetFontCount: Integer", [](B* b, Variant&) { return Variant(b->GetFontCount()); });
  method<B>(T, "procedure InitFonts", [](B* b, Variant&) { b->InitFonts(); });
  method<B>(T, "procedure RemoveAllFonts", [](B* b, Variant&) { b->RemoveAllFonts(); });
  method<B>(T, "procedure SetDefaultFont(const AFontName: String; ASize: Single)",
            [](B* b, Variant& p) { b->SetDefaultFont(p.at(0).toString(), single(p.at(1))); });
}

// ---- TsWorkbookSource ----

void importWorkbookSourceMembers(TVpType* T) {
  using S = TsWorkbookSource;
  // Unlike the worksheet, workbook and palette imports, this one registers no "constructor
  // Create", so the members below serve a source object obtained in some other way.
  method<S>(T, "procedure CreateNewWorkbook", [](S* s, Variant&) { s->CreateNewWorkbook(); });
  // The format is a plain integer identifier here and does not pass through formatArg, because the
  // default sfidUnknown is -1 and must get through. The sheet index has -1 as its default as well.
  method<S>(T,
            "procedure LoadFromSpreadsheetFile(AFileName: string; AFormatID: TsSpreadFormatID = sfidUnknown; "
            "AWorksheetIndex: Integer = -1)",
            [](S* s, Variant& p) {
              s->LoadFromSpreadsheetFile(p.at(0).toString(), int(p.at(1).toInt64()), int(p.at(2).toInt64()));
            });
  method<S>(T, "procedure SaveToSpreadsheetFile(AFileName: string; AOverwriteExisting: Boolean = true)",
            [](S* s, Variant& p) { s->SaveToSpreadsheetFile(p.at(0).toString(), p.at(1).toBool()); });
  method<S>(T, "procedure LoadFromWorkbook(AWorkbook: TsWorkbook; AWorksheetIndex: Integer = -1)",
            [](S* s, Variant& p) { s->LoadFromWorkbook(ObjectArg<TsWorkbook>(p.at(0)), int(p.at(1).toInt64())); });
  // The workbook and worksheet can be read but not assigned; a script changes them through
  // CreateNewWorkbook or the two Load methods.
  property<S>(
      T, "Workbook", "TsWorkbook", [](S* s) { return ObjectResult(s->Workbook()); }, nullptr);
  property<S>(
      T, "Worksheet", "TsWorksheet", [](S* s) { return ObjectResult(s->Worksheet()); }, nullptr);
}

// ---- TsPalette ----

void importPaletteMembers(TVpType* T) {
  using P = TsPalette;
  // Colours cross the boundary as unsigned 32-bit values through u32, while palette indices are
  // signed ints, which lets the limit of -1 in the Find functions arrive intact.
  constructor<TsPalette>(T);
  method<P>(T, "procedure AddExcelColors", [](P* s, Variant&) { s->AddExcelColors(); });
  method<P>(T, "function AddColor(AColor: TsColor; ABigEndian: Boolean = false): Integer",
            [](P* s, Variant& p) { return Variant(s->AddColor(u32(p.at(0)), p.at(1).toBool())); });
  method<P>(T, "function AddUniqueColor(AColor: TsColor; ABigEndian: Boolean = false): Integer",
            [](P* s, Variant& p) { return Variant(s->AddUniqueColor(u32(p.at(0)), p.at(1).toBool())); });
  method<P>(T, "procedure Clear", [](P* s, Variant&) { s->Clear(); });
  method<P>(T, "procedure CollectFromWorkbook(AWorkbook: TsWorkbook)",
            [](P* s, Variant& p) { s->CollectFromWorkbook(ObjectArg<TsWorkbook>(p.at(0))); });
  // The arguments have different kinds, index first and workbook second, so the converters follow
  // that order: toInt64 for 0, ObjectArg for 1.
  method<P>(T, "function ColorUsedInWorkbook(APaletteIndex: Integer; AWorkbook: TsWorkbook): Boolean",
            [](P* s, Variant& p) {
              return Variant(s->ColorUsedInWorkbook(int(p.at(0).toInt64()), ObjectArg<TsWorkbook>(p.at(1))));
            });
  method<P>(T, "function FindClosestColorIndex(AColor: TsColor; AMaxPaletteCount: Integer = -1): Integer",
            [](P* s, Variant& p) { return Variant(s->FindClosestColorIndex(u32(p.at(0)), int(p.at(1).toInt64()))); });
  method<P>(T, "function FindColor(AColor: TsColor; AMaxPaletteCount: Integer = -1): Integer",
            [](P* s, Variant& p) { return Variant(s->FindColor(u32(p.at(0)), int(p.at(1).toInt64()))); });
  method<P>(T, "function Count: Integer", [](P* s, Variant&) { return Variant(s->Count()); });
  method<P>(T, "procedure Trim(AMaxSize: Integer)", [](P* s, Variant& p) { s->Trim(int(p.at(0).toInt64())); });
  // For an indexed property the setter finds the assigned value directly after the indices. With
  // one index the colour is therefore p.at(1), while the getter reads only p.at(0).
  T->AddIndexedProperty(
      "Colors", "TsColor", "Integer",
      [](TObject* i, const Variant& p) { return u32Result(As<P>(i)->Colors(int(p.at(0).toInt64()))); },
      [](TObject* i, const Variant& p) {
        As<P>(i)->SetColors(int(p.at(0).toInt64()), u32(p.at(1)));
        return Variant();
      });
}


// ---- TsWorksheetGrid ----

int i32(const Variant& AValue) { return int(AValue.toInt64()); }

// An indexed property over one cell (column, row) and over a rectangle
// (left, top, right, bottom): Get and Set work on one cell, the range form
// compares every cell and answers NoCommon at the first difference.
template <class V, class Get, class Set, class ToVariant, class FromVariant>
void cellProperties(TVpType* T, const char* AName, const char* ARangeName, const char* AType, Get AGet, Set ASet,
                    V ANoCommon, ToVariant AOut, FromVariant AIn) {
  using G = TsWorksheetGrid;
  // The accessors and converters are captured by value since the registered closures outlive this
  // call. AGet and ASet are called with the grid first, then column and row, which is the shape
  // std::mem_fn gives to a member function.
  T->AddIndexedProperty(
      AName, AType, "Integer, Integer",
      [=](TObject* i, const Variant& p) { return AOut(AGet(As<G>(i), i32(p.at(0)), i32(p.at(1)))); },
      [=](TObject* i, const Variant& p) {
        // Two indices come first, so the new value is argument 2; in the range form, with four
        // indices, it is argument 4.
        ASet(As<G>(i), i32(p.at(0)), i32(p.at(1)), AIn(p.at(2)));
        return Variant();
      });
  // Passing nullptr for the range name registers the one-cell form alone, as CellComment,
  // NumberFormat and Hyperlink do. ANoCommon then has no effect, because only the range getter
  // uses it.
  if (!ARangeName) return;
  T->AddIndexedProperty(
      ARangeName, AType, "Integer, Integer, Integer, Integer",
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        // Example: a 2 by 2 range with three equal cells and one different yields ANoCommon. Where
        // that value is also a legal one, such as false for Wordwraps, a mixed range reads the
        // same as a uniform range with that value. The inner lambda captures by reference and is
        // meant to be used only during this call.
        return AOut(g->RangeValue(
            i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), [&](int c, int r) { return AGet(g, c, r); },
            ANoCommon));
      },
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        // Converted once before the loop: a value that cannot be converted fails before any cell
        // is changed, and the cells all receive the same value.
        const V value = AIn(p.at(4));
        g->SetRange(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)),
                    [&](int c, int r) { ASet(g, c, r, value); });
        return Variant();
      });
}

// Builds the AIn converter for enumerations: the Variant's integer is cast as the ordinal, with no
// range test like the one in formatArg.
template <class E>
auto enumIn() {
  return [](const Variant& v) { return E(v.toInt64()); };
}
// The matching AOut converter; together they let an enumeration property be registered without
// writing two lambdas for each type.
template <class E>
auto enumOut() {
  return [](E v) { return Variant(int(v)); };
}

// One field of a border's style, over one cell and over a rectangle; the
// other field stays (for a rectangle: becomes the range's common value).
template <class V, class Field, class ToVariant, class FromVariant>
void borderFieldProperties(TVpType* T, const char* AName, const char* ARangeName, const char* AType, Field AField,
                           ToVariant AOut, FromVariant AIn) {
  using G = TsWorksheetGrid;
  // AField is a pointer to a member of TsCellBorderStyle, so the same code serves both LineStyle
  // and Color. The third index selects the border, which moves the assigned value to argument 3.
  T->AddIndexedProperty(
      AName, AType, "Integer, Integer, TsCellBorder",
      [=](TObject* i, const Variant& p) {
        const TsCellBorderStyle style =
            As<G>(i)->CellBorderStyle(i32(p.at(0)), i32(p.at(1)), TsCellBorder(p.at(2).toInt64()));
        return AOut(style.*AField);
      },
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        const TsCellBorder border = TsCellBorder(p.at(2).toInt64());
        // The grid takes a border style only as a whole, so the current one is read, one field
        // replaced and the result written back. Starting from a fresh style would reset the colour
        // whenever a script sets the line style, and the reverse.
        TsCellBorderStyle style = g->CellBorderStyle(i32(p.at(0)), i32(p.at(1)), border);
        style.*AField = AIn(p.at(3));
        g->SetCellBorderStyle(i32(p.at(0)), i32(p.at(1)), border, style);
        return Variant();
      });
  // Five indices here, four for the rectangle and one for the border, so the assigned value is
  // argument 5.
  T->AddIndexedProperty(
      ARangeName, AType, "Integer, Integer, Integer, Integer, TsCellBorder",
      [=](TObject* i, const Variant& p) {
        const TsCellBorderStyle style = As<G>(i)->CellBorderStyles(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)),
                                                                   i32(p.at(3)), TsCellBorder(p.at(4).toInt64()));
        return AOut(style.*AField);
      },
      [=](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        const TsCellBorder border = TsCellBorder(p.at(4).toInt64());
        // One style is read for the whole rectangle and then written to all of it. If the border
        // colours differ from cell to cell, setting CellLineStyles also evens out the colours.
        TsCellBorderStyle style = g->CellBorderStyles(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), border);
        style.*AField = AIn(p.at(5));
        g->SetCellBorderStyles(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), border, style);
        return Variant();
      });
}

// Shows exactly ABorders on the cells (one cell or a rectangle) and gives
// those borders the line style AStyle, keeping their colours; one update
// bracket, closed also when a step fails.
void setBorderLines(TsWorksheetGrid* G, int ALeft, int ATop, int ARight, int ABottom, TsCellBorders ABorders,
                    TsLineStyle AStyle, bool ARange) {
  // Stands outside the try block on purpose: if opening the bracket fails, the handler must not
  // close one that was not opened.
  G->BeginUpdate();
  try {
    if (ARange) {
      // The set replaces the borders a cell had, it does not add to them. An empty ABorders thus
      // removes the borders, and the loop below then has nothing to style.
      G->SetRange(ALeft, ATop, ARight, ABottom, [&](int c, int r) { G->SetCellBorder(c, r, ABorders); });
    } else {
      G->SetCellBorder(ALeft, ATop, ABorders);
    }
    // Goes through the six borders and styles just those requested. With north and south given,
    // two passes do work and the other four are skipped, so the stored styles of borders that are
    // now hidden stay as they were.
    for (TsCellBorder b : {cbNorth, cbWest, cbEast, cbSouth, cbDiagUp, cbDiagDown}) {
      if (!ABorders.Contains(b)) continue;
      if (ARange) {
        // The range and one-cell branches do the same read, change and write, but the range read
        // gives a common style, so colours that differ within the rectangle end up as one.
        TsCellBorderStyle style = G->CellBorderStyles(ALeft, ATop, ARight, ABottom, b);
        style.LineStyle = AStyle;
        G->SetCellBorderStyles(ALeft, ATop, ARight, ABottom, b, style);
      } else {
        TsCellBorderStyle style = G->CellBorderStyle(ALeft, ATop, b);
        style.LineStyle = AStyle;
        G->SetCellBorderStyle(ALeft, ATop, b, style);
      }
    }
  } catch (...) {
    // The bracket is closed before the exception travels on, so the grid is not left in its update
    // state. Cells changed before the failure keep their new borders; nothing is rolled back.
    G->EndUpdate(true);
    throw;
  }
  // Kept after the try block so that an exception from this call does not reach the handler and
  // close the bracket a second time.
  G->EndUpdate(true);
}

// Grid coordinates are signed and given column first, then row, the opposite of TsWorksheet. No
// constructor is registered here either. Members that show the sheet's data use grid positions,
// which GetGridCol, GetGridRow and their counterparts translate to and from worksheet indices.
void importWorksheetGridMembers(TVpType* T) {
  using G = TsWorksheetGrid;
  method<G>(T, "procedure AutoColWidth(ACol: Integer)", [](G* g, Variant& p) { g->AutoColWidth(i32(p.at(0))); });
  method<G>(T, "procedure AutoRowHeight(ARow: Integer)", [](G* g, Variant& p) { g->AutoRowHeight(i32(p.at(0))); });
  method<G>(T, "procedure BeginUpdate", [](G* g, Variant&) { g->BeginUpdate(); });
  method<G>(T, "procedure Clear", [](G* g, Variant&) { g->Clear(); });
  // Belongs to a preceding BeginUpdate. A script that may fail in between should close the bracket
  // in a finally block, as setBorderLines does in C++ with its handler.
  method<G>(T, "procedure EndUpdate(ARefresh: Boolean = true)",
            [](G* g, Variant& p) { g->EndUpdate(p.at(0).toBool()); });
  method<G>(T, "function GetGridCol(ASheetCol: Cardinal): Integer",
            [](G* g, Variant& p) { return Variant(g->GetGridCol(u32(p.at(0)))); });
  method<G>(T, "function GetGridRow(ASheetRow: Cardinal): Integer",
            [](G* g, Variant& p) { return Variant(g->GetGridRow(u32(p.at(0)))); });
  method<G>(T, "procedure GetSheets(const ASheets: TStrings)",
            [](G* g, Variant& p) { g->GetSheets(ObjectArg<TStrings>(p.at(0))); });
  // The types show the direction: grid positions are Integer and read with i32, worksheet
  // positions are Cardinal and returned with u32Result. GetGridCol and GetGridRow use the opposite
  // pair.
  method<G>(T, "function GetWorksheetCol(AGridCol: Integer): Cardinal",
            [](G* g, Variant& p) { return u32Result(g->GetWorksheetCol(i32(p.at(0)))); });
  method<G>(T, "function GetWorksheetRow(AGridRow: Integer): Cardinal",
            [](G* g, Variant& p) { return u32Result(g->GetWorksheetRow(i32(p.at(0)))); });
  method<G>(T, "procedure InsertCol(AGridCol: Integer)", [](G* g, Variant& p) { g->InsertCol(i32(p.at(0))); });
  method<G>(T, "procedure InsertRow(AGridRow: Integer)", [](G* g, Variant& p) { g->InsertRow(i32(p.at(0))); });
  method<G>(T, "procedure DeleteCol(AGridCol: Integer)", [](G* g, Variant& p) { g->DeleteCol(i32(p.at(0))); });
  method<G>(T, "procedure DeleteRow(AGridRow: Integer)", [](G* g, Variant& p) { g->DeleteRow(i32(p.at(0))); });
  method<G>(T, "procedure EditingDone", [](G* g, Variant&) { g->EditingDone(); });
  // Format and sheet index both have to be read as signed values, since -1 is the default of each;
  // u32 would turn it into 4294967295.
  method<G>(T,
            "procedure LoadFromSpreadsheetFile(AFileName: string; AFormatID: TsSpreadFormatID = sfidUnknown; "
            "AWorksheetIndex: Integer = -1)",
            [](G* g, Variant& p) { g->LoadFromSpreadsheetFile(p.at(0).toString(), i32(p.at(1)), i32(p.at(2))); });
  method<G>(T, "procedure LoadFromWorkbook(AWorkbook: TsWorkbook; AWorksheetIndex: Integer = -1)",
            [](G* g, Variant& p) { g->LoadFromWorkbook(ObjectArg<TsWorkbook>(p.at(0)), i32(p.at(1))); });
  method<G>(T, "procedure NewWorkbook(AColCount, ARowCount: Integer)",
            [](G* g, Variant& p) { g->NewWorkbook(i32(p.at(0)), i32(p.at(1))); });
  method<G>(T, "procedure SaveToSpreadsheetFile(AFileName: string; AOverwriteExisting: Boolean = true)",
            [](G* g, Variant& p) { g->SaveToSpreadsheetFile(p.at(0).toString(), p.at(1).toBool()); });
  method<G>(T, "procedure SelectSheetByIndex(AIndex: Integer)",
            [](G* g, Variant& p) { g->SelectSheetByIndex(i32(p.at(0))); });
  // The rectangle is left, top, right, bottom, so columns are at indices 0 and 2 and rows at 1 and
  // 3. TsWorksheet.MergeCells takes row, column, row, column instead.
  method<G>(T, "procedure MergeCells(ALeft, ATop, ARight, ABottom: Integer)",
            [](G* g, Variant& p) { g->MergeCells(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3))); });
  method<G>(T, "procedure UnmergeCells(ACol, ARow: Integer)",
            [](G* g, Variant& p) { g->UnmergeCells(i32(p.at(0)), i32(p.at(1))); });
  method<G>(T, "procedure UpdateColWidth(ACol: Integer)", [](G* g, Variant& p) { g->UpdateColWidth(i32(p.at(0))); });
  method<G>(T, "procedure UpdateRowHeight(ARow: Integer; AEnforceCalcRowHeight: Boolean = false)",
            [](G* g, Variant& p) { g->UpdateRowHeight(i32(p.at(0)), p.at(1).toBool()); });
  method<G>(T, "procedure UpdateColWidths(AStartIndex: Integer = 0)",
            [](G* g, Variant& p) { g->UpdateColWidths(i32(p.at(0))); });
  // The default start is -1 here but 0 in UpdateColWidths, so the two are not interchangeable in a
  // shared call.
  method<G>(T, "procedure UpdateRowHeights(AStartRow: Integer = -1; AEnforceCalcRowHeight: Boolean = false)",
            [](G* g, Variant& p) { g->UpdateRowHeights(i32(p.at(0)), p.at(1).toBool()); });
  // The parameter order is mirrored in the two conversions: the source font comes first and the
  // font to be filled second. ObjectArg is given the matching class for each position.
  method<G>(T, "procedure Convert_sFont_to_Font(sFont: TsFont; AFont: TFont)",
            [](G* g, Variant& p) { g->Convert_sFont_to_Font(ObjectArg<TsFont>(p.at(0)), ObjectArg<TFont>(p.at(1))); });
  method<G>(T, "procedure Convert_Font_to_sFont(AFont: TFont; sFont: TsFont)",
            [](G* g, Variant& p) { g->Convert_Font_to_sFont(ObjectArg<TFont>(p.at(0)), ObjectArg<TsFont>(p.at(1))); });
  method<G>(T, "procedure RemoveWorkbookSource", [](G* g, Variant&) { g->RemoveWorkbookSource(); });
  // Passes the cell as both corners, so column 2, row 3 becomes 2, 3, 2, 3. The final false
  // selects the one-cell calls, which look only at left and top.
  method<G>(T, "procedure SetBorderLine(ACol, ARow: Integer; ABorders: TsCellBorders; AStyle: TsLineStyle)",
            [](G* g, Variant& p) {
              setBorderLines(g, i32(p.at(0)), i32(p.at(1)), i32(p.at(0)), i32(p.at(1)), setArg<TsCellBorder>(p.at(2)),
                             TsLineStyle(p.at(3).toInt64()), false);
            });
  // The final true keeps the range calls even when the rectangle is a single cell.
  method<G>(T,
            "procedure SetBorderLines(SelectionLeft, SelectionTop, SelectionRight, SelectionBottom: Integer; "
            "ABorders: TsCellBorders; AStyle: TsLineStyle)",
            [](G* g, Variant& p) {
              setBorderLines(g, i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)), setArg<TsCellBorder>(p.at(4)),
                             TsLineStyle(p.at(5).toInt64()), true);
            });

  property<G>(
      T, "Worksheet", "TsWorksheet", [](G* g) { return ObjectResult(g->Worksheet()); }, nullptr);
  property<G>(
      T, "Workbook", "TsWorkbook", [](G* g) { return ObjectResult(g->Workbook()); }, nullptr);
  property<G>(
      T, "HeaderCount", "Integer", [](G* g) { return Variant(g->HeaderCount()); }, nullptr);
  // Writable, unlike the worksheet's ActiveCellRow and ActiveCellCol; assigning goes through
  // SetRow and SetCol with grid positions.
  property<G>(
      T, "Row", "Integer", [](G* g) { return Variant(g->Row()); }, [](G* g, const Variant& v) { g->SetRow(i32(v)); });
  property<G>(
      T, "Col", "Integer", [](G* g) { return Variant(g->Col()); }, [](G* g, const Variant& v) { g->SetCol(i32(v)); });

  // Named once because the background, font and border line colours share this pair of converters.
  // They capture nothing, so the copies kept in the closures depend on no local variable.
  auto color = [](TsColor c) { return u32Result(c); };
  auto colorIn = [](const Variant& v) { return u32(v); };
  // A range with mixed colours answers scNotDefined, which scripts can test for by name.
  // std::mem_fn lets the member functions be called with the grid pointer as first argument.
  cellProperties<TsColor>(T, "BackgroundColor", "BackgroundColors", "TsColor", std::mem_fn(&G::BackgroundColor),
                          std::mem_fn(&G::SetBackgroundColor), scNotDefined, color, colorIn);
  // Mixed borders are reported as the empty set, so an empty result from CellBorders means either
  // no borders or no agreement. Only a look at the single cells tells the two apart.
  cellProperties<TsCellBorders>(
      T, "CellBorder", "CellBorders", "TsCellBorders", std::mem_fn(&G::CellBorder), std::mem_fn(&G::SetCellBorder),
      TsCellBorders{}, [](TsCellBorders b) { return setResult(b); },
      [](const Variant& v) { return setArg<TsCellBorder>(v); });
  cellProperties<std::string>(
      T, "CellComment", nullptr, "String", std::mem_fn(&G::CellComment), std::mem_fn(&G::SetCellComment),
      std::string(), [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  // Written out by hand because the value is an object and not a plain value: it needs
  // ObjectResult and ObjectArg with the class.
  T->AddIndexedProperty(
      "CellFont", "TFont", "Integer, Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<G>(i)->CellFont(i32(p.at(0)), i32(p.at(1)))); },
      [](TObject* i, const Variant& p) {
        As<G>(i)->SetCellFont(i32(p.at(0)), i32(p.at(1)), ObjectArg<TFont>(p.at(2)));
        return Variant();
      });
  // The getter uses the grid's own CellFonts and not RangeValue, whose comparison would have to
  // work on TFont pointers. The setter still goes cell by cell through SetRange.
  T->AddIndexedProperty(
      "CellFonts", "TFont", "Integer, Integer, Integer, Integer",
      [](TObject* i, const Variant& p) {
        return ObjectResult(As<G>(i)->CellFonts(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3))));
      },
      [](TObject* i, const Variant& p) {
        G* g = As<G>(i);
        // The object is resolved once, and the same TFont is then passed to SetCellFont for all
        // cells of the rectangle.
        TFont* font = ObjectArg<TFont>(p.at(4));
        g->SetRange(i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3)),
                    [&](int c, int r) { g->SetCellFont(c, r, font); });
        return Variant();
      });
  cellProperties<TsColor>(T, "CellFontColor", "CellFontColors", "TsColor", std::mem_fn(&G::CellFontColor),
                          std::mem_fn(&G::SetCellFontColor), scNotDefined, color, colorIn);
  cellProperties<std::string>(
      T, "CellFontName", "CellFontNames", "String", std::mem_fn(&G::CellFontName), std::mem_fn(&G::SetCellFontName),
      std::string(), [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  // As with CellBorders, disagreement is reported as the empty set, which also stands for text
  // without any style.
  cellProperties<TsFontStyles>(
      T, "CellFontStyle", "CellFontStyles", "TsFontStyles", std::mem_fn(&G::CellFontStyle),
      std::mem_fn(&G::SetCellFontStyle), TsFontStyles{}, [](TsFontStyles s) { return setResult(s); },
      [](const Variant& v) { return setArg<TsFontStyle>(v); });
  // -1 marks a range with differing sizes. It lies outside the possible font sizes, so the answer
  // is unambiguous, unlike the empty set used for styles.
  cellProperties<float>(
      T, "CellFontSize", "CellFontSizes", "Single", std::mem_fn(&G::CellFontSize), std::mem_fn(&G::SetCellFontSize),
      -1.0f, [](float f) { return Variant::ofSingle(f); }, [](const Variant& v) { return single(v); });
  // Mixed alignments answer haDefault, the same as cells that are uniformly at the default;
  // VertAlignments does likewise with vaDefault.
  cellProperties<TsHorAlignment>(T, "HorAlignment", "HorAlignments", "TsHorAlignment", std::mem_fn(&G::HorAlignment),
                                 std::mem_fn(&G::SetHorAlignment), haDefault, enumOut<TsHorAlignment>(),
                                 enumIn<TsHorAlignment>());
  // The one cell property whose value stays a Variant in both directions, with no converter, so
  // the kind of value a script assigns reaches SetCells and can be told apart there.
  T->AddIndexedProperty(
      "Cells", "Variant", "Integer, Integer",
      [](TObject* i, const Variant& p) { return As<G>(i)->Cells(i32(p.at(0)), i32(p.at(1))); },
      [](TObject* i, const Variant& p) {
        As<G>(i)->SetCells(i32(p.at(0)), i32(p.at(1)), p.at(2));
        return Variant();
      });
  cellProperties<std::string>(
      T, "NumberFormat", nullptr, "String", std::mem_fn(&G::NumberFormat), std::mem_fn(&G::SetNumberFormat),
      std::string(), [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  cellProperties<std::string>(
      T, "Hyperlink", nullptr, "String", std::mem_fn(&G::Hyperlink), std::mem_fn(&G::SetHyperlink), std::string(),
      [](const std::string& s) { return Variant(s); }, [](const Variant& v) { return v.toString(); });
  // A mixed range answers trHorizontal, so that result does not prove that the whole rectangle is
  // horizontal.
  cellProperties<TsTextRotation>(T, "TextRotation", "TextRotations", "TsTextRotation", std::mem_fn(&G::TextRotation),
                                 std::mem_fn(&G::SetTextRotation), trHorizontal, enumOut<TsTextRotation>(),
                                 enumIn<TsTextRotation>());
  cellProperties<TsVertAlignment>(T, "VertAlignment", "VertAlignments", "TsVertAlignment",
                                  std::mem_fn(&G::VertAlignment), std::mem_fn(&G::SetVertAlignment), vaDefault,
                                  enumOut<TsVertAlignment>(), enumIn<TsVertAlignment>());
  cellProperties<bool>(
      T, "Wordwrap", "Wordwraps", "Boolean", std::mem_fn(&G::Wordwrap), std::mem_fn(&G::SetWordwrap), false,
      [](bool b) { return Variant(b); }, [](const Variant& v) { return v.toBool(); });
  // The field pointer alone decides what is registered: LineStyle here with the enumeration
  // converters, Color in the next call with the colour converters shared above.
  borderFieldProperties<TsLineStyle>(T, "CellLineStyle", "CellLineStyles", "TsLineStyle",
                                     &TsCellBorderStyle::LineStyle, enumOut<TsLineStyle>(), enumIn<TsLineStyle>());
  borderFieldProperties<TsColor>(T, "CellLineColor", "CellLineColors", "TsColor", &TsCellBorderStyle::Color, color,
                                 colorIn);

  property<G>(
      T, "ZoomFactor", "Double", [](G* g) { return Variant(g->ZoomFactor()); },
      [](G* g, const Variant& v) { g->SetZoomFactor(v.toDouble()); });
  // Sizes are Integer in the grid, with the column at index 0 and the new width at 1, whereas
  // TsWorksheet handles widths and heights as Single.
  T->AddIndexedProperty(
      "ColWidths", "Integer", "Integer",
      [](TObject* i, const Variant& p) { return Variant(As<G>(i)->ColWidths(i32(p.at(0)))); },
      [](TObject* i, const Variant& p) {
        As<G>(i)->SetColWidths(i32(p.at(0)), i32(p.at(1)));
        return Variant();
      });
  T->AddIndexedProperty(
      "RowHeights", "Integer", "Integer",
      [](TObject* i, const Variant& p) { return Variant(As<G>(i)->RowHeights(i32(p.at(0)))); },
      [](TObject* i, const Variant& p) {
        As<G>(i)->SetRowHeights(i32(p.at(0)), i32(p.at(1)));
        return Variant();
      });
  // Separate from the worksheet property of the same name: this one is an Integer of the grid, so
  // a number read from one should not be assigned to the other.
  property<G>(
      T, "DefaultColWidth", "Integer", [](G* g) { return Variant(g->DefaultColWidth()); },
      [](G* g, const Variant& v) { g->SetDefaultColWidth(i32(v)); });
  property<G>(
      T, "DefaultRowHeight", "Integer", [](G* g) { return Variant(g->DefaultRowHeight()); },
      [](G* g, const Variant& v) { g->SetDefaultRowHeight(i32(v)); });
  // The four selection edges are read-only and queried separately. They are changed together
  // through SetSelection below, so no half-changed rectangle arises from setting one edge at a
  // time.
  property<G>(
      T, "SelectionLeft", "Integer", [](G* g) { return Variant(g->Selection().Left); }, nullptr);
  property<G>(
      T, "SelectionTop", "Integer", [](G* g) { return Variant(g->Selection().Top); }, nullptr);
  property<G>(
      T, "SelectionRight", "Integer", [](G* g) { return Variant(g->Selection().Right); }, nullptr);
  property<G>(
      T, "SelectionBottom", "Integer", [](G* g) { return Variant(g->Selection().Bottom); }, nullptr);
  method<G>(T, "procedure SetSelection(ALeft, ATop, ARight, ABottom: Integer)", [](G* g, Variant& p) {
    // TRect is filled by position in the order left, top, right, bottom, the same order as the
    // declared parameters.
    g->SetSelection(TRect{i32(p.at(0)), i32(p.at(1)), i32(p.at(2)), i32(p.at(3))});
  });
}

void importCellComboboxMembers(TVpType* T) {
  // The colour is a number and the name a string, in this order; it is the only member registered
  // for the combobox here.
  method<TsCellCombobox>(T, "procedure AddColor(AColor: TsColor; AColorName: String)",
                         [](TsCellCombobox* c, Variant& p) { c->AddColor(u32(p.at(0)), p.at(1).toString()); });
}

// A free routine has no object, so the first parameter is unnamed. The signature is the one
// kRoutines expects, which is why no method wrapper is involved.
Variant getColString(TObject*, Variant& p) { return Variant(GetColString(int(p.at(0).toInt64()))); }

// Links each class to the function that registers its members. Entries with nullptr have no
// importer of their own and also set the last field to false; the others leave that field at its
// default. A new import function takes effect only once it is named here.
const TClassEntry kClasses[] = {
    {classOf<TsFont>, "", nullptr, false},
    {classOf<TsPalette>, "", importPaletteMembers},
    {classOf<TsWorksheet>, "", importWorksheetMembers},
    {classOf<TsWorkbook>, "", importWorkbookMembers},
    {classOf<TsWorkbookSource>, "", importWorkbookSourceMembers},
    {classOf<TsWorksheetGrid>, "", importWorksheetGridMembers},
    {classOf<TsWorkbookTabControl>, "", nullptr, false},
    {classOf<TsCellEdit>, "", nullptr, false},
    {classOf<TsCellIndicator>, "", nullptr, false},
    {classOf<TsCellCombobox>, "", importCellComboboxMembers},
    {classOf<TsSpreadsheetInspector>, "", nullptr, false},
};
// For the set types used above, the element enumeration is listed as well as the set, for example
// TsFontStyle and TsFontStyles. A declaration that names a further enumeration of this library
// needs its type information added here.
const TTypeEntry kTypes[] = {{&TI_TCellContentType},  {&TI_TsUsedFormattingField}, {&TI_TsUsedFormattingFields},
                             {&TI_TsNumberFormat},    {&TI_TsTextRotation},        {&TI_TsHorAlignment},
                             {&TI_TsVertAlignment},   {&TI_TsFontStyle},           {&TI_TsFontStyles},
                             {&TI_TsFontPosition},    {&TI_TsCellBorder},          {&TI_TsCellBorders},
                             {&TI_TsLineStyle},       {&TI_TsSheetOption},         {&TI_TsSheetOptions},
                             {&TI_TsPageOrientation}, {&TI_TsSpreadsheetFormat},   {&TI_TsFillStyle}};
// These names are plain integers to a script, so colours and format identifiers can be given as
// numbers; the lambdas do the narrowing to 32 bits.
const TSimpleTypeEntry kSimpleTypes[] = {{"TsColor", btInt}, {"TsColorValue", btInt}, {"TsSpreadFormatID", btInt}};
// scNotDefined and scTransparent each have a single bit set above the low 24, so they cannot be
// equal to a colour that fits in 24 bits such as scWhite. The declarations above name
// scTransparent and sfidUnknown as parameter defaults.
const TIntegerConst kConsts[] = {{"scBlack", 0},
                                 {"scWhite", 0x00FFFFFF},
                                 {"scNotDefined", 0x40000000},
                                 {"scTransparent", 0x20000000},
                                 {"sfidUnknown", -1}};
// The text declares one Integer parameter, which getColString reads as p.at(0).
const TRoutineEntry kRoutines[] = {{"function GetColString(AColIndex: Integer): String", getColString}};
// Designated initializers have to follow the order in which TImportTables declares its fields, so
// a new table must be put in its proper place and not simply appended.
const TImportTables kTables{.Classes = kClasses,
                            .Types = kTypes,
                            .SimpleTypes = kSimpleTypes,
                            .Consts = kConsts,
                            .Routines = kRoutines};

}  // namespace

// The name is spelled exactly as in the VELKO_TABLE_IMPORTER line of the importer header;
// correcting the spelling in one place only would break the match.
VELKO_TABLE_IMPORTER_DEFINE(TSpradSheetImport, kTables)
