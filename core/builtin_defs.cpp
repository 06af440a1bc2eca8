/*
 * Supplies the fixed type names and constant values that a compilation starts with. Both functions
 * return a span over static storage, so a caller owns nothing and may keep the span while the
 * program runs. The types come from a plain array, while the constants are assembled group by
 * group on the first call. Each constant gives its type as text, and that text names an entry of
 * the type table once letter case is ignored, so renaming a type there means changing the
 * constants too.
 */
#include "core/builtin_defs.h"

#include <numbers>
#include <vector>

// Several names share one base type, and the table does not record width or precision: Byte and
// Int64 are both btInt, Single and Currency both btFloat.
std::span<const TBuiltInType> BuiltInTypes() {
  // Static because the returned span only points at the array; a local one would be gone when the
  // function returns.
  static const TBuiltInType kTypes[] = {
      {"Byte", btInt},
      {"SmallInt", btInt},
      {"Integer", btInt},
      {"Int64", btInt},
      {"Word", btInt},
      {"DWord", btInt},
      {"QWORD", btInt},
      {"ShortInt", btInt},
      {"LongInt", btInt},
      {"Boolean", btBool},
      {"WordBool", btBool},
      {"Double", btFloat},
      {"Extended", btFloat},
      {"Char", btChar},
      {"AnsiChar", btChar},
      {"TUTF8Char", btString},
      {"String", btString},
      {"AnsiString", btString},
      {"WideString", btString},
      {"UnicodeString", btString},
      {"TTranslateString", btString},
      {"Variant", btVariant},
      {"Pointer", btPointer},
      {"Array", btArray},
      {"Set", btSet},
      {"TCaption", btString},
      {"TImageIndex", btInt},
      {"TComponentName", btString},
      {"IDispatch", btDisp},
      {"TTabOrder", btInt},
      {"TBorderWidth", btInt},
      {"TDateTime", btFloat},
      {"TDate", btFloat},
      {"Single", btFloat},
      {"Largeint", btInt},
      {"Cardinal", btInt},
      {"Currency", btFloat},
      {"HWND", btInt},
      {"TFileName", btString},
      {"OleVariant", btVariant},
      {"TColor", btInt},
      {"TCursor", btInt},
      {"THandle", btInt},
      {"LongWord", btInt},
      {"TVarType", btInt},
      {"Ordinal", btOrdinal},
      {"Байт", btInt},
      {"МалоеЦелое", btInt},
      {"Целое", btInt},
      {"Целое64", btInt},
      {"Слово", btInt},
      {"ДСлово", btInt},
      {"ЧСлово", btInt},
      {"ДлинноеЦелое", btInt},
      {"Логическое", btBool},
      {"Двойное", btFloat},
      {"Расширенное", btFloat},
      {"Символ", btChar},
      {"Строка", btString},
      {"Указатель", btPointer},
      {"Множество", btSet},
      {"ТДатаВремя", btFloat},
      {"ТДата", btFloat},
      {"БольшоеЦелое", btInt},
      {"Кардинал", btInt},
      {"Валюта", btFloat},
      {"Вариант", btVariant},
  };
  return kTypes;
}

