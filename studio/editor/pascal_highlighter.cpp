/*
 * Splits one line of Pascal source at a time into coloured tokens for two dialects, Plain and
 * Extended, and on the same pass opens and closes the fold blocks. A caller restores the range the
 * line above ended in, hands over the line, and then steps with Next, reading kind and attribute
 * after each step. Next continues an open comment or directive, or else picks a scanner by the
 * first byte; words go on through a hash sum to a table slot, whose routine decides by context
 * whether the word is a keyword and which blocks it moves. What outlives a token sits in the
 * range: flags, bracket depth, compiler mode and the block stack. Word routines read that stack to
 * tell contexts apart, so folding and colouring cannot be changed independently of each other.
 */
#include "studio/editor/pascal_highlighter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "platform/rtl/ascii_case.h"

VELKO_CLASS_DEFINE(TSynPascalHighlighter, TSynCustomFoldHighlighter, nullptr)

namespace {

using H = TSynPascalHighlighter;

// Character classes and the keyword hash value of each byte: letters 1..26
// without regard to case, "_" 27, digits 28..37, bytes 128..255 the byte
// minus 64 (so Cyrillic keywords match only in the case written).
struct TPascalCharTables {
  // Adding these values over a word gives its slot in the keyword table: "If" is 9 + 6 = 15, in
  // either case. Bytes with no value, such as blanks, count 0. The largest value is 255 - 64 =
  // 191, so a byte is wide enough.
  std::array<std::uint8_t, 256> hashValue{};
  // False for byte 0, which is what stops the scanning loops at the terminator of the line; they
  // carry no length test of their own.
  std::array<bool, 256> identChar{};
  // "_" is left out although it may start a word. keyHash relies on this: a word that begins with
  // "_" gets length 0 and sum 0, and so cannot match a keyword.
  std::array<bool, 256> letter{};
  TPascalCharTables() {
    for (int c = 0; c < 256; ++c) {
      const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
      letter[c] = upper || lower || c >= 128;
      identChar[c] = letter[c] || digit || c == '_';
      if (upper) hashValue[c] = static_cast<std::uint8_t>(c - 'A' + 1);
      if (lower) hashValue[c] = static_cast<std::uint8_t>(c - 'a' + 1);
      if (c == '_') hashValue[c] = 27;
      if (digit) hashValue[c] = static_cast<std::uint8_t>(28 + c - '0');
      if (c >= 128) hashValue[c] = static_cast<std::uint8_t>(c - 64);
    }
  }
};
const TPascalCharTables kChars;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isBinaryDigit(char c) { return c == '0' || c == '1'; }
bool isOctalDigit(char c) { return c >= '0' && c <= '7'; }
// Byte 0 is not a blank, so a run of blanks stops at the line's terminator. Line feed and carriage
// return are left out because spaceProc makes separate tokens of them.
bool isBlank(unsigned char c) { return c >= 1 && c <= 32 && c != 10 && c != 13; }

// Hash sums above the keyword table's slots (the Russian keywords) sent to the
// slot of their English twin.
constexpr std::pair<int, int> kRemap[] = {
    {264, 19},   {525, 29},   {527, 21},  {530, 49},   {746, 66},   {751, 39},   {788, 20},  {795, 33},  {798, 32},
    {903, 28},   {1002, 15},  {1063, 57}, {1086, 57},  {1161, 23},  {1174, 35},  {1209, 54}, {1214, 28}, {1226, 71},
    {1256, 47},  {1258, 56},  {1262, 32}, {1263, 63},  {1266, 41},  {1270, 65},  {1281, 23}, {1379, 28}, {1422, 87},
    {1433, 75},  {1446, 73},  {1466, 63}, {1484, 35},  {1485, 63},  {1498, 64},  {1534, 37}, {1584, 91}, {1659, 98},
    {1663, 102}, {1706, 60},  {1803, 99}, {1868, 63},  {1906, 91},  {1952, 133}, {2019, 76}, {2145, 65}, {2160, 79},
    {2163, 105}, {2211, 19},  {2266, 88}, {2268, 56},  {2279, 44},  {2319, 143}, {2469, 64}, {2474, 92}, {2479, 166},
    {2499, 106}, {2519, 136}, {2565, 39}, {2603, 166}, {2652, 103}, {2753, 85},  {2773, 45}, {2968, 92}, {3285, 168},
    {3331, 96},  {3610, 96}};

// Used by IsKeyword alone. The scanner goes by TKeywordTable, so adding a word here does not
// change how it is coloured. "on" stands here twice, which does no harm, as the set built from the
// list keeps one.
const char* const kKeywordList[] = {"absolute",
                                    "and",
                                    "array",
                                    "asm",
                                    "begin",
                                    "case",
                                    "const",
                                    "constructor",
                                    "destructor",
                                    "div",
                                    "do",
                                    "downto",
                                    "else",
                                    "elseif",
                                    "end",
                                    "file",
                                    "for",
                                    "function",
                                    "goto",
                                    "if",
                                    "implementation",
                                    "in",
                                    "inherited",
                                    "inline",
                                    "interface",
                                    "label",
                                    "mod",
                                    "method",
                                    "nil",
                                    "not",
                                    "object",
                                    "of",
                                    "on",
                                    "operator",
                                    "or",
                                    "packed",
                                    "procedure",
                                    "program",
                                    "record",
                                    "reintroduce",
                                    "repeat",
                                    "self",
                                    "set",
                                    "shl",
                                    "shr",
                                    "string",
                                    "then",
                                    "to",
                                    "type",
                                    "unit",
                                    "until",
                                    "uses",
                                    "var",
                                    "while",
                                    "with",
                                    "xor",
                                    "as",
                                    "class",
                                    "except",
                                    "exports",
                                    "finalization",
                                    "finally",
                                    "initialization",
                                    "is",
                                    "library",
                                    "on",
                                    "out",
                                    "property",
                                    "raise",
                                    "threadvar",
                                    "try",
                                    "dispose",
                                    "exit",
                                    "false",
                                    "new",
                                    "true",
                                    "если",
                                    "естьв",
                                    "есть",
                                    "вниздо",
                                    "возвр",
                                    "вместе_с",
                                    "выбор",
                                    "выполнять",
                                    "деструктор",
                                    "делить",
                                    "для",
                                    "до",
                                    "завершение",
                                    "завершить",
                                    "запись",
                                    "и",
                                    "из",
                                    "или",
                                    "иначе",
                                    "иначеесли",
                                    "инициализация",
                                    "исключ",
                                    "и_или",
                                    "как",
                                    "класс",
                                    "конец",
                                    "конст",
                                    "конструктор",
                                    "массив",
                                    "метка",
                                    "метод",
                                    "множество",
                                    "мод",
                                    "на",
                                    "начало",
                                    "не",
                                    "перем",
                                    "повторять",
                                    "повтордо",
                                    "подключить",
                                    "пока",
                                    "проба",
                                    "программа",
                                    "процедура",
                                    "пусто",
                                    "реализация",
                                    "родительский",
                                    "свойство",
                                    "сдвигвлево",
                                    "сдвигвправо",
                                    "строка",
                                    "тип",
                                    "тогда",
                                    "функция",
                                    "экспорт"};

// Block types that go on the stack even when their folding is switched off. The scanner asks top()
// for them to decide what later words mean: beginWord, for one, needs cfbtProcedure beneath it to
// open cfbtTopBeginEnd. A type missing here vanishes when disabled, unless the caller forces it.
bool essentialBlock(int type) {
  switch (type) {
    case H::cfbtTopBeginEnd:
    case H::cfbtNestedComment:
    case H::cfbtProcedure:
    case H::cfbtVarType:
    case H::cfbtLocalVarType:
    case H::cfbtClass:
    case H::cfbtClassSection:
    case H::cfbtUnitSection:
    case H::cfbtProgram:
    case H::cfbtRecord:
    case H::cfbtTry:
    case H::cfbtAsm:
    case H::cfbtAnsiComment:
    case H::cfbtBorCommand:
    case H::cfbtSlashComment:
    case H::cfbtIfElse:
    case H::cfbtPackage:
    case H::cfbtNone: return true;
    default: return false;
  }
}

// Only the line's side is folded to lower case, so word must be given in lower case. It tests a
// prefix and no word end: "modeswitch" also passes for "mode", and callers that need a whole word
// check the byte after it themselves. A position near or past the end gives false.
bool prefixAt(const std::string& line, std::size_t pos, std::string_view word) {
  if (line.size() < pos + word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = line[pos + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

// The state a line ends in: the fold blocks, the range flags, the compiler mode
// and nested-comment setting in force, the bracket depth, the fold fixes for
// blocks that close on the next line's start, and the directive fold counters.
struct TSynPascalHighlighter::TRange : TSynCustomHighlighterRange {
  std::uint32_t Flags = 0;
  // Number of the compiler mode, as directiveProc sets it from a mode directive; recordWord asks
  // for mode 1.
  int Mode = 0;
  bool NestedComments = false;
  int BracketDepth = 0;
  // How many blocks closed on this line count as ended on the line above. SetLine sets it back to
  // 0, so it speaks of one line alone.
  int LastLineFix = 0;
  int FoldFixLevel = 0;
  // For each directive fold, the level now reached and the lowest level touched on this line. A
  // line holding only an "else" directive at level 1 goes 1, 0, 1: the end stays 1 while the
  // minimum records 0, which shows that one fold ended and another began there.
  int IfDefEnd = 0, IfDefMin = 0, RegionEnd = 0, RegionMin = 0;

  // The cast holds as long as both ranges come from CreateRangeObject. A field added to this
  // struct has to be added here and in Assign too, or two different line states would pass for the
  // same one.
  bool Equals(const TSynCustomHighlighterRange& Other) const override {
    const auto& o = static_cast<const TRange&>(Other);
    return TSynCustomHighlighterRange::Equals(Other) && Flags == o.Flags && Mode == o.Mode &&
           NestedComments == o.NestedComments && BracketDepth == o.BracketDepth && LastLineFix == o.LastLineFix &&
           FoldFixLevel == o.FoldFixLevel && IfDefEnd == o.IfDefEnd && IfDefMin == o.IfDefMin &&
           RegionEnd == o.RegionEnd && RegionMin == o.RegionMin;
  }
  // Leaves out the per-line minima and the fold fixes. That is allowed, since equal ranges still
  // get equal hashes; ranges that differ only in those fields share a hash and are told apart by
  // Equals.
  std::size_t Hash() const override {
    std::size_t h = TSynCustomHighlighterRange::Hash();
    for (std::size_t v : {std::size_t(Flags), std::size_t(Mode), std::size_t(NestedComments),
                          std::size_t(BracketDepth), std::size_t(IfDefEnd), std::size_t(RegionEnd)})
      h = h * 1000003u + v;
    return h;
  }
  void Assign(const TSynCustomHighlighterRange& Source) override {
    TSynCustomHighlighterRange::Assign(Source);
    const auto& o = static_cast<const TRange&>(Source);
    Flags = o.Flags;
    Mode = o.Mode;
    NestedComments = o.NestedComments;
    BracketDepth = o.BracketDepth;
    LastLineFix = o.LastLineFix;
    FoldFixLevel = o.FoldFixLevel;
    IfDefEnd = o.IfDefEnd;
    IfDefMin = o.IfDefMin;
    RegionEnd = o.RegionEnd;
    RegionMin = o.RegionMin;
  }
  // Mode and NestedComments keep their values here, because they follow from the dialect and not
  // from an empty state. ResetRange sets them after the base class has done its part.
  void Clear() override {
    TSynCustomHighlighterRange::Clear();
    Flags = 0;
    BracketDepth = LastLineFix = FoldFixLevel = 0;
    IfDefEnd = IfDefMin = RegionEnd = RegionMin = 0;
  }
};

TSynPascalHighlighter::TSynPascalHighlighter(TComponent* AOwner, TDialect Dialect)
    : TSynCustomFoldHighlighter(AOwner), dialect_(Dialect) {
  const bool plain = dialect_ == TDialect::Plain;
  AsmAttri = AddAttribute("Assembler", "Assembler");
  CommentAttri = AddAttribute("Comment", "Comment");
  CommentAttri->SetDefaults({fsItalic});
  IDEDirectiveAttri = AddAttribute<TSynHighlighterAttributesModifier>("IDE Directive", "IDE Directive");
  IdentifierAttri = AddAttribute("Identifier", "Identifier");
  KeyAttri = AddAttribute("Reserved word", "Reserved word");
  KeyAttri->SetDefaults({fsBold});
  NumberAttri = AddAttribute("Number", "Number");
  SpaceAttri = AddAttribute("Space", "Space");
  StringAttri = AddAttribute("String", "String");
  SymbolAttri = AddAttribute("Symbol", "Symbol");
  if (plain)
    ProcedureHeaderName =
        AddAttribute<TSynHighlighterAttributesModifier>("Procedure header name", "Procedure header name");
  CaseLabelAttri = AddAttribute<TSynHighlighterAttributesModifier>("Case label", "Case label");
  DirectiveAttri = AddAttribute("Directive", "Directive");
  DirectiveAttri->SetDefaults({fsItalic});
  // The merge results are kept apart from the attribute list: only the token
  // attribute hands them out.
  auto addMergeResult = [this](const char* Name) {
    // The vector owns the result and the caller keeps a plain pointer to it. When the vector grows
    // it moves the owning pointers, not the objects, so the pointers handed out earlier remain
    // valid for the life of the highlighter.
    mergeResults_.push_back(std::make_unique<TSynSelectedColorMergeResult>(Name, Name));
    return mergeResults_.back().get();
  };
  ideDirectiveMerge_ = addMergeResult("IDE Directive");
  caseLabelMerge_ = addMergeResult("Case label");
  // GetTokenAttribute tests this pointer, and that test is what limits the colouring of routine
  // names to the Plain dialect.
  if (plain) procedureHeaderMerge_ = addMergeResult("Procedure header name");

  // Fold configurations: every type's supported modes, its defaults, and which
  // types start enabled.
  using M = TSynCustomFoldConfigModes;
  const M fold_markup_outline{fmFold, fmMarkup, fmOutline};
  // Indexed by fold type, so the rows must stay in the order of the cfbt constants. A row put in
  // the wrong place gives another block type its modes, and the compiler cannot notice it.
  std::array<M, kFoldTypeCount> supported = {fold_markup_outline,
                                             fold_markup_outline,
                                             M{fmFold, fmHide},
                                             fold_markup_outline,
                                             M{fmFold, fmOutline},
                                             M{fmFold},
                                             M{fmFold, fmOutline},
                                             fold_markup_outline,
                                             M{fmFold, fmOutline},
                                             M{fmFold},
                                             M{fmFold, fmMarkup},
                                             M{fmFold},
                                             fold_markup_outline,
                                             fold_markup_outline,
                                             fold_markup_outline,
                                             fold_markup_outline,
                                             fold_markup_outline,
                                             fold_markup_outline,
                                             M{fmFold, fmMarkup},
                                             M{fmFold, fmHide, fmMarkup},
                                             M{fmFold, fmHide},
                                             M{fmFold, fmHide},
                                             M{fmFold, fmHide},
                                             M{fmMarkup, fmOutline},
                                             M{fmMarkup, fmOutline},
                                             M{fmMarkup, fmOutline},
                                             M{fmMarkup, fmOutline},
                                             M{fmOutline},
                                             M{},
                                             M{fmOutline},
                                             M{fmOutline}};
  // In the Extended dialect the statement blocks are real folds, closed by their own "end";
  // endRule has cases for them that only this dialect reaches. They therefore get fuller modes
  // than in the table above.
  if (!plain) {
    supported[cfbtIfThen] = supported[cfbtForDo] = supported[cfbtWhileDo] = fold_markup_outline;
    supported[cfbtWithDo] = M{fmFold, fmOutline};
    supported[cfbtIfElse] = fold_markup_outline;
  }
  foldConfigs_.resize(kFoldTypeCount);
  for (int type = 0; type < kFoldTypeCount; ++type) {
    TSynCustomFoldConfig& config = foldConfigs_[static_cast<std::size_t>(type)];
    config.SupportedModes = supported[static_cast<std::size_t>(type)];
    config.Modes = config.SupportedModes;
    // Plain starts these statement types with an outline only, while SupportedModes still lists
    // what may be turned on. The test runs over a span of cfbt values and depends on their order,
    // as do the other span tests in this file.
    if (plain && type >= cfbtIfThen && type <= cfbtWithDo) config.Modes = M{fmOutline};
    // A type whose mode set is empty starts disabled, and so does cfbtCaseElse with everything
    // numbered after it. Code that needs such a block on the stack must force it, as elseRule does
    // for cfbtCaseElse.
    config.Enabled = type < cfbtCaseElse && !(config.Modes == M{});
  }
  foldConfigCount_ = 29;
  // One entry for each divider kind, in the order of the pddl constants that dividerAt uses as
  // index. A kind with depth 0 draws nothing at first, since dividerAt counts nesting from 1.
  for (int depth : {1, 0, 1, 0, 1, 0, 2, 0, 0}) dividerConfigs_.push_back(TSynDividerDrawConfig{depth});
  SetDefaultFilter(plain ? "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc"
                         : "VelkoPascal Files (*.vps)|*.vps");
  ResetRange();
}

TSynPascalHighlighter::~TSynPascalHighlighter() = default;

// The object passes to the caller. Every static_cast to TRange in this class rests on this method
// being the place where its ranges are made.
std::unique_ptr<TSynCustomHighlighterRange> TSynPascalHighlighter::CreateRangeObject() const {
  return std::make_unique<TRange>();
}

TSynPascalHighlighter::TRange& TSynPascalHighlighter::range() { return static_cast<TRange&>(CurrentRange()); }
const TSynPascalHighlighter::TRange& TSynPascalHighlighter::range() const {
  return static_cast<const TRange&>(CurrentRange());
}
// True when at least one of the given flags is set, not when all are. So has(a | b) reads "a or
// b", and !has(a | b) reads "neither of them"; the context tests below depend on both readings.
bool TSynPascalHighlighter::has(std::uint32_t Flags) const { return (range().Flags & Flags) != 0; }
void TSynPascalHighlighter::set(std::uint32_t Flags) { range().Flags |= Flags; }
void TSynPascalHighlighter::clear(std::uint32_t Flags) { range().Flags &= ~Flags; }
std::uint32_t TSynPascalHighlighter::RangeFlags() const { return range().Flags; }
int TSynPascalHighlighter::BracketDepth() const { return range().BracketDepth; }

// An empty stack gives cfbtNone rather than a negative number, so the masks can name "no block" as
// a place like the others.
int TSynPascalHighlighter::top() const {
  const int type = TopCodeFoldBlockType();
  return type < 0 ? cfbtNone : type;
}

bool TSynPascalHighlighter::topIn(std::initializer_list<int> Types) const {
  const int t = top();
  return std::find(Types.begin(), Types.end(), t) != Types.end();
}

// Tells whether a statement may stand here. WithUnitSection also accepts a statement directly in a
// unit section, as in an initialization part. Records are left out on purpose for the callers: the
// "case" of a variant record has no "end" of its own, so it must not open a block that would
// swallow the record's "end".
bool TSynPascalHighlighter::topInStatementMask(bool WithUnitSection) const {
  const int t = top();
  if (t == cfbtUnitSection) return WithUnitSection;
  return t == cfbtBeginEnd || t == cfbtTopBeginEnd || t == cfbtTry || t == cfbtExcept || t == cfbtRepeat ||
         t == cfbtCase || (t >= cfbtIfThen && t <= cfbtCaseElse);
}

// Places where "type", "const", "var" or "label" starts a section of declarations. Classes and
// records are missing, so the same words among their members open no block.
bool TSynPascalHighlighter::topInDeclarationMask() const {
  return topIn({cfbtProcedure, cfbtVarType, cfbtLocalVarType, cfbtUnitSection, cfbtProgram, cfbtUnit, cfbtNone});
}

bool TSynPascalHighlighter::topInCallingConventionMask() const {
  return topIn({cfbtProcedure, cfbtVarType, cfbtLocalVarType, cfbtClass, cfbtClassSection, cfbtUnitSection,
                cfbtProgram, cfbtRecord, cfbtNone});
}

int TSynPascalHighlighter::compilerMode() const { return range().Mode; }

void TSynPascalHighlighter::setCompilerModeValue(int Mode) { range().Mode = Mode; }

// nestedComments_ is the copy the scanner reads; the one in the range carries the setting from
// line to line. Both must be written together in Plain, because SetRange overwrites the member
// with the range's copy at the next line. Extended does not keep it in the range.
void TSynPascalHighlighter::setNestedComments(bool Value) {
  nestedComments_ = Value;
  if (dialect_ == TDialect::Plain) range().NestedComments = Value;
}

// Decides whether "Break" and "Continue" are keywords. Setting the value already held returns
// early, so a notice of change goes out only when colours can really differ.
void TSynPascalHighlighter::SetExtendedKeywordsMode(bool Value) {
  if (Value == extendedKeywordsMode_) return;
  extendedKeywordsMode_ = Value;
  DefHighlightChange();
}

void TSynPascalHighlighter::SetStringKeywordMode(TSynPasStringMode Value) {
  if (Value == stringKeywordMode_) return;
  stringKeywordMode_ = Value;
  DefHighlightChange();
}

// Takes "&" as part of a name, which the table does not. The scanner's own loops read the table
// directly, because there "&" has to start a token: a number, an escaped name or a symbol.
bool TSynPascalHighlighter::IsIdentChar(unsigned char C) { return kChars.identChar[C] || C == '&'; }

// The two filter texts must stay the same, letter for letter, as those the constructor sets. If
// one is changed alone, an untouched filter looks like one the user altered.
bool TSynPascalHighlighter::IsFilterStored() const {
  return DefaultFilter() != (dialect_ == TDialect::Plain
                                 ? "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc"
                                 : "VelkoPascal Files (*.vps)|*.vps");
}

// A plain lookup without regard to place or dialect, so it can differ from the colouring. "exit"
// is a keyword here but has no entry in TKeywordTable, while "read" is in that table and not in
// this list. The set is built on the first call and kept.
bool TSynPascalHighlighter::IsKeyword(const std::string& AKeyword) const {
  static const std::unordered_set<std::string> words(std::begin(kKeywordList), std::end(kKeywordList));
  return words.count(AsciiLowerCase(AKeyword)) != 0;
}

// The number a word's entry in TKeywordTable is filed under, before the remap. "End" gives 5 + 14
// + 4 = 23. It adds up the whole string, while keyHash stops at the first byte that cannot be in a
// name.
int TSynPascalHighlighter::KeywordHashSum(const std::string& Word) {
  int sum = 0;
  for (unsigned char c : Word) sum += kChars.hashValue[c];
  return sum;
}

TSynHighlighterAttributes* TSynPascalHighlighter::GetDefaultAttribute(int Index) const {
  switch (Index) {
    case SYN_ATTR_COMMENT: return CommentAttri;
    case SYN_ATTR_IDENTIFIER: return IdentifierAttri;
    case SYN_ATTR_KEYWORD: return KeyAttri;
    case SYN_ATTR_STRING: return StringAttri;
    case SYN_ATTR_WHITESPACE: return SpaceAttri;
    case SYN_ATTR_NUMBER: return NumberAttri;
    case SYN_ATTR_DIRECTIVE: return DirectiveAttri;
    case SYN_ATTR_ASM: return AsmAttri;
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------
// Lines and ranges

void TSynPascalHighlighter::SetRange(TSynRange Value) {
  TSynCustomFoldHighlighter::SetRange(Value);
  // Has to follow the base call, which puts the new range in place; read earlier, it would give
  // the setting of the line scanned before.
  if (dialect_ == TDialect::Plain) nestedComments_ = range().NestedComments;
}

void TSynPascalHighlighter::ResetRange() {
  TSynCustomFoldHighlighter::ResetRange();
  if (dialect_ == TDialect::Plain) {
    setCompilerModeValue(1);  // the Delphi mode
    setNestedComments(false);
  } else {
    // Extended sets its mode and leaves the nested-comment setting alone, since in this dialect no
    // directive changes it.
    setCompilerModeValue(0);
  }
}

// The current range must already hold the state at the end of the line above. The first token is
// scanned here, so a caller reads it at once and calls Next only for the second.
void TSynPascalHighlighter::SetLine(const std::string& NewValue, int LineNumber) {
  TSynCustomFoldHighlighter::SetLine(NewValue, LineNumber);
  TRange& r = range();
  r.LastLineFix = r.FoldFixLevel = 0;
  // The minimum starts at the level the line begins with and can only sink from there, so a line
  // without directives reports no dip.
  r.IfDefMin = r.IfDefEnd;
  r.RegionMin = r.RegionEnd;
  atLineStart_ = true;
  Next();
}

// Both halves are needed. After the last token run_ is already at the end, but that token has
// still to be read; and a zero byte inside the text gives tkNull while more text follows. The size
// counts the terminator, hence the - 1.
bool TSynPascalHighlighter::GetEol() const { return tokenKind_ == tkNull && run_ >= line_.size() - 1; }

int TSynPascalHighlighter::GetTokenKind() const {
  // Within an asm block ordinary tokens turn into tkAsm, but comments, blanks and directives keep
  // their kinds. An open comment or directive makes the comparison with rsAsm alone fail. The word
  // "asm" is exempt through asmStart_, and the closing "end" because endRule has cleared rsAsm by
  // the time this is asked.
  const std::uint32_t open = range().Flags & (rsAnsi | rsBor | rsIDEDirective | rsDirective | rsAsm);
  if (!asmStart_ && open == rsAsm && tokenKind_ != tkComment && tokenKind_ != tkNull && tokenKind_ != tkSpace &&
      tokenKind_ != tkDirective && tokenKind_ != tkIDEDirective)
    return tkAsm;
  return tokenKind_;
}

// The merged attributes are objects used over and over: each call that needs one fills it anew. A
// caller must take the colours before it asks about the next token, and not hold the pointer as a
// lasting description. At the end of the line the result is null.
TSynHighlighterAttributes* TSynPascalHighlighter::GetTokenAttribute() const {
  const int kind = GetTokenKind();
  TSynHighlighterAttributes* attr = nullptr;
  switch (kind) {
    case tkAsm: attr = AsmAttri; break;
    case tkComment: attr = CommentAttri; break;
    case tkIdentifier: attr = IdentifierAttri; break;
    case tkKey: attr = KeyAttri; break;
    case tkNumber: attr = NumberAttri; break;
    case tkSpace: attr = SpaceAttri; break;
    case tkString: attr = StringAttri; break;
    case tkSymbol:
    case tkUnknown: attr = SymbolAttri; break;
    case tkDirective: attr = DirectiveAttri; break;
    case tkIDEDirective:
      ideDirectiveMerge_->SetFrom(*CommentAttri);
      ideDirectiveMerge_->Merge(*IDEDirectiveAttri);
      attr = ideDirectiveMerge_;
      break;
    default: return nullptr;
  }
  if (isCaseLabel_ && (kind == tkIdentifier || kind == tkKey || kind == tkNumber || kind == tkString)) {
    caseLabelMerge_->SetFrom(*attr);
    caseLabelMerge_->Merge(*CaseLabelAttri);
    return caseLabelMerge_;
  }
  // Both the flags before the token and those after it are tested, to keep the result type out. In
  // "function F: Integer;" the name F is marked; the colon has just set the flag itself; and
  // Integer has used the flag up, so that it shows only in oldFlags_. Symbols are let in for the
  // dot of "TFoo.Bar".
  const std::uint32_t afterAssign = rsAfterEqualOrColon | rsAfterEqual;
  if (procedureHeaderMerge_ && (kind == tkIdentifier || kind == tkSymbol) && has(rsInProcHeader) &&
      !has(afterAssign) && (oldFlags_ & afterAssign) == 0 && range().BracketDepth == 0) {
    procedureHeaderMerge_->SetFrom(*attr);
    procedureHeaderMerge_->Merge(*ProcedureHeaderName);
    return procedureHeaderMerge_;
  }
  return attr;
}

// While a brace or "(*" comment is still open, the space right of the text takes the comment's
// colours too. A "//" comment does not reach past its text.
TSynHighlighterAttributes* TSynPascalHighlighter::GetEndOfLineAttribute() const {
  return has(rsAnsi | rsBor) ? CommentAttri : nullptr;
}

// ---------------------------------------------------------------------------
// Fold blocks

void TSynPascalHighlighter::startBlock(int Type, bool Force) {
  // After "class of" in Plain no block may open until the semicolon. That semicolon, or any
  // closeBlock, clears the flag.
  if (dialect_ == TDialect::Plain && has(rsSkipAllPasBlocks)) return;
  const TSynCustomFoldConfig& config = FoldConfig(Type);
  // A disabled type is dropped altogether here, so the matching closer must check top() before
  // closing. Force is for blocks the later scan needs whatever the user's settings are, such as a
  // "case" whose semicolons bring the next label.
  if (!config.Enabled && !Force && !essentialBlock(Type)) return;
  const bool folding = config.IsFolding();
  TSynFoldActions actions;
  if (config.Modes.Contains(fmMarkup)) actions = actions + TSynFoldActions{sfaMarkup};
  if (config.Modes.Contains(fmOutline)) actions = actions + TSynFoldActions{sfaOutline};
  // Hiding takes whole lines away, so it is offered only when nothing but blanks and comments
  // stands before the block on its first line.
  if (config.Modes.Contains(fmHide) && atLineStart_) actions = actions + TSynFoldActions{sfaHide};
  StartCodeFoldBlock(Type, folding, actions);
}

// The type flag has to be settled before the block is popped, because afterwards top() names the
// block beneath. Clearing rsAfterEqual here keeps the "=" of a finished declaration from being
// taken for that of the next one.
void TSynPascalHighlighter::closeBlock() {
  clear(rsSkipAllPasBlocks | rsAfterEqual);
  if (top() == cfbtVarType || top() == cfbtLocalVarType) clear(rsInTypeBlock);
  EndCodeFoldBlock();
}

void TSynPascalHighlighter::closeBlockLastLine() {
  // Asked before closing, since afterwards an empty stack could mean that this very call closed
  // the last block. With nothing open there is no line to correct.
  const bool wasOpen = range().Top != nullptr;
  closeBlock();
  if (!wasOpen) return;
  if (atLineStart_) {
    // Nothing but blanks and comments came before on this line: the block
    // ends, for the fold gutter, on the line above.
    ++range().LastLineFix;
    if (TSynFoldNodeInfo* node = LastNode())
      node->FoldAction = node->FoldAction + TSynFoldActions{sfaCloseForNextLine};
  }
}

// First and Last are both included and compared as numbers, so the span depends on the order of
// the cfbt constants. The test of Top comes first because top() still returns a value, cfbtNone,
// for an empty stack.
void TSynPascalHighlighter::closeTopsIn(int First, int Last, bool LastLine) {
  while (range().Top && top() >= First && top() <= Last) LastLine ? closeBlockLastLine() : closeBlock();
}

void TSynPascalHighlighter::closeVarTypeLastLine() {
  if (top() == cfbtVarType || top() == cfbtLocalVarType) closeBlockLastLine();
}

// Repairs missing "end"s. It looks at the top block and at most two beneath it, and closes what
// lies above the wanted one only after finding it. With begin, if-then, try from the top down and
// cfbtTry wanted, two are closed and the try is left on top for the caller. If the try lies
// deeper, or a block that is no statement comes between, nothing is closed.
void TSynPascalHighlighter::smartCloseBeginEndBlocks(int Type) {
  const TSynFoldBlock* block = range().Top;
  for (int depth = 0; depth < 3 && block; ++depth, block = block->Parent) {
    const int t = block->BlockType;
    if (t == Type) {
      for (int i = 0; i < depth; ++i) closeBlockLastLine();
      return;
    }
    const bool passable = t == cfbtBeginEnd || t == cfbtTopBeginEnd || t == cfbtTry || t == cfbtExcept ||
                          t == cfbtRepeat || t == cfbtAsm || t == cfbtCase || (t >= cfbtIfThen && t <= cfbtCaseElse);
    if (!passable) return;
  }
}

// A routine heading cannot stand among statements, so open ones mean that an "end" is missing:
// they are all closed, and their routine with them. With no statement open it returns at once and
// leaves a procedure on top alone, since a heading there starts a nested routine.
void TSynPascalHighlighter::closeBeginEndBlocksBeforeProc() {
  auto statementTop = [this] {
    const int t = top();
    return range().Top && (t == cfbtBeginEnd || t == cfbtTopBeginEnd || (t >= cfbtTry && t <= cfbtCase) ||
                           (t >= cfbtIfThen && t <= cfbtCaseElse));
  };
  if (!statementTop()) return;
  while (statementTop()) closeBlockLastLine();
  if (top() == cfbtProcedure) closeBlockLastLine();
}

// Directive folds are counted in the range and stay off the block stack. A conditional may open in
// one block and close in another, and a shared stack would then close the wrong one. They report
// as groups 2 and 3, code blocks as group 1.
void TSynPascalHighlighter::openDirectiveFold(bool Region) {
  TRange& r = range();
  int& level = Region ? r.RegionEnd : r.IfDefEnd;
  ++level;
  AddFoldNode(Region ? cfbtRegion : cfbtIfDef, Region ? 2 : 3, {sfaOpen, sfaFold, sfaMarkup}, level - 1, level);
}

void TSynPascalHighlighter::closeDirectiveFold(bool Region) {
  TRange& r = range();
  int& level = Region ? r.RegionEnd : r.IfDefEnd;
  int& minimum = Region ? r.RegionMin : r.IfDefMin;
  if (level == 0) return;  // a closer without an opener
  --level;
  minimum = std::min(minimum, level);
  AddFoldNode(Region ? cfbtRegion : cfbtIfDef, Region ? 2 : 3, {sfaClose, sfaFold, sfaMarkup}, level + 1, level);
}

// Conditionals and regions still open at the end of the text get their closing nodes here. Both
// loops end, because closeDirectiveFold lowers the level whenever it is above 0.
void TSynPascalHighlighter::CloseAllAtTextEnd() {
  TSynCustomFoldHighlighter::CloseAllAtTextEnd();
  while (range().IfDefEnd > 0) closeDirectiveFold(false);
  while (range().RegionEnd > 0) closeDirectiveFold(true);
}

// These numbers must agree with those openDirectiveFold and closeDirectiveFold report, and with
// the ones FoldEndLevel and FoldMinLevel test.
int TSynPascalHighlighter::FoldGroupOf(int BlockType) const {
  return BlockType == cfbtIfDef ? 3 : BlockType == cfbtRegion ? 2 : 1;
}

// A null range stands for the state before the first line, where nothing is open, hence 0. Groups
// 2 and 3 are plain counters; for code blocks the level is the size of the stack.
int TSynPascalHighlighter::FoldEndLevel(TSynRange Range, int Group) const {
  if (!Range) return 0;
  const auto* r = static_cast<const TRange*>(Range);
  if (Group == 2) return r->RegionEnd;
  if (Group == 3) return r->IfDefEnd;
  return r->CodeFoldStackSize();
}

int TSynPascalHighlighter::FoldMinLevel(TSynRange Range, int Group) const {
  if (!Range) return 0;
  const auto* r = static_cast<const TRange*>(Range);
  if (Group == 2) return r->RegionMin;
  if (Group == 3) return r->IfDefMin;
  return r->MinimumCodeFoldBlockLevel;
}

int TSynPascalHighlighter::GetDrawDivider(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange) const {
  int kind = -1;
  return dividerAt(LineNodes, StartRange, kind);
}

TColor TSynPascalHighlighter::DividerColor(const std::vector<TSynFoldNodeInfo>& LineNodes,
                                           TSynRange StartRange) const {
  int kind = -1;
  const int depth = dividerAt(LineNodes, StartRange, kind);
  // Must come before the lookup: with depth 0 no kind was chosen, kind is still -1, and it would
  // index outside the table.
  if (depth == 0) return clNone;
  const TSynDividerDrawConfig& config = dividerConfigs_[static_cast<std::size_t>(kind)];
  const TColor color = depth == 1 ? config.TopColor : config.NestColor;
  if (color != clDefault) return color;
  return depth == 1 ? clGray : clSilver;
}

// Replays the line's fold nodes over the blocks open at its start and returns the nesting depth of
// the divider to draw, or 0. The stack is built outermost first, so opening and closing work at
// its back. Kind is written only when a divider is found.
int TSynPascalHighlighter::dividerAt(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange,
                                     int& Kind) const {
  std::vector<int> stack;
  for (const TSynFoldBlock* b = StartRange ? static_cast<const TRange*>(StartRange)->Top : nullptr; b; b = b->Parent)
    stack.insert(stack.begin(), b->BlockType);
  auto kindOf = [&](int type) -> int {
    // Looks at the blocks open when it is called. For a closer that is after the pop, so a record
    // closed within a routine counts as local because the routine is still on the stack.
    const bool local = std::find(stack.begin(), stack.end(), static_cast<int>(cfbtProcedure)) != stack.end();
    switch (type) {
      case cfbtUnitSection: return pddlUnitSection;
      case cfbtUses: return pddlUses;
      case cfbtVarType: return pddlVarGlobal;
      case cfbtLocalVarType: return pddlVarLocal;
      case cfbtClass:
      case cfbtRecord: return local ? pddlStructLocal : pddlStructGlobal;
      case cfbtProcedure: return pddlProcedure;
      case cfbtBeginEnd:
      case cfbtTopBeginEnd:
      case cfbtRepeat:
      case cfbtAsm:
      case cfbtCase: return pddlBeginEnd;
      case cfbtTry: return pddlTry;
      default: return -1;
    }
  };
  int drawn = 0;
  for (const TSynFoldNodeInfo& node : LineNodes) {
    if (node.FoldGroup != 1) continue;
    if (node.FoldAction.Contains(sfaOpen)) {
      stack.push_back(node.FoldType);
      continue;
    }
    if (!node.FoldAction.Contains(sfaClose) || stack.empty()) continue;
    stack.pop_back();
    const int kind = kindOf(node.FoldType);
    if (kind < 0) continue;
    // The depth is 1 plus the enclosing blocks of the same kind. Closing a procedure inside
    // another leaves one on the stack and gives 2, which is drawn only if the kind allows two
    // levels. When several blocks end on one line the smallest depth wins, that is the outermost
    // of them.
    int depth = 1;
    for (int type : stack) depth += kindOf(type) == kind ? 1 : 0;
    if (depth <= dividerConfigs_[static_cast<std::size_t>(kind)].MaxDrawDepth && (drawn == 0 || depth < drawn)) {
      drawn = depth;
      Kind = kind;
    }
  }
  return drawn;
}

// ---------------------------------------------------------------------------
// Scanning

void TSynPascalHighlighter::Next() {
  // These two marks speak of a single token, so they are dropped before the next is scanned; the
  // routines run further down set them again.
  asmStart_ = false;
  isCaseLabel_ = false;
  tokenPos_ = run_;
  const std::size_t length = line_.size() - 1;
  if (run_ >= length) return endOfLineProc();
  const char c = line_[run_];
  // A line break is given out as a space token even inside a comment. The continuations below
  // return before the flag handling at the end, so a flag such as rsAfterEqualOrColon outlives a
  // comment that runs over several lines and still reaches the next real token.
  if (c == '\n' || c == '\r') return spaceProc();
  if (has(rsAnsi)) return ansiCommentProc();
  if (has(rsBor | rsIDEDirective)) return borCommentProc();
  if (has(rsDirective)) return directiveProc();
  if (has(rsSlash)) return continuedSlashProc();

  // The flags as they stood before this token. Comparing them with those after it shows which were
  // met and used up by the token and which it has set for its successor.
  oldFlags_ = range().Flags;
  keepAfterEqualOrColon_ = false;
  scanByFirstByte();

  // The flag must be set before and after the token. In "case x of 1: Foo; 2: Bar" the word "of"
  // sets it, "1" is marked, ":" clears it so that Foo stays plain, and ";" sets it again for "2".
  // A keyword is still marked, but ends the label.
  if ((oldFlags_ & rsAtCaseLabel) && has(rsAtCaseLabel)) {
    isCaseLabel_ = true;
    if (tokenKind_ == tkKey) clear(rsAtCaseLabel);
  }
  if (tokenKind_ == tkComment || tokenKind_ == tkSpace || tokenKind_ == tkDirective || tokenKind_ == tkIDEDirective) {
    clear(rsAtClosingBracket);
    if (has(rsAtClass)) set(rsAfterClass);
  } else {
    // rsAfterClass means that only the head of the class has been seen. In "T = class(TBase);" it
    // lasts through the brackets and past ")", thanks to rsAtClosingBracket, so that the semicolon
    // can close the class. A member name after ")" clears it, and from then on a semicolon ends
    // just a field.
    if (range().BracketDepth == 0 && !has(rsAtClosingBracket)) clear(rsAfterClass);
    clear(rsAtClosingBracket);
    // These flags hold for one token after the one that set them. Taking them from oldFlags_
    // spares a flag that this token has only now set.
    std::uint32_t oneToken = oldFlags_ &
                             (rsAtPropertyOrReadWrite | rsAfterEqualOrColon | rsAfterValue | rsAfterClassField);
    if (keepAfterEqualOrColon_) oneToken &= ~static_cast<std::uint32_t>(rsAfterEqualOrColon);
    clear(oneToken);
    // rsAtClass also has to outlast the token that sets it, so that the word right behind, such as
    // "helper", can see it. It goes with the next real token, while rsAfterClass is renewed so
    // that the head of the class continues.
    if (has(rsAtClass)) {
      set(rsAfterClass);
      if (oldFlags_ & (rsAtClass | rsAfterClass)) clear(rsAtClass);
    }
    // Comes after the clearing above, which would wipe out the new mark. Closing brackets and "^"
    // therefore only note it as pending while they are scanned. caretProc reads rsAfterValue to
    // tell "p^" from a control character.
    if (tokenKind_ == tkIdentifier || has(rsAfterValuePending)) {
      clear(rsAfterValuePending);
      set(rsAfterValue);
    }
  }
  // A directive ends the start of the line, a comment or an IDE directive does not.
  // closeBlockLastLine and the hiding of blocks depend on this difference.
  if (tokenKind_ != tkComment && tokenKind_ != tkSpace && tokenKind_ != tkIDEDirective) atLineStart_ = false;
}

void TSynPascalHighlighter::scanByFirstByte() {
  const auto c = static_cast<unsigned char>(line_[run_]);
  auto symbol = [this](std::size_t Length) {
    tokenKind_ = tkSymbol;
    run_ += Length;
  };
  // Looking one byte ahead needs no length test, because the line ends in a zero byte and Next has
  // already dealt with the position of that byte.
  const char next = line_[run_ + 1];
  switch (c) {
    case 0: return endOfLineProc();
    case '#': return charLiteralProc();
    case '$': return hexProc();
    case '%': return binaryProc();
    case '&': return ampersandProc();
    case '\'': return stringProc();
    case '(': return roundOpenProc();
    case ')': return roundCloseProc();
    case '.': return symbol(next == ')' || next == '.' ? 2 : 1);
    case '/': return slashProc();
    case ':': return colonProc();
    case ';': return semicolonProc();
    case '<': return symbol(next == '=' || next == '>' ? 2 : 1);
    case '=': return equalProc();
    case '>': return symbol(next == '=' ? 2 : 1);
    case '@': return symbol(next == '@' ? 2 : 1);
    // Square and round brackets share one depth. The code asks only whether it is inside any
    // bracket, not which kind.
    case '[': ++range().BracketDepth; return symbol(1);
    case ']':
      set(rsAfterValuePending);
      // A closer without an opener leaves the depth at 0. A negative depth would make every later
      // test for "outside brackets" fail.
      if (range().BracketDepth > 0) --range().BracketDepth;
      return symbol(1);
    case '^': return caretProc();
    case '{': return braceOpenProc();
    case '|':
    case 127: return unknownProc();
    default: break;
  }
  if (isDigit(static_cast<char>(c))) return numberProc();
  if (kChars.letter[c] || c == '_') return wordProc();
  if (isBlank(c) || c == '\n' || c == '\r') return spaceProc();
  symbol(1);  // ! " * + , - ? \ ` } ~
}

void TSynPascalHighlighter::endOfLineProc() {
  tokenKind_ = tkNull;
  if (run_ == 0 && has(rsSlash)) {
    // An empty line ends a run of "//" lines.
    clear(rsSlash);
    if (top() == cfbtSlashComment) closeBlockLastLine();
  }
  // Steps over a zero byte in the middle of the text, or Next would meet it again and again. At
  // the real end run_ stays put, and there GetEol becomes true.
  if (run_ < line_.size() - 1) ++run_;
}

void TSynPascalHighlighter::spaceProc() {
  tokenKind_ = tkSpace;
  const char c = line_[run_];
  if (c == '\n') {
    ++run_;
  } else if (c == '\r') {
    // A carriage return and the line feed behind it form one token.
    run_ += line_[run_ + 1] == '\n' ? 2 : 1;
  } else {
    while (isBlank(static_cast<unsigned char>(line_[run_]))) ++run_;
  }
}

void TSynPascalHighlighter::charLiteralProc() {
  // "#" with decimal digits, "#$" hex, "#%" binary or "#&" octal digits.
  const char prefix = line_[run_ + 1];
  bool (*isDigitOfRadix)(char) = prefix == '$'   ? isHexDigit
                                 : prefix == '%' ? isBinaryDigit
                                 : prefix == '&' ? isOctalDigit
                                                 : isDigit;
  // The first place a digit can stand: after "#" for decimal, after the two characters "#$", "#%"
  // or "#&" otherwise. "#$0D" starts counting at offset 2 and ends at 4.
  const std::size_t digits = run_ + (isDigitOfRadix == isDigit ? 1 : 2);
  std::size_t end = digits;
  while (isDigitOfRadix(line_[end])) ++end;
  // Without digits only the "#" is taken, as a symbol. The prefix is left in the line and gets
  // scanned as a token of its own.
  if (end == digits) {
    tokenKind_ = tkSymbol;
    ++run_;
    return;
  }
  tokenKind_ = tkString;
  run_ = end;
}

// Needs at least one digit right after the prefix. On false it has touched neither run_ nor the
// token kind, so the caller is free to try another reading.
bool TSynPascalHighlighter::radixNumberProc(bool (*IsDigitOfRadix)(char)) {
  if (!IsDigitOfRadix(line_[run_ + 1])) return false;
  tokenKind_ = tkNumber;
  ++run_;
  while (IsDigitOfRadix(line_[run_])) ++run_;
  return true;
}

void TSynPascalHighlighter::hexProc() {
  if (radixNumberProc(isHexDigit)) return;
  tokenKind_ = tkSymbol;
  ++run_;
}

void TSynPascalHighlighter::binaryProc() {
  if (radixNumberProc(isBinaryDigit)) return;
  tokenKind_ = tkSymbol;
  ++run_;
}

void TSynPascalHighlighter::ampersandProc() {
  const auto next = static_cast<unsigned char>(line_[run_ + 1]);
  // Octal is tried first, so "&17" is a number and "&begin" a name that goes round the keyword
  // table. "&8" is neither: "&" becomes a symbol and "8" the next token.
  if (radixNumberProc(isOctalDigit)) {
    return;
  } else if (kChars.letter[next] || next == '_') {
    // An escaped identifier: a keyword used as a name.
    tokenKind_ = tkIdentifier;
    ++run_;
    while (kChars.identChar[static_cast<unsigned char>(line_[run_])]) ++run_;
  } else {
    tokenKind_ = tkSymbol;
    ++run_;
  }
}

// Two quotes in a row are one quote inside the string, so 'it''s' is a single token. A string left
// open ends with the line and sets no flag in the range, so the next line starts as ordinary code.
void TSynPascalHighlighter::stringProc() {
  tokenKind_ = tkString;
  ++run_;
  while (line_[run_] != '\0') {
    if (line_[run_] == '\'') {
      if (line_[run_ + 1] != '\'') {
        ++run_;
        return;
      }
      ++run_;
    }
    ++run_;
  }
}

void TSynPascalHighlighter::roundOpenProc() {
  const char next = line_[run_ + 1];
  if (next == '*') {
    set(rsAnsi);
    startBlock(cfbtAnsiComment);
    tokenKind_ = tkComment;
    // Both characters of the opener are passed before the search begins. Otherwise the star of
    // "(*)" could serve as the start of its own closer.
    run_ += 2;
    if (line_[run_] != '\0') ansiCommentProc();
    return;
  }
  tokenKind_ = tkSymbol;
  run_ += next == '.' ? 2 : 1;
  ++range().BracketDepth;
}

void TSynPascalHighlighter::roundCloseProc() {
  tokenKind_ = tkSymbol;
  ++run_;
  set(rsAfterValuePending);
  if (range().BracketDepth > 0) --range().BracketDepth;
  // The end of the outermost bracket also ends the part of a heading in which names are marked. If
  // a class head is being read, the bracket is noted so that Next does not take ")" for its end.
  if (range().BracketDepth == 0) {
    if (has(rsAfterClass)) set(rsAtClosingBracket);
    clear(rsInProcHeader);
  }
}

void TSynPascalHighlighter::slashProc() {
  if (line_[run_ + 1] != '/') {
    tokenKind_ = tkSymbol;
    ++run_;
    return;
  }
  tokenKind_ = tkComment;
  // Only a comment that stands alone on its line joins a run of "//" lines. One behind code sets
  // no flag, and the next line is scanned afresh. A block already open is kept, so the whole run
  // makes a single fold.
  if (atLineStart_) {
    set(rsSlash);
    if (top() != cfbtSlashComment) startBlock(cfbtSlashComment);
  }
  while (line_[run_] != '\0') ++run_;
}

void TSynPascalHighlighter::continuedSlashProc() {
  if (line_[run_] == '/' && line_[run_ + 1] == '/') {
    tokenKind_ = tkComment;
    while (line_[run_] != '\0') ++run_;
    return;
  }
  // The blanks are passed to see whether "//" follows. If it does, the run goes on: the blanks are
  // returned, and the next call takes the first branch. If not, the run ended on the line above
  // and its block is closed for that line.
  const std::size_t start = run_;
  while (isBlank(static_cast<unsigned char>(line_[run_]))) ++run_;
  const bool blanks = run_ > start;
  if (!(line_[run_] == '/' && line_[run_ + 1] == '/')) {
    clear(rsSlash);
    if (top() == cfbtSlashComment) closeBlockLastLine();
  }
  if (blanks) {
    tokenKind_ = tkSpace;
    return;
  }
  // Nothing has been consumed and rsSlash is clear, so this call scans the same position as
  // ordinary code and cannot come back here.
  Next();
}

void TSynPascalHighlighter::numberProc() {
  tokenKind_ = tkNumber;
  ++run_;
  if (dialect_ == TDialect::Extended) {
    // The extended dialect's digit class holds ".", "E" and "e" too.
    while (isDigit(line_[run_]) || line_[run_] == '.' || line_[run_] == 'e' || line_[run_] == 'E') ++run_;
    return;
  }
  run_ = decimalNumberEnd(run_);
}

// Marks the type part of a declaration, up to the semicolon. Hint words such as "deprecated" count
// there, and semicolonProc learns from it that a class field has just ended. Once methods or
// properties have begun in a class it no longer applies.
void TSynPascalHighlighter::setVarTypeInSectionAfterColonOrEqual() {
  if (topIn({cfbtVarType, cfbtLocalVarType, cfbtClass, cfbtClassSection, cfbtRecord}) && !has(rsAfterClassMembers))
    set(rsVarTypeInSection);
}

void TSynPascalHighlighter::colonProc() {
  tokenKind_ = tkSymbol;
  // ":=" returns before any flag is set. What follows it is an expression, and a word there must
  // not be read as a type, nor a case label be ended by it.
  if (line_[run_ + 1] == '=') {
    run_ += 2;
    return;
  }
  ++run_;
  clear(rsAtCaseLabel);
  set(rsAfterEqualOrColon);
  setVarTypeInSectionAfterColonOrEqual();
}

// Sets two flags with different lives: rsAfterEqualOrColon goes with the next token, while
// rsAfterEqual lasts until the semicolon or until a block closes. caretProc uses the second to
// know that it is inside the value of a constant.
void TSynPascalHighlighter::equalProc() {
  tokenKind_ = tkSymbol;
  ++run_;
  set(rsAfterEqualOrColon | rsAfterEqual);
  setVarTypeInSectionAfterColonOrEqual();
}

void TSynPascalHighlighter::semicolonProc() {
  tokenKind_ = tkSymbol;
  ++run_;
  int t = top();
  const bool plain = dialect_ == TDialect::Plain;
  // Saved before the flag is cleared, because it tells that a "class of" ends here, whose block
  // must close as a forward declaration's does. In Extended the same block has been turned into
  // cfbtUses by ofWord and closes through the first branch.
  const bool skipWas = plain && has(rsSkipAllPasBlocks);
  clear(rsSkipAllPasBlocks);
  if (t == cfbtUses) {
    closeBlock();
  } else if (t == cfbtClass && (has(rsAfterClass) || skipWas)) {
    closeBlock();  // a forward class declaration or a class reference type
  } else if (plain) {
    while (range().Top && top() >= cfbtIfThen && top() <= cfbtIfElse) closeBlock();
    // Read again after the closing. In "1: if a then b; 2:" the semicolon first ends the if block;
    // only then does the case come to the top and let "2" be marked as a label.
    t = top();
  }
  if (t == cfbtCase) set(rsAtCaseLabel);
  if ((t == cfbtClass || t == cfbtClassSection) && has(rsVarTypeInSection) && !has(rsAfterClassMembers))
    set(rsAfterClassField);
  // Semicolons between parameters stand inside brackets and must not end the heading, hence the
  // test for depth 0.
  if (has(rsInProcHeader | rsProperty) && range().BracketDepth == 0) clear(rsInProcHeader | rsProperty);
  clear(rsVarTypeInSection | rsAfterEqual);
}

void TSynPascalHighlighter::caretProc() {
  tokenKind_ = tkSymbol;
  const char next = line_[run_ + 1];
  if (next == '\0') {
    tokenKind_ = tkString;
    ++run_;
    return;
  }
  // Takes "^" alone, so that the directive behind it is scanned as one and not swallowed as a
  // control character.
  if (next == '{' && line_[run_ + 2] == '$') {
    ++run_;
    return;
  }
  const int t = top();
  // In a type section "= ^Integer" declares a pointer, so "^" stays a symbol there. In a constant
  // section "= ^M" is a character value.
  const bool declarationValue = has(rsAfterEqual) && !has(rsInTypeBlock);
  // Where a value is due and none has just come, "^" and the byte after it make a character, as in
  // "x := ^M". In "p^ := 1" the name has set rsAfterValue and "^" is the dereference. The flag
  // still describes the token before, as Next updates it after this call.
  const bool valueExpected = (topInStatementMask(false) ||
                              ((t == cfbtVarType || t == cfbtLocalVarType) && declarationValue) ||
                              (t == cfbtProcedure && range().BracketDepth > 0 && declarationValue)) &&
                             !has(rsAfterValue);
  if (valueExpected) {
    tokenKind_ = tkString;  // a control character such as ^M
    run_ += 2;
    return;
  }
  ++run_;
  set(rsAfterValuePending);
}

void TSynPascalHighlighter::unknownProc() {
  tokenKind_ = tkUnknown;
  const auto first = static_cast<unsigned char>(line_[run_]);
  ++run_;
  for (;;) {
    const auto c = static_cast<unsigned char>(line_[run_]);
    // Also takes bytes 128 to 191, which in UTF-8 only continue a character, so that no character
    // is torn apart, and repeats of the first byte.
    if ((c >= 128 && c <= 191) || c == first) ++run_;
    else break;
  }
}

void TSynPascalHighlighter::braceOpenProc() {
  const char next = line_[run_ + 1];
  if (next == '$') {
    set(rsDirective);
    run_ += 2;
    // The word is read ahead with an index of its own. run_ stays at its start because
    // directiveProc has to read the same word again to find a mode setting.
    std::size_t end = run_;
    while (kChars.identChar[static_cast<unsigned char>(line_[end])]) ++end;
    const std::string word = AsciiLowerCase(std::string_view(line_).substr(run_, end - run_));
    if (word == "if" || word == "ifc" || word == "ifdef" || word == "ifndef" || word == "ifopt") {
      openDirectiveFold(false);
    } else if (word == "endif" || word == "endc" || word == "ifend") {
      closeDirectiveFold(false);
    } else if (word == "else" || word == "elsec" || word == "elseif" || word == "elifc") {
      // Closing and opening again keeps the level but lowers the line's minimum, so the two
      // branches show as two folds.
      closeDirectiveFold(false);
      openDirectiveFold(false);
    } else if (word == "region") {
      openDirectiveFold(true);
      // The search for the fold option can run over following lines, so it is made only when fold
      // nodes are wanted. scanForFoldRegion starts at run_, which is therefore moved behind the
      // word for the call and put back afterwards.
      if (IsCollectingNodeInfo()) {
        const std::size_t saved = run_;
        run_ = end;
        const bool collapsed = scanForFoldRegion();
        run_ = saved;
        if (collapsed)
          if (TSynFoldNodeInfo* node = LastNode())
            node->FoldAction = node->FoldAction + TSynFoldActions{sfaDefaultCollapsed};
      }
    } else if (word == "endregion") {
      closeDirectiveFold(true);
    }
    return directiveProc();
  }
  if (next == '%') {
    set(rsIDEDirective);
    std::size_t start = run_ + 2, end = start;
    while (kChars.identChar[static_cast<unsigned char>(line_[end])]) ++end;
    const std::string word = AsciiLowerCase(std::string_view(line_).substr(start, end - start));
    if (word == "region") openDirectiveFold(true);
    else if (word == "endregion") closeDirectiveFold(true);
    else startBlock(cfbtBorCommand);
    // The opening brace is passed first. With nested comments on, scanToClosingBrace would
    // otherwise count it as an inner one.
    ++run_;
    return borCommentProc();
  }
  set(rsBor);
  startBlock(cfbtBorCommand);
  ++run_;
  borCommentProc();
}

void TSynPascalHighlighter::borCommentProc() {
  tokenKind_ = has(rsIDEDirective) ? tkIDEDirective : tkComment;
  // Called for the opening line and, through Next, for each line after it. Without the closing
  // brace the flags stay set in the range, and that alone makes the next line go on as a comment.
  if (!scanToClosingBrace()) return;
  clear(rsBor | rsIDEDirective);
  // Not every comment that ends here has a block: a region directive opens none. The block is
  // therefore closed only if it is on top.
  if (top() == cfbtBorCommand) closeBlock();
}

// Returns true with run_ behind the brace that ends the comment, false at the end of the line. The
// nesting is kept as blocks on the fold stack and so carries over lines without a counter: in "{ a
// { b } c }" the first "}" closes the inner block and the second ends the scan.
bool TSynPascalHighlighter::scanToClosingBrace() {
  while (line_[run_] != '\0') {
    const char c = line_[run_];
    if (c == '{' && nestedComments_) {
      startBlock(cfbtNestedComment);
    } else if (c == '}') {
      if (!(nestedComments_ && top() == cfbtNestedComment)) {
        ++run_;
        return true;
      }
      closeBlock();
    }
    ++run_;
  }
  return false;
}

void TSynPascalHighlighter::ansiCommentProc() {
  tokenKind_ = tkComment;
  while (line_[run_] != '\0') {
    if (line_[run_] == '*' && line_[run_ + 1] == ')') {
      run_ += 2;
      // An inner comment ends here, and the scan goes on in the outer one. rsAnsi is cleared only
      // by the closer that finds no nested block on top.
      if (top() == cfbtNestedComment) {
        closeBlock();
        continue;
      }
      clear(rsAnsi);
      if (top() == cfbtAnsiComment) closeBlock();
      return;
    }
    if (nestedComments_ && line_[run_] == '(' && line_[run_ + 1] == '*') {
      startBlock(cfbtNestedComment);
      run_ += 2;
      continue;
    }
    ++run_;
  }
}

void TSynPascalHighlighter::directiveProc() {
  tokenKind_ = tkDirective;
  auto skipBlanks = [this] {
    while (line_[run_] == ' ' || line_[run_] == '\t' || line_[run_] == '\n' || line_[run_] == '\r') ++run_;
  };
  // Has to come before the test for "mode", which is a prefix of this word. run_ has then moved
  // on, and the second test looks at the text after it.
  if (dialect_ == TDialect::Plain && prefixAt(line_, run_, "modeswitch")) {
    run_ += 10;
    skipBlanks();
    if (prefixAt(line_, run_, "nestedcomments")) {
      run_ += 14;
      skipBlanks();
      // The switch written without a sign, directly followed by the brace, turns nesting on just
      // as "+" does.
      if (line_[run_] == '+' || line_[run_] == '}') setNestedComments(true);
      if (line_[run_] == '-') setNestedComments(false);
    }
  }
  if (prefixAt(line_, run_, "mode")) {
    run_ += 4;
    skipBlanks();
    if (dialect_ == TDialect::Plain) {
      // In order: objfpc, delphi, fpc, gpc, tp, macpas.
      static const std::pair<const char*, int> kModes[] = {{"objfpc", 0}, {"delphi", 1}, {"fpc", 2},
                                                           {"gpc", 4},    {"tp", 3},     {"macpas", 5}};
      for (const auto& [name, mode] : kModes)
        if (prefixAt(line_, run_, name)) {
          setCompilerModeValue(mode);
          // Choosing a mode also sets comment nesting: on for objfpc and fpc, off for the others.
          // It overrides an earlier nestedcomments switch, so the order of the two directives
          // matters. An unknown mode name changes neither.
          setNestedComments(mode == 0 || mode == 2);
          break;
        }
    } else {
      setCompilerModeValue(0);
    }
  }
  if (scanToClosingBrace()) clear(rsDirective);
}

// Tells whether the region directive asks to start folded, with "-fold" or "/fold" as a separate
// word outside quotes and before the closing brace. In "{$region 'Setup' -fold}" the title is
// skipped and the "}" after the option confirms it. It only looks ahead and leaves the scanner's
// position alone.
bool TSynPascalHighlighter::scanForFoldRegion() const {
  const TSynHighlighterLines* lines = CurrentLines();
  int depth = 0;
  bool firstChar = true;
  auto scan = [&](const std::string& text, std::size_t from, int& result) {
    bool inQuote = false;
    for (std::size_t i = from; i < text.size(); ++i) {
      const char c = text[i];
      if (inQuote) {
        inQuote = c != '\'';
        continue;
      }
      const bool afterBlank = firstChar || (i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t' ||
                                                      text[i - 1] == '\n' || text[i - 1] == '\r'));
      firstChar = false;
      if (c == '\'') {
        inQuote = true;
      } else if ((c == '-' || c == '/') && afterBlank && prefixAt(text, i + 1, "fold")) {
        const std::size_t after = i + 5;
        const char f = after < text.size() ? text[after] : '\0';
        if (f == '\0' || f == '}' || isBlank(static_cast<unsigned char>(f))) {
          result = 1;
          return;
        }
      } else if (c == '{') {
        ++depth;
      } else if (c == '}') {
        if (depth == 0) {
          result = 0;
          return;
        }
        --depth;
      }
    }
  };
  // -1 means undecided: the search goes on with the following lines until the option or the
  // closing brace turns up. A text that ends first counts as "not folded".
  int result = -1;
  scan(line_.substr(0, line_.size() - 1), run_, result);
  for (int index = lineNumber_ + 1; result < 0 && lines && index < lines->Count(); ++index)
    scan(lines->Line(index), 0, result);
  return result == 1;
}

// "strict" is a keyword only before "private" or "protected". The search starts behind the word,
// skips blanks and comments, over several lines if need be, and decides on the first thing it
// meets. While only ranges are scanned it answers false without looking ahead.
bool TSynPascalHighlighter::scanForClassSection() const {
  if (IsScanningRangesOnly()) return false;
  const TSynHighlighterLines* lines = CurrentLines();
  int braceDepth = 0, ansiDepth = 0;
  auto decide = [](const std::string& text, std::size_t i) {
    if (text[i] != 'p' && text[i] != 'P') return false;
    for (const char* rest : {"rivate", "rotected"}) {
      const std::size_t n = std::strlen(rest);
      if (prefixAt(text, i + 1, rest)) {
        // The word must be followed by a blank or the end of the text. "privateData" or "private;"
        // does not make "strict" a keyword.
        const std::size_t after = i + 1 + n;
        return after >= text.size() ||
               (static_cast<unsigned char>(text[after]) >= 1 && static_cast<unsigned char>(text[after]) <= 32);
      }
    }
    return false;
  };
  auto scan = [&](const std::string& text, std::size_t from, int& result) {
    for (std::size_t i = from; i < text.size(); ++i) {
      const auto c = static_cast<unsigned char>(text[i]);
      if (braceDepth > 0) {
        if (c == '{' && nestedComments_) ++braceDepth;
        if (c == '}') --braceDepth;
        continue;
      }
      if (ansiDepth > 0) {
        if (c == '*' && i + 1 < text.size() && text[i + 1] == ')') {
          --ansiDepth;
          ++i;
        } else if (nestedComments_ && c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
          ++ansiDepth;
          ++i;
        }
        continue;
      }
      if (c >= 1 && c <= 32) continue;
      if (c == '{') {
        braceDepth = 1;
      } else if (c == '(' && i + 1 < text.size() && text[i + 1] == '*') {
        ansiDepth = 1;
        ++i;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
        return;  // the rest of the line is a comment
      } else {
        result = decide(text, i) ? 1 : 0;
        return;
      }
    }
  };
  int result = -1;
  scan(line_.substr(0, line_.size() - 1), hashStart_ + hashLength_, result);
  for (int index = lineNumber_ + 1; result < 0 && lines && index < lines->Count(); ++index)
    scan(lines->Line(index), 0, result);
  return result == 1;
}

// ---------------------------------------------------------------------------
// Keywords

void TSynPascalHighlighter::wordProc() {
  // Before run_ moves, since the keyword routines work from tokenPos_ and from the start and
  // length keyHash has stored. They may open or close blocks, so this must run once for a word.
  // The loop after it takes what keyHash left, such as a whole name beginning with "_".
  tokenKind_ = static_cast<TtkTokenKind>(identKind());
  run_ = tokenPos_ + hashLength_;
  while (kChars.identChar[static_cast<unsigned char>(line_[run_])]) ++run_;
}

// Leaves the word's start, length and sum for keyComp and scanForClassSection. If the first byte
// is no letter, length and sum are 0; slot 0 holds no words, so the result is an identifier.
void TSynPascalHighlighter::keyHash(std::size_t Start) {
  hashStart_ = Start;
  hashSum_ = 0;
  std::size_t p = Start;
  if (kChars.letter[static_cast<unsigned char>(line_[p])]) {
    while (kChars.identChar[static_cast<unsigned char>(line_[p])])
      hashSum_ += kChars.hashValue[static_cast<unsigned char>(line_[p++])];
  }
  hashLength_ = p - Start;
}

// Comparing hash values instead of bytes ignores the case of ASCII letters. No two other
// characters of a name share a value, so equal values mean equal words. Bytes from 128 up must
// agree exactly.
bool TSynPascalHighlighter::keyComp(const char* Keyword) const {
  const std::size_t length = std::strlen(Keyword);
  if (length != hashLength_) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (kChars.hashValue[static_cast<unsigned char>(Keyword[i])] !=
        kChars.hashValue[static_cast<unsigned char>(line_[hashStart_ + i])])
      return false;
  return true;
}

// The sum of a Russian word is mostly far above the slots, so it is first sent to that of its
// English twin. "и" is the bytes 208 and 184, giving 144 + 120 = 264, which the remap turns into
// 19, where "And" stands with 1 + 14 + 4. A sum not listed is used as it is.
int TSynPascalHighlighter::identKind() {
  keyHash(tokenPos_);
  int slot = hashSum_;
  for (const auto& [sum, target] : kRemap)
    if (sum == hashSum_) {
      slot = target;
      break;
    }
  return keywordKind(slot);
}

// Keeps property words apart from names that look like them. In "property Read: T read Read;" the
// first Read follows "property" and the last follows "read", so both are names; only the middle
// one stands free and is a keyword.
bool TSynPascalHighlighter::inPropertyContext() const {
  return has(rsProperty) && !has(rsAtPropertyOrReadWrite | rsAfterEqualOrColon) && range().BracketDepth == 0;
}

// A directive word counts only behind a finished member heading. The semicolon after the heading
// clears rsInProcHeader; before that the same word may be the method's name.
bool TSynPascalHighlighter::inMemberContext() const {
  return topIn({cfbtClass, cfbtClassSection}) && has(rsAfterClassMembers) && !has(rsInProcHeader | rsProperty) &&
         range().BracketDepth == 0;
}

// Hint words stand behind a declared type, behind a class member, or behind a routine, unit or
// program heading. Elsewhere, such as right after ":" or inside brackets, they are ordinary names.
bool TSynPascalHighlighter::inHintContext() const {
  const bool place =
      (topIn({cfbtVarType, cfbtLocalVarType}) && has(rsVarTypeInSection)) ||
      (topIn({cfbtClass, cfbtClassSection, cfbtRecord}) && has(rsVarTypeInSection | rsAfterClassMembers)) ||
      topIn({cfbtProcedure, cfbtUnitSection, cfbtProgram});
  return place && !has(rsProperty | rsAfterEqualOrColon | rsInProcHeader) && range().BracketDepth == 0;
}

int TSynPascalHighlighter::classOpener() {
  if (has(rsAfterEqualOrColon) && range().BracketDepth == 0) {
    set(rsAtClass);
    startBlock(cfbtClass);
  }
  return tkKey;
}

// Ends the section before it and opens a new one inside the class. The member flags are cleared
// because fields may follow again after the methods of the last section.
int TSynPascalHighlighter::sectionOpener() {
  clear(rsAfterClassMembers | rsVarTypeInSection);
  if (topIn({cfbtClass, cfbtClassSection, cfbtRecord})) {
    if (top() == cfbtClassSection) closeBlockLastLine();
    startBlock(cfbtClassSection);
  }
  return tkKey;
}

int TSynPascalHighlighter::declarationOpener() {
  if (topInDeclarationMask()) {
    closeVarTypeLastLine();
    // top() is asked again after the old section has closed. Only then does a procedure beneath
    // show itself and make this a local section.
    startBlock(top() == cfbtProcedure ? cfbtLocalVarType : cfbtVarType);
  }
  return tkKey;
}

int TSynPascalHighlighter::routineRule(bool DestructorLike) {
  // After "=" or ":" this is a procedural type, as in "T = procedure(X: Integer);". It has a
  // heading but no body, so no block opens and none is closed.
  if (has(rsAfterEqualOrColon)) {
    if (!DestructorLike) set(rsInProcHeader);
    return tkKey;
  }
  // A bracket left open in earlier code would otherwise spoil the depth tests for the rest of the
  // text. A routine heading cannot stand inside brackets, so it is a good place to start again
  // from 0.
  range().BracketDepth = 0;
  closeBeginEndBlocksBeforeProc();
  closeVarTypeLastLine();
  const bool inStructure = topIn({cfbtClass, cfbtClassSection, cfbtRecord});
  // In an interface part and inside a class there is just the heading. A block opened there would
  // wait for an "end" that does not come. The structure test is made after the closing above,
  // which can change the top.
  if (has(rsImplementation) && !inStructure) startBlock(cfbtProcedure);
  if (inStructure) set(rsAfterClassMembers);
  set(rsInProcHeader);
  return tkKey;
}

// Stands for the implementation, initialization and finalization parts. Statements and
// declarations left open are closed first, so that the part before it lies on top and can be
// ended.
int TSynPascalHighlighter::partOpener() {
  range().BracketDepth = 0;
  closeBeginEndBlocksBeforeProc();
  closeVarTypeLastLine();
  if (top() == cfbtUnitSection) closeBlockLastLine();
  startBlock(cfbtUnitSection);
  clear(rsInterface);
  set(rsImplementation);
  return tkKey;
}

int TSynPascalHighlighter::elseRule() {
  if (dialect_ == TDialect::Extended) {
    if (topIn({cfbtIfThen, cfbtIfElse})) {
      startBlock(cfbtIfElse);
    } else if (top() == cfbtCase) {
      isCaseLabel_ = true;
      startBlock(cfbtCaseElse);
    }
    return tkKey;
  }
  // Blocks inside the branch end first, so that the matching if comes to the top. In "if a then if
  // b then x else y else z" the first "else" turns the inner if into an else block; the second
  // closes that block and finds the outer if. When no if is left, the "else" belongs to the case.
  closeTopsIn(cfbtForDo, cfbtIfElse, true);
  if (top() == cfbtIfThen) {
    closeBlock();
    startBlock(cfbtIfElse);
  } else if (top() == cfbtCase) {
    isCaseLabel_ = true;
    // Forced, because this type starts disabled and is not essential. Without the block, endRule
    // would not find the pair it has to close.
    startBlock(cfbtCaseElse, true);
  }
  return tkKey;
}

int TSynPascalHighlighter::endRule() {
  clear(rsAsm | rsAfterClassMembers);
  range().BracketDepth = 0;
  const bool plain = dialect_ == TDialect::Plain;
  // In Plain an "end" also finishes statements that have no semicolon, as in "begin if a then b
  // end". They are closed first so that the switch sees the block the "end" is written for.
  if (plain) closeTopsIn(cfbtIfThen, cfbtIfElse, false);
  switch (top()) {
    case cfbtRecord:
    case cfbtUnit:
    case cfbtPackage:
    case cfbtTry: closeBlock(); return tkKey;
    case cfbtExcept:
      // One "end" closes both: exceptRule put this block on top of the try block and left that one
      // open.
      closeBlock();
      if (top() == cfbtTry) closeBlock();
      return tkKey;
    case cfbtIfThen:
    case cfbtForDo:
    case cfbtWhileDo:
    case cfbtWithDo: closeBlock(); return tkKey;  // reached in the extended dialect only
    case cfbtIfElse:
      while (top() == cfbtIfElse) closeBlock();
      if (top() == cfbtIfThen) closeBlock();
      return tkKey;
    case cfbtTopBeginEnd:
    case cfbtAsm:
      closeBlock();
      // The body of a routine ends the routine too, so two blocks close on this line.
      if (top() == cfbtProcedure) closeBlock();
      return tkKey;
    case cfbtCaseElse:
      closeBlock();
      if (top() == cfbtCase) closeBlock();
      clear(rsAtCaseLabel);
      return tkKey;
    case cfbtCase:
      closeBlock();
      clear(rsAtCaseLabel);
      return tkKey;
    case cfbtBeginEnd:
      closeBlock();
      if (top() == cfbtProgram) closeBlock();
      // A "begin" block that was the body of a for, while, with or else ends it.
      if (plain) closeTopsIn(cfbtForDo, cfbtIfElse, false);
      return tkKey;
    case cfbtProcedure:
      if (plain) return tkKey;
      break;
    case cfbtUnitSection:
      closeBlockLastLine();
      if (top() == cfbtUnit) closeBlock();
      return tkKey;
    case cfbtClassSection: closeBlockLastLine(); break;
    default: break;
  }
  if (top() == cfbtClass || top() == cfbtRecord) closeBlock();
  // Behind the "end" of a class in a declaration section the type may still carry a hint, as in
  // "end deprecated;". Setting the flag again keeps that word a keyword until the semicolon.
  if (topIn({cfbtVarType, cfbtLocalVarType})) set(rsVarTypeInSection);
  return tkKey;
}

namespace {
constexpr int keyIf(bool Condition) {
  return Condition ? TSynPascalHighlighter::tkKey : TSynPascalHighlighter::tkIdentifier;
}
}  // namespace

// The words of the keyword table. A word that is a keyword everywhere needs no
// routine of its own; the others say when they are one and what they open or
// close. Each returns the token kind of the word.

int TSynPascalHighlighter::keywordWord() { return tkKey; }

int TSynPascalHighlighter::callingConventionWord() { return keyIf(topInCallingConventionMask()); }

int TSynPascalHighlighter::plainCallingConventionWord() {
  return dialect_ == TDialect::Plain ? callingConventionWord() : tkIdentifier;
}

int TSynPascalHighlighter::propertyContextWord() { return keyIf(inPropertyContext()); }

int TSynPascalHighlighter::propertyOptionWord() { return keyIf(has(rsProperty)); }

int TSynPascalHighlighter::memberDirectiveWord() { return keyIf(inMemberContext()); }

int TSynPascalHighlighter::hintDirectiveWord() { return keyIf(inHintContext()); }

int TSynPascalHighlighter::newSyntaxWord() { return keyIf(D4syntax); }

int TSynPascalHighlighter::loopControlWord() { return keyIf(extendedKeywordsMode_); }

int TSynPascalHighlighter::packageClauseWord() { return keyIf(top() == cfbtPackage); }

int TSynPascalHighlighter::stringWord() { return keyIf(stringKeywordMode_ != spsmNone); }

// Stricter than stringWord, which is a keyword in every mode but spsmNone. In a mode between the
// two "string" is a keyword, while "ansistring" and its like are plain names.
int TSynPascalHighlighter::stringTypeWord() { return keyIf(stringKeywordMode_ == spsmDefault); }

int TSynPascalHighlighter::functionWord() { return routineRule(false); }

int TSynPascalHighlighter::constructorWord() { return routineRule(true); }

int TSynPascalHighlighter::methodWord() { return dialect_ == TDialect::Plain ? tkIdentifier : routineRule(false); }

// Inside brackets "var" and "const" describe a parameter and open no section, yet they remain
// keywords.
int TSynPascalHighlighter::variableWord() { return range().BracketDepth == 0 ? declarationOpener() : tkKey; }

// "forward" and "external" end a routine that has no body here.
int TSynPascalHighlighter::bodilessWord() {
  // routineRule opened the block at the heading, not knowing that no body would follow. In an
  // interface part there was none, and nothing is closed.
  if (top() == cfbtProcedure) closeBlock();
  return tkKey;
}

int TSynPascalHighlighter::ifWord() {
  // Forced inside a case or another if, even with if folding turned off. Were the block missing,
  // the "else" of this if would find the case on top and be taken for the case's own.
  if (dialect_ == TDialect::Plain)
    startBlock(cfbtIfThen, top() == cfbtCase || (top() >= cfbtIfThen && top() <= cfbtIfElse));
  else if (topInStatementMask(true)) startBlock(cfbtIfThen);
  return tkKey;
}

int TSynPascalHighlighter::thenWord() {
  if (dialect_ == TDialect::Plain) {
    // The block opened at "if" is exchanged for one that begins at "then", so that it covers the
    // branch and not the condition. doWord does the same for loops.
    if (top() == cfbtIfThen) closeBlock();
    startBlock(cfbtIfThen, top() == cfbtCase || (top() >= cfbtIfThen && top() <= cfbtIfElse));
  }
  return tkKey;
}

int TSynPascalHighlighter::elseIfWord() {
  if (dialect_ == TDialect::Plain) return tkIdentifier;
  if (topIn({cfbtIfThen, cfbtIfElse})) startBlock(cfbtIfElse);
  return tkKey;
}

int TSynPascalHighlighter::doWord() {
  if (dialect_ == TDialect::Plain && topIn({cfbtForDo, cfbtWhileDo, cfbtWithDo})) {
    const int t = top();
    // The type is saved before closing, as top() names another block afterwards.
    closeBlock();
    startBlock(t);
  }
  return tkKey;
}

int TSynPascalHighlighter::ofWord() {
  const bool plain = dialect_ == TDialect::Plain;
  // "class of" names a class reference and has no body. Plain blocks further openings until the
  // semicolon; Extended turns the class block into cfbtUses, which any semicolon closes.
  if (has(rsAfterClass) && top() == cfbtClass && range().BracketDepth == 0) {
    if (plain) set(rsSkipAllPasBlocks);
    else ReplaceTopCodeFoldBlock(cfbtUses);
  } else if (top() == cfbtCase) {
    if (plain) {
      closeBlock();
      startBlock(cfbtCase, true);
    }
    set(rsAtCaseLabel);
  }
  return tkKey;
}

int TSynPascalHighlighter::endWord() {
  // "@end" is a name, not the end of a block.
  if (!(tokenPos_ >= 2 && line_[tokenPos_ - 1] == '@')) endRule();
  return tkKey;
}

int TSynPascalHighlighter::readWriteWord() {
  if (!inPropertyContext()) return tkIdentifier;
  set(rsAtPropertyOrReadWrite);
  return tkKey;
}

int TSynPascalHighlighter::caseWord() {
  // In a record the mask fails, so a variant part opens nothing and the single "end" closes the
  // record. Plain forces the block, because labels, "else" and semicolons all look for it.
  if (topInStatementMask(true)) startBlock(cfbtCase, dialect_ == TDialect::Plain);
  return tkKey;
}

int TSynPascalHighlighter::asmWord() {
  set(rsAsm);
  asmStart_ = true;
  closeVarTypeLastLine();
  startBlock(cfbtAsm);
  return tkKey;
}

int TSynPascalHighlighter::beginWord() {
  // A program may start without any heading. From its first "begin" on it counts as
  // implementation, so that routines after it get their blocks.
  if (!has(rsImplementation | rsInterface)) set(rsImplementation);
  range().BracketDepth = 0;
  closeVarTypeLastLine();
  startBlock(top() == cfbtProcedure ? cfbtTopBeginEnd : cfbtBeginEnd);
  return tkKey;
}

int TSynPascalHighlighter::forWord() {
  if (topInStatementMask(dialect_ != TDialect::Plain)) startBlock(cfbtForDo);
  return tkKey;
}

int TSynPascalHighlighter::packedWord() {
  // "packed" stands between "=" and the type. objectWord accepts "object" only right after "=" or
  // ":", so the flag must live one token longer for "= packed object" to open its block.
  if (has(rsAfterEqualOrColon) && !has(rsProperty) && range().BracketDepth == 0) keepAfterEqualOrColon_ = true;
  return tkKey;
}

int TSynPascalHighlighter::packageWord() {
  // A keyword only as the first word that could open a block; further down it is an ordinary name.
  if (range().Top) return tkIdentifier;
  startBlock(cfbtPackage);
  return tkKey;
}

int TSynPascalHighlighter::sealedWord() {
  // Belongs to the class head, as in "class sealed(TBase)". Setting rsAtClass again keeps that
  // head going, so a semicolon straight after it still closes the block.
  if (!(has(rsAfterClass) && range().BracketDepth == 0 && top() == cfbtClass)) return tkIdentifier;
  set(rsAtClass);
  return tkKey;
}

int TSynPascalHighlighter::classWord() {
  const bool plain = dialect_ == TDialect::Plain;
  // Needs "=" before it, since "class" also introduces class methods. In Plain the flag lasts
  // until the semicolon, so it is cleared at once; otherwise the "class" of a first "class
  // procedure" in the body would open a second block.
  if ((plain ? has(rsAfterEqual) : has(rsAfterEqualOrColon)) && range().BracketDepth == 0) {
    set(rsAtClass);
    clear(plain ? (rsAfterEqual | rsVarTypeInSection) : rsVarTypeInSection);
    startBlock(cfbtClass);
  }
  return tkKey;
}

int TSynPascalHighlighter::objectWord() {
  // In "procedure of object" the word before is "of", the flag is gone, and so the word is
  // coloured but opens nothing.
  if (has(rsAfterEqualOrColon) && range().BracketDepth == 0) {
    set(rsAtClass);
    clear(rsAfterEqual | rsVarTypeInSection);
    startBlock(cfbtClass);
  }
  return tkKey;
}

int TSynPascalHighlighter::whileWord() {
  startBlock(cfbtWhileDo);
  return tkKey;
}

int TSynPascalHighlighter::withWord() {
  startBlock(cfbtWithDo);
  return tkKey;
}

int TSynPascalHighlighter::recordWord() {
  const bool plain = dialect_ == TDialect::Plain;
  startBlock(cfbtRecord);
  clear(rsVarTypeInSection);
  // Lets "helper" after "record" be seen as a keyword, which helperWord grants only while
  // rsAtClass is set. In Plain that needs the mode numbered 1.
  if (!plain || compilerMode() == 1) {
    set(rsAtClass);
    clear(plain ? (rsAfterEqualOrColon | rsAfterEqual) : rsAfterEqual);
  }
  return tkKey;
}

int TSynPascalHighlighter::tryWord() {
  if (topInStatementMask(true)) startBlock(cfbtTry);
  return tkKey;
}

int TSynPascalHighlighter::unitWord() {
  if (!range().Top) startBlock(cfbtUnit);
  return tkKey;
}

int TSynPascalHighlighter::usesWord() {
  if (topIn({cfbtUnitSection, cfbtProgram, cfbtUnit, cfbtNone})) startBlock(cfbtUses);
  return tkKey;
}

int TSynPascalHighlighter::helperWord() { return keyIf(has(rsAtClass) && range().BracketDepth == 0); }

int TSynPascalHighlighter::repeatWord() {
  startBlock(cfbtRepeat);
  return tkKey;
}

int TSynPascalHighlighter::typeWord() {
  // The test for "=" keeps "T = type Integer" from starting a section.
  if (range().BracketDepth == 0 && topInDeclarationMask() && !has(rsAfterEqualOrColon)) {
    // Must come before the flag is set: it may close an earlier type section, and closeBlock
    // clears rsInTypeBlock when it does.
    declarationOpener();
    set(rsInTypeBlock);
  }
  return tkKey;
}

int TSynPascalHighlighter::defaultWord() { return keyIf(topIn({cfbtClass, cfbtClassSection, cfbtRecord})); }

int TSynPascalHighlighter::staticWord() {
  return keyIf(topIn({cfbtClass, cfbtClassSection}) && !has(rsProperty | rsAfterEqualOrColon | rsInProcHeader) &&
               has(rsAfterClassMembers | rsAfterClassField) && range().BracketDepth == 0);
}

int TSynPascalHighlighter::untilWord() {
  closeStatementBlocksBeforeExcept();
  smartCloseBeginEndBlocks(cfbtRepeat);
  if (top() == cfbtRepeat) closeBlock();
  return tkKey;
}

int TSynPascalHighlighter::abstractWord() {
  if (!topIn({cfbtClass, cfbtClassSection})) return tkIdentifier;
  // Right behind "class" it is part of the class head, and further down it is a directive of a
  // method. Both are keywords, but only the first prolongs the head.
  if (has(rsAfterClass) && range().BracketDepth == 0) {
    set(rsAtClass);
    return tkKey;
  }
  return keyIf(has(rsAfterClassMembers));
}

int TSynPascalHighlighter::strictWord() {
  return keyIf(topIn({cfbtClass, cfbtClassSection, cfbtRecord}) && scanForClassSection());
}

// Depth 1 means the parameter list itself, not a bracket within it.
int TSynPascalHighlighter::constrefWord() { return keyIf(has(rsInProcHeader) && range().BracketDepth == 1); }

int TSynPascalHighlighter::operatorWord() {
  if (!has(rsAfterEqualOrColon)) {
    range().BracketDepth = 0;
    closeBeginEndBlocksBeforeProc();
    closeVarTypeLastLine();
    if (has(rsImplementation) && !topIn({cfbtClass, cfbtClassSection, cfbtRecord})) startBlock(cfbtProcedure);
  }
  return tkKey;
}

int TSynPascalHighlighter::otherwiseWord() {
  if (dialect_ == TDialect::Plain) {
    closeTopsIn(cfbtIfThen, cfbtIfElse, true);
    if (top() == cfbtCase) {
      startBlock(cfbtCaseElse, true);
      isCaseLabel_ = true;
    }
  }
  return tkKey;
}

int TSynPascalHighlighter::implementsWord() { return keyIf(D4syntax && has(rsProperty)); }

int TSynPascalHighlighter::enumeratorWord() { return keyIf(top() == cfbtClassSection); }

int TSynPascalHighlighter::propertyWord() {
  set(rsProperty | rsAtPropertyOrReadWrite);
  if (topIn({cfbtClass, cfbtClassSection, cfbtRecord})) set(rsAfterClassMembers);
  return tkKey;
}

int TSynPascalHighlighter::resourcestringWord() {
  if (top() == cfbtVarType) closeBlockLastLine();
  startBlock(cfbtVarType);
  return tkKey;
}

// The keyword table: each word under the slot its hash sum (after the remap)
// gives, with the routine that decides what it is. Words of one slot are tried
// in the order written.
struct TSynPascalHighlighter::TKeywordTable {
  using TRoutine = int (TSynPascalHighlighter::*)();
  // Slot must be the sum KeywordHashSum gives for the word, or the target of its kRemap entry;
  // with another number the word is looked for elsewhere and not found. "Var" is 22 + 1 + 18 = 41.
  // A Russian word whose sum is beyond the slots needs its line in kRemap as well. The routine is
  // called once the spelling has matched, and may change the range.
  struct TWord {
    int Slot;
    const char* Word;
    TRoutine Routine;
  };
  using H = TSynPascalHighlighter;
  static constexpr TWord kWords[] = {
      {15, "If", &H::ifWord},
      {15, "если", &H::ifWord},
      {19, "Do", &H::doWord},
      {19, "выполнять", &H::doWord},
      {19, "And", &H::keywordWord},
      {19, "и", &H::keywordWord},
      {20, "As", &H::keywordWord},
      {20, "как", &H::keywordWord},
      {21, "Of", &H::ofWord},
      {21, "из", &H::ofWord},
      {23, "End", &H::endWord},
      {23, "конец", &H::endWord},
      {23, "In", &H::keywordWord},
      {23, "естьв", &H::keywordWord},
      {25, "Far", &H::keywordWord},
      {27, "Cdecl", &H::callingConventionWord},
      {28, "Is", &H::keywordWord},
      {28, "есть", &H::keywordWord},
      {28, "Read", &H::readWriteWord},
      {28, "читать", &H::readWriteWord},
      {28, "Case", &H::caseWord},
      {28, "выбор", &H::caseWord},
      {29, "On", &H::keywordWord},
      {29, "на", &H::keywordWord},
      {32, "Label", &H::declarationOpener},
      {32, "метка", &H::declarationOpener},
      {32, "Mod", &H::keywordWord},
      {32, "мод", &H::keywordWord},
      {32, "File", &H::keywordWord},
      {33, "Or", &H::keywordWord},
      {33, "или", &H::keywordWord},
      {33, "Asm", &H::asmWord},
      {35, "Nil", &H::keywordWord},
      {35, "пусто", &H::keywordWord},
      {35, "To", &H::keywordWord},
      {35, "Div", &H::keywordWord},
      {35, "делить", &H::keywordWord},
      {37, "Begin", &H::beginWord},
      {37, "начало", &H::beginWord},
      {37, "Break", &H::loopControlWord},
      {38, "Near", &H::keywordWord},
      {39, "For", &H::forWord},
      {39, "для", &H::forWord},
      {39, "Shl", &H::keywordWord},
      {39, "сдвигвлево", &H::keywordWord},
      {40, "Packed", &H::packedWord},
      {41, "Else", &H::elseRule},
      {41, "иначе", &H::elseRule},
      {41, "Var", &H::variableWord},
      {41, "перем", &H::variableWord},
      {42, "Alias", &H::keywordWord},
      {42, "Final", &H::memberDirectiveWord},
      {44, "Set", &H::keywordWord},
      {44, "множество", &H::keywordWord},
      {44, "Package", &H::packageWord},
      {45, "Shr", &H::keywordWord},
      {45, "сдвигвправо", &H::keywordWord},
      {46, "Sealed", &H::sealedWord},
      {47, "Then", &H::thenWord},
      {47, "тогда", &H::thenWord},
      {49, "Not", &H::keywordWord},
      {49, "не", &H::keywordWord},
      {49, "до", &H::keywordWord},
      {52, "Pascal", &H::callingConventionWord},
      {52, "Raise", &H::keywordWord},
      {54, "Class", &H::classWord},
      {54, "класс", &H::classWord},
      {55, "Object", &H::objectWord},
      {56, "Index", &H::propertyContextWord},
      {56, "ElseIf", &H::elseIfWord},
      {56, "иначеесли", &H::elseIfWord},
      {56, "Out", &H::keywordWord},
      {56, "возвр", &H::keywordWord},
      {57, "Goto", &H::keywordWord},
      {57, "While", &H::whileWord},
      {57, "пока", &H::whileWord},
      {57, "Xor", &H::keywordWord},
      {57, "и_или", &H::keywordWord},
      {59, "Safecall", &H::callingConventionWord},
      {60, "With", &H::withWord},
      {60, "вместе_с", &H::withWord},
      {61, "Dispid", &H::keywordWord},
      {61, "Generic", &H::keywordWord},
      {63, "Public", &H::sectionOpener},
      {63, "открытые", &H::sectionOpener},
      {63, "Record", &H::recordWord},
      {63, "запись", &H::recordWord},
      {63, "Array", &H::keywordWord},
      {63, "массив", &H::keywordWord},
      {63, "Try", &H::tryWord},
      {63, "проба", &H::tryWord},
      {63, "Inline", &H::keywordWord},
      {64, "Unit", &H::unitWord},
      {64, "модуль", &H::unitWord},
      {64, "Uses", &H::usesWord},
      {64, "подключить", &H::usesWord},
      {64, "helper", &H::helperWord},
      {65, "Repeat", &H::repeatWord},
      {65, "повторять", &H::repeatWord},
      {65, "method", &H::methodWord},
      {65, "метод", &H::methodWord},
      {65, "перем", &H::variableWord},
      {66, "Type", &H::typeWord},
      {66, "тип", &H::typeWord},
      {69, "Default", &H::defaultWord},
      {69, "Dynamic", &H::keywordWord},
      {69, "Message", &H::memberDirectiveWord},
      {71, "Stdcall", &H::callingConventionWord},
      {71, "Const", &H::variableWord},
      {71, "конст", &H::variableWord},
      {71, "Bitpacked", &H::keywordWord},
      {72, "Static", &H::staticWord},
      {73, "Except", &H::exceptRule},
      {73, "исключ", &H::exceptRule},
      {75, "Write", &H::readWriteWord},
      {75, "писать", &H::readWriteWord},
      {76, "Until", &H::untilWord},
      {76, "повтордо", &H::untilWord},
      {79, "Finally", &H::exceptRule},
      {79, "завершить", &H::exceptRule},
      {81, "Stored", &H::propertyOptionWord},
      {81, "Interface", &H::interfaceRule},
      {81, "интерфейс", &H::interfaceRule},
      {81, "Deprecated", &H::hintDirectiveWord},
      {84, "Abstract", &H::abstractWord},
      {84, "ObjcClass", &H::classOpener},
      {85, "Forward", &H::bodilessWord},
      {85, "опережающее", &H::bodilessWord},
      {85, "Library", &H::programRule},
      {86, "VarArgs", &H::keywordWord},
      {87, "String", &H::stringWord},
      {87, "строка", &H::stringWord},
      {88, "Program", &H::programRule},
      {88, "программа", &H::programRule},
      {88, "Mwpascal", &H::callingConventionWord},
      {89, "CppClass", &H::classOpener},
      {89, "strict", &H::strictWord},
      {91, "Downto", &H::keywordWord},
      {91, "вниздо", &H::keywordWord},
      {91, "Private", &H::sectionOpener},
      {91, "закрытые", &H::sectionOpener},
      {92, "overload", &H::newSyntaxWord},
      {92, "перегружен", &H::newSyntaxWord},
      {92, "Inherited", &H::keywordWord},
      {92, "родительский", &H::keywordWord},
      {94, "Assembler", &H::keywordWord},
      {94, "Readonly", &H::propertyOptionWord},
      {95, "Absolute", &H::keywordWord},
      {95, "Contains", &H::packageClauseWord},
      {96, "Published", &H::sectionOpener},
      {96, "опубликованные", &H::sectionOpener},
      {96, "Override", &H::keywordWord},
      {96, "переопределен", &H::keywordWord},
      {97, "Threadvar", &H::keywordWord},
      {98, "Export", &H::keywordWord},
      {98, "экспорт", &H::keywordWord},
      {98, "Nodefault", &H::propertyOptionWord},
      {99, "External", &H::bodilessWord},
      {99, "внешний", &H::bodilessWord},
      {100, "Automated", &H::keywordWord},
      {100, "constref", &H::constrefWord},
      {101, "Register", &H::callingConventionWord},
      {101, "Platform", &H::hintDirectiveWord},
      {101, "Continue", &H::loopControlWord},
      {102, "Function", &H::functionWord},
      {102, "функция", &H::functionWord},
      {103, "Virtual", &H::keywordWord},
      {103, "виртуальный", &H::keywordWord},
      {105, "Procedure", &H::functionWord},
      {105, "процедура", &H::functionWord},
      {105, "specialize", &H::keywordWord},
      {105, "интерфейс", &H::interfaceRule},
      {106, "Protected", &H::sectionOpener},
      {106, "защищенные", &H::sectionOpener},
      {108, "Operator", &H::operatorWord},
      {111, "vectorcall", &H::plainCallingConventionWord},
      {112, "Requires", &H::packageClauseWord},
      {117, "Exports", &H::keywordWord},
      {122, "Otherwise", &H::otherwiseWord},
      {124, "ObjcCategory", &H::classOpener},
      {125, "NoReturn", &H::callingConventionWord},
      {126, "Implements", &H::implementsWord},
      {126, "NoStackFrame", &H::keywordWord},
      {128, "Widestring", &H::stringTypeWord},
      {129, "Dispinterface", &H::classOpener},
      {130, "Ansistring", &H::stringTypeWord},
      {130, "Enumerator", &H::enumeratorWord},
      {132, "Reintroduce", &H::newSyntaxWord},
      {133, "Property", &H::propertyWord},
      {133, "свойство", &H::propertyWord},
      {136, "Finalization", &H::partOpener},
      {136, "завершение", &H::partOpener},
      {139, "WeakExternal", &H::bodilessWord},
      {141, "Writeonly", &H::propertyOptionWord},
      {142, "Experimental", &H::hintDirectiveWord},
      {143, "Destructor", &H::constructorWord},
      {143, "деструктор", &H::constructorWord},
      {143, "compilerproc", &H::keywordWord},
      {144, "ObjcProtocol", &H::classOpener},
      {151, "Unimplemented", &H::hintDirectiveWord},
      {158, "UnicodeString", &H::stringTypeWord},
      {166, "Constructor", &H::constructorWord},
      {166, "конструктор", &H::constructorWord},
      {166, "Implementation", &H::partOpener},
      {166, "реализация", &H::partOpener},
      {167, "Shortstring", &H::stringTypeWord},
      {168, "Initialization", &H::partOpener},
      {168, "инициализация", &H::partOpener},
      {170, "UTF8String", &H::stringTypeWord},
      {181, "RawByteString", &H::stringTypeWord},
      {191, "Resourcestring", &H::resourcestringWord},
      {191, "Stringresource", &H::keywordWord},
  };
  // One more than the highest slot in the table, 191. Larger sums that the remap does not know
  // belong to no keyword.
  static constexpr int kSlots = 192;
  // kFirst[s] .. kFirst[s + 1] are the words of slot s.
  static constexpr std::array<std::uint8_t, kSlots + 1> kFirst = [] {
    // Worked out by the compiler in one pass, which relies on the words being in slot order. Slot
    // 15 has the first two words, so its bounds are 0 and 2; slots 16 to 18 are empty and have 2
    // at both ends; slot 19 runs from 2 to 6. The extra entry at the end bounds the last slot.
    std::array<std::uint8_t, kSlots + 1> first{};
    std::size_t w = 0;
    for (int s = 0; s <= kSlots; ++s) {
      while (w < std::size(kWords) && kWords[w].Slot < s) ++w;
      first[std::size_t(s)] = std::uint8_t(w);
    }
    return first;
  }();
  // The indexes are stored in single bytes, and the end bound of the last slot is the number of
  // words itself.
  static_assert(std::size(kWords) < 256);
  static_assert(
      [] {
        for (std::size_t w = 1; w < std::size(kWords); ++w)
          if (kWords[w].Slot < kWords[w - 1].Slot) return false;
        return kWords[std::size(kWords) - 1].Slot < kSlots;
      }(),
      "the keyword table is kept in slot order");
};

int TSynPascalHighlighter::keywordKind(int Slot) {
  using T = TKeywordTable;
  // Guards the index below. Sums above the slots are common, as any long name can reach them.
  if (Slot >= T::kSlots) return tkIdentifier;
  // Many words share a slot, so the spelling decides, and the first match ends the search. This
  // also means that an ordinary name with the sum of a keyword, such as a rearrangement of its
  // letters, comes out as an identifier.
  for (std::size_t w = T::kFirst[std::size_t(Slot)], end = T::kFirst[std::size_t(Slot) + 1]; w < end; ++w)
    if (keyComp(T::kWords[w].Word)) return (this->*T::kWords[w].Routine)();
  return tkIdentifier;
}

void TSynPascalHighlighter::closeStatementBlocksBeforeExcept() {
  // Plain ends the whole span from if to else, since such statements need no closer of their own.
  // Extended removes only open if-then blocks.
  if (dialect_ == TDialect::Plain) closeTopsIn(cfbtIfThen, cfbtIfElse, false);
  else
    while (top() == cfbtIfThen) closeBlock();
}

// "except" and "finally": the statements of the try part end here.
int TSynPascalHighlighter::exceptRule() {
  closeStatementBlocksBeforeExcept();
  smartCloseBeginEndBlocks(cfbtTry);
  // Opened on top of the try block, not in its place, so that both stand until the "end". If no
  // try was found within reach, the word is coloured and nothing opens.
  if (top() == cfbtTry) startBlock(cfbtExcept);
  return tkKey;
}

int TSynPascalHighlighter::interfaceRule() {
  const int depth = range().BracketDepth;
  if (dialect_ == TDialect::Plain ? (has(rsAfterEqual) && depth == 0) : (has(rsAfterEqualOrColon) && depth == 0)) {
    set(rsAtClass);
    // As in classWord, the long-lived flag must go, or a later word in the body could be taken for
    // the right side of the same "=".
    if (dialect_ == TDialect::Plain) clear(rsAfterEqual | rsVarTypeInSection);
    startBlock(cfbtClass);
    return tkKey;
  }
  // Without "=" before it this is the interface part of a unit. It counts once: when either part
  // has begun, the word opens nothing more.
  if (!has(rsAfterEqualOrColon | rsInterface | rsImplementation)) {
    closeBeginEndBlocksBeforeProc();
    closeVarTypeLastLine();
    if (top() == cfbtUnitSection) closeBlockLastLine();
    startBlock(cfbtUnitSection);
    set(rsInterface);
  }
  return tkKey;
}

int TSynPascalHighlighter::programRule() {
  // A program or library has no interface part. Counting as implementation from its heading on
  // lets routineRule open blocks for its routines.
  clear(rsInterface);
  set(rsImplementation);
  if (!range().Top) startBlock(cfbtProgram);
  return tkKey;
}