// The lambda runs once, on the first call, and later calls return the same vector. Nothing is
// appended after that, so spans handed out earlier stay valid.
std::span<const TBuiltInConst> BuiltInConsts() {
  static const std::vector<TBuiltInConst> kConsts = [] {
    std::vector<TBuiltInConst> c;
    // Numbers the names one after another from first, so a name's position is its value. A name
    // inserted in the middle shifts those behind it.
    auto ints = [&](std::initializer_list<const char*> names, const char* type, int first) {
      for (const char* n : names) c.push_back({n, type, Variant(first++)});
    };
    // Counts from 0: ssShift is 0, ssCtrl 2 and ssPen 8. These are positions, not bit masks.
    ints({"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble", "ssTouch", "ssPen"}, "Integer",
         0);
    // The count starts again at 0 here, giving mrOk 1, mrCancel 2 and mrYesToAll 10.
    ints({"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo", "mrAll", "mrNoToAll",
          "mrYesToAll"},
         "Integer", 0);
    // Cursor numbers are 16-bit values.
    const std::pair<const char*, int> cursors[] = {
        {"crDefault", 0},   {"crNone", -1},       {"crArrow", -2},    {"crCross", -3},    {"crIBeam", -4},
        {"crSize", -22},    {"crSizeNESW", -6},   {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},
        {"crUpArrow", -10}, {"crHourGlass", -11}, {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},
        {"crVSplit", -15},  {"crMultiDrag", -16}, {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19},
        {"crHelp", -20},    {"crHandPoint", -21}, {"crSizeAll", -22}};
    for (const auto& [n, v] : cursors) c.push_back({n, "Integer", Variant::ofInt(varSmallint, v)});
    const std::pair<const char*, int> fileModes[] = {
        {"fmCreate", 65280}, {"fmOpenRead", 0}, {"fmOpenWrite", 1}, {"fmOpenReadWrite", 2}};
    for (const auto& [n, v] : fileModes) c.push_back({n, "Integer", Variant(v)});
    // The same four numbers as the group above under Russian names, typed with the Russian integer
    // type; a change to one group belongs in both.
    const std::pair<const char*, int> ruFileModes[] = {
        {"фмСоздать", 65280}, {"фмОткрытьДляЧтения", 0}, {"фмОткрытьДляЗаписи", 1}, {"фмОткрытьДляЧтенияЗаписи", 2}};
    for (const auto& [n, v] : ruFileModes) c.push_back({n, "Целое", Variant(v)});
    // The share modes use bits that the open modes leave free, so the two can be added:
    // fmOpenReadWrite with fmShareDenyWrite is 2 + 32 = 34.
    const std::pair<const char*, int> more[] = {
        {"fmShareExclusive", 16}, {"fmShareDenyWrite", 32}, {"fmShareDenyNone", 64}, {"fmClosed", 55216},
        {"fmInput", 55217},       {"fmOutput", 55218},      {"fmInOut", 55219}};
    for (const auto& [n, v] : more) c.push_back({n, "Integer", Variant(v)});
    // The value is a double, whatever precision the type name suggests.
    c.push_back({"Pi", "extended", Variant(std::numbers::pi)});
    // varArray and varByRef are flags above the bits of varTypeMask, to be combined with an
    // element type: an array of varInteger is 8192 + 3 = 8195, and 8195 masked with 4095 gives 3
    // again.
    const std::pair<const char*, int> varTypes[] = {
        {"varEmpty", 0},    {"varNull", 1},     {"varSmallint", 2},    {"varInteger", 3},  {"varSingle", 4},
        {"varDouble", 5},   {"varCurrency", 6}, {"varDate", 7},        {"varOleStr", 8},   {"varDispatch", 9},
        {"varError", 10},   {"varBoolean", 11}, {"varVariant", 12},    {"varUnknown", 13}, {"varShortInt", 16},
        {"varByte", 17},    {"varWord", 18},    {"varLongWord", 19},   {"varInt64", 20},   {"varStrArg", 72},
        {"varString", 256}, {"varAny", 257},    {"varTypeMask", 4095}, {"varArray", 8192}, {"varByRef", 16384},
        {"varQWord", 21}};
    for (const auto& [n, v] : varTypes) c.push_back({n, "Integer", Variant(v)});
    // Paths on this system use "/" between folders and ":" between paths.
    const std::pair<const char*, const char*> paths[] = {
        {"DirectorySeparator", "/"}, {"PathSeparator", ":"}, {"PathSep", ":"}, {"PathDelim", "/"}};
    for (const auto& [n, v] : paths) c.push_back({n, "string", Variant(v)});
    return c;
  }();
  return kConsts;
}
