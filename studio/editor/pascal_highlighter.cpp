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
  std::array<std::uint8_t, 256> hashValue{};
  std::array<bool, 256> identChar{};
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
  int Mode = 0;
  bool NestedComments = false;
  int BracketDepth = 0;
  int LastLineFix = 0;
  int FoldFixLevel = 0;
  int IfDefEnd = 0, IfDefMin = 0, RegionEnd = 0, RegionMin = 0;

  bool Equals(const TSynCustomHighlighterRange& Other) const override {
    const auto& o = static_cast<const TRange&>(Other);
    return TSynCustomHighlighterRange::Equals(Other) && Flags == o.Flags && Mode == o.Mode &&
           NestedComments == o.NestedComments && BracketDepth == o.BracketDepth && LastLineFix == o.LastLineFix &&
           FoldFixLevel == o.FoldFixLevel && IfDefEnd == o.IfDefEnd && IfDefMin == o.IfDefMin &&
           RegionEnd == o.RegionEnd && RegionMin == o.RegionMin;
  }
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
    mergeResults_.push_back(std::make_unique<TSynSelectedColorMergeResult>(Name, Name));
    return mergeResults_.back().get();
  };
  ideDirectiveMerge_ = addMergeResult("IDE Directive");
  caseLabelMerge_ = addMergeResult("Case label");
  if (plain) procedureHeaderMerge_ = addMergeResult("Procedure header name");

  // Fold configurations: every type's supported modes, its defaults, and which
  // types start enabled.
  using M = TSynCustomFoldConfigModes;
  const M fold_markup_outline{fmFold, fmMarkup, fmOutline};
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
    if (plain && type >= cfbtIfThen && type <= cfbtWithDo) config.Modes = M{fmOutline};
    config.Enabled = type < cfbtCaseElse && !(config.Modes == M{});
  }
  foldConfigCount_ = 29;
  for (int depth : {1, 0, 1, 0, 1, 0, 2, 0, 0}) dividerConfigs_.push_back(TSynDividerDrawConfig{depth});
  SetDefaultFilter(plain ? "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc"
                         : "VelkoPascal Files (*.vps)|*.vps");
  ResetRange();
}

TSynPascalHighlighter::~TSynPascalHighlighter() = default;

std::unique_ptr<TSynCustomHighlighterRange> TSynPascalHighlighter::CreateRangeObject() const {
  return std::make_unique<TRange>();
}

TSynPascalHighlighter::TRange& TSynPascalHighlighter::range() { return static_cast<TRange&>(CurrentRange()); }
const TSynPascalHighlighter::TRange& TSynPascalHighlighter::range() const {
  return static_cast<const TRange&>(CurrentRange());
}
bool TSynPascalHighlighter::has(std::uint32_t Flags) const { return (range().Flags & Flags) != 0; }
void TSynPascalHighlighter::set(std::uint32_t Flags) { range().Flags |= Flags; }
void TSynPascalHighlighter::clear(std::uint32_t Flags) { range().Flags &= ~Flags; }
std::uint32_t TSynPascalHighlighter::RangeFlags() const { return range().Flags; }
int TSynPascalHighlighter::BracketDepth() const { return range().BracketDepth; }

int TSynPascalHighlighter::top() const {
  const int type = TopCodeFoldBlockType();
  return type < 0 ? cfbtNone : type;
}

bool TSynPascalHighlighter::topIn(std::initializer_list<int> Types) const {
  const int t = top();
  return std::find(Types.begin(), Types.end(), t) != Types.end();
}

bool TSynPascalHighlighter::topInStatementMask(bool WithUnitSection) const {
  const int t = top();
  if (t == cfbtUnitSection) return WithUnitSection;
  return t == cfbtBeginEnd || t == cfbtTopBeginEnd || t == cfbtTry || t == cfbtExcept || t == cfbtRepeat ||
         t == cfbtCase || (t >= cfbtIfThen && t <= cfbtCaseElse);
}

bool TSynPascalHighlighter::topInDeclarationMask() const {
  return topIn({cfbtProcedure, cfbtVarType, cfbtLocalVarType, cfbtUnitSection, cfbtProgram, cfbtUnit, cfbtNone});
}

bool TSynPascalHighlighter::topInCallingConventionMask() const {
  return topIn({cfbtProcedure, cfbtVarType, cfbtLocalVarType, cfbtClass, cfbtClassSection, cfbtUnitSection,
                cfbtProgram, cfbtRecord, cfbtNone});
}

int TSynPascalHighlighter::compilerMode() const { return range().Mode; }

void TSynPascalHighlighter::setCompilerModeValue(int Mode) { range().Mode = Mode; }

void TSynPascalHighlighter::setNestedComments(bool Value) {
  nestedComments_ = Value;
  if (dialect_ == TDialect::Plain) range().NestedComments = Value;
}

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

bool TSynPascalHighlighter::IsIdentChar(unsigned char C) { return kChars.identChar[C] || C == '&'; }

bool TSynPascalHighlighter::IsFilterStored() const {
  return DefaultFilter() != (dialect_ == TDialect::Plain
                                 ? "Pascal Files (*.pas,*.dpr,*.dpk,*.inc)|*.pas;*.dpr;*.dpk;*.inc"
                                 : "VelkoPascal Files (*.vps)|*.vps");
}

bool TSynPascalHighlighter::IsKeyword(const std::string& AKeyword) const {
  static const std::unordered_set<std::string> words(std::begin(kKeywordList), std::end(kKeywordList));
  return words.count(AsciiLowerCase(AKeyword)) != 0;
}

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
  if (dialect_ == TDialect::Plain) nestedComments_ = range().NestedComments;
}

void TSynPascalHighlighter::ResetRange() {
  TSynCustomFoldHighlighter::ResetRange();
  if (dialect_ == TDialect::Plain) {
    setCompilerModeValue(1);  // the Delphi mode
    setNestedComments(false);
  } else {
    setCompilerModeValue(0);
  }
}

void TSynPascalHighlighter::SetLine(const std::string& NewValue, int LineNumber) {
  TSynCustomFoldHighlighter::SetLine(NewValue, LineNumber);
  TRange& r = range();
  r.LastLineFix = r.FoldFixLevel = 0;
  r.IfDefMin = r.IfDefEnd;
  r.RegionMin = r.RegionEnd;
  atLineStart_ = true;
  Next();
}

bool TSynPascalHighlighter::GetEol() const { return tokenKind_ == tkNull && run_ >= line_.size() - 1; }

int TSynPascalHighlighter::GetTokenKind() const {
  const std::uint32_t open = range().Flags & (rsAnsi | rsBor | rsIDEDirective | rsDirective | rsAsm);
  if (!asmStart_ && open == rsAsm && tokenKind_ != tkComment && tokenKind_ != tkNull && tokenKind_ != tkSpace &&
      tokenKind_ != tkDirective && tokenKind_ != tkIDEDirective)
    return tkAsm;
  return tokenKind_;
}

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
  const std::uint32_t afterAssign = rsAfterEqualOrColon | rsAfterEqual;
  if (procedureHeaderMerge_ && (kind == tkIdentifier || kind == tkSymbol) && has(rsInProcHeader) &&
      !has(afterAssign) && (oldFlags_ & afterAssign) == 0 && range().BracketDepth == 0) {
    procedureHeaderMerge_->SetFrom(*attr);
    procedureHeaderMerge_->Merge(*ProcedureHeaderName);
    return procedureHeaderMerge_;
  }
  return attr;
}

TSynHighlighterAttributes* TSynPascalHighlighter::GetEndOfLineAttribute() const {
  return has(rsAnsi | rsBor) ? CommentAttri : nullptr;
}

// ---------------------------------------------------------------------------
// Fold blocks

void TSynPascalHighlighter::startBlock(int Type, bool Force) {
  if (dialect_ == TDialect::Plain && has(rsSkipAllPasBlocks)) return;
  const TSynCustomFoldConfig& config = FoldConfig(Type);
  if (!config.Enabled && !Force && !essentialBlock(Type)) return;
  const bool folding = config.IsFolding();
  TSynFoldActions actions;
  if (config.Modes.Contains(fmMarkup)) actions = actions + TSynFoldActions{sfaMarkup};
  if (config.Modes.Contains(fmOutline)) actions = actions + TSynFoldActions{sfaOutline};
  if (config.Modes.Contains(fmHide) && atLineStart_) actions = actions + TSynFoldActions{sfaHide};
  StartCodeFoldBlock(Type, folding, actions);
}

void TSynPascalHighlighter::closeBlock() {
  clear(rsSkipAllPasBlocks | rsAfterEqual);
  if (top() == cfbtVarType || top() == cfbtLocalVarType) clear(rsInTypeBlock);
  EndCodeFoldBlock();
}

void TSynPascalHighlighter::closeBlockLastLine() {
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

void TSynPascalHighlighter::closeTopsIn(int First, int Last, bool LastLine) {
  while (range().Top && top() >= First && top() <= Last) LastLine ? closeBlockLastLine() : closeBlock();
}

void TSynPascalHighlighter::closeVarTypeLastLine() {
  if (top() == cfbtVarType || top() == cfbtLocalVarType) closeBlockLastLine();
}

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

void TSynPascalHighlighter::CloseAllAtTextEnd() {
  TSynCustomFoldHighlighter::CloseAllAtTextEnd();
  while (range().IfDefEnd > 0) closeDirectiveFold(false);
  while (range().RegionEnd > 0) closeDirectiveFold(true);
}

int TSynPascalHighlighter::FoldGroupOf(int BlockType) const {
  return BlockType == cfbtIfDef ? 3 : BlockType == cfbtRegion ? 2 : 1;
}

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
  if (depth == 0) return clNone;
  const TSynDividerDrawConfig& config = dividerConfigs_[static_cast<std::size_t>(kind)];
  const TColor color = depth == 1 ? config.TopColor : config.NestColor;
  if (color != clDefault) return color;
  return depth == 1 ? clGray : clSilver;
}

int TSynPascalHighlighter::dividerAt(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange,
                                     int& Kind) const {
  std::vector<int> stack;
  for (const TSynFoldBlock* b = StartRange ? static_cast<const TRange*>(StartRange)->Top : nullptr; b; b = b->Parent)
    stack.insert(stack.begin(), b->BlockType);
  auto kindOf = [&](int type) -> int {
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
  asmStart_ = false;
  isCaseLabel_ = false;
  tokenPos_ = run_;
  const std::size_t length = line_.size() - 1;
  if (run_ >= length) return endOfLineProc();
  const char c = line_[run_];
  if (c == '\n' || c == '\r') return spaceProc();
  if (has(rsAnsi)) return ansiCommentProc();
  if (has(rsBor | rsIDEDirective)) return borCommentProc();
  if (has(rsDirective)) return directiveProc();
  if (has(rsSlash)) return continuedSlashProc();

  oldFlags_ = range().Flags;
  keepAfterEqualOrColon_ = false;
  scanByFirstByte();

  if ((oldFlags_ & rsAtCaseLabel) && has(rsAtCaseLabel)) {
    isCaseLabel_ = true;
    if (tokenKind_ == tkKey) clear(rsAtCaseLabel);
  }
  if (tokenKind_ == tkComment || tokenKind_ == tkSpace || tokenKind_ == tkDirective || tokenKind_ == tkIDEDirective) {
    clear(rsAtClosingBracket);
    if (has(rsAtClass)) set(rsAfterClass);
  } else {
    if (range().BracketDepth == 0 && !has(rsAtClosingBracket)) clear(rsAfterClass);
    clear(rsAtClosingBracket);
    std::uint32_t oneToken = oldFlags_ &
                             (rsAtPropertyOrReadWrite | rsAfterEqualOrColon | rsAfterValue | rsAfterClassField);
    if (keepAfterEqualOrColon_) oneToken &= ~static_cast<std::uint32_t>(rsAfterEqualOrColon);
    clear(oneToken);
    if (has(rsAtClass)) {
      set(rsAfterClass);
      if (oldFlags_ & (rsAtClass | rsAfterClass)) clear(rsAtClass);
    }
    if (tokenKind_ == tkIdentifier || has(rsAfterValuePending)) {
      clear(rsAfterValuePending);
      set(rsAfterValue);
    }
  }
  if (tokenKind_ != tkComment && tokenKind_ != tkSpace && tokenKind_ != tkIDEDirective) atLineStart_ = false;
}

void TSynPascalHighlighter::scanByFirstByte() {
  const auto c = static_cast<unsigned char>(line_[run_]);
  auto symbol = [this](std::size_t Length) {
    tokenKind_ = tkSymbol;
    run_ += Length;
  };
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
    case '[': ++range().BracketDepth; return symbol(1);
    case ']':
      set(rsAfterValuePending);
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
  if (run_ < line_.size() - 1) ++run_;
}

void TSynPascalHighlighter::spaceProc() {
  tokenKind_ = tkSpace;
  const char c = line_[run_];
  if (c == '\n') {
    ++run_;
  } else if (c == '\r') {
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
  const std::size_t digits = run_ + (isDigitOfRadix == isDigit ? 1 : 2);
  std::size_t end = digits;
  while (isDigitOfRadix(line_[end])) ++end;
  if (end == digits) {
    tokenKind_ = tkSymbol;
    ++run_;
    return;
  }
  tokenKind_ = tkString;
  run_ = end;
}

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

void TSynPascalHighlighter::setVarTypeInSectionAfterColonOrEqual() {
  if (topIn({cfbtVarType, cfbtLocalVarType, cfbtClass, cfbtClassSection, cfbtRecord}) && !has(rsAfterClassMembers))
    set(rsVarTypeInSection);
}

void TSynPascalHighlighter::colonProc() {
  tokenKind_ = tkSymbol;
  if (line_[run_ + 1] == '=') {
    run_ += 2;
    return;
  }
  ++run_;
  clear(rsAtCaseLabel);
  set(rsAfterEqualOrColon);
  setVarTypeInSectionAfterColonOrEqual();
}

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
  const bool skipWas = plain && has(rsSkipAllPasBlocks);
  clear(rsSkipAllPasBlocks);
  if (t == cfbtUses) {
    closeBlock();
  } else if (t == cfbtClass && (has(rsAfterClass) || skipWas)) {
    closeBlock();  // a forward class declaration or a class reference type
  } else if (plain) {
    while (range().Top && top() >= cfbtIfThen && top() <= cfbtIfElse) closeBlock();
    t = top();
  }
  if (t == cfbtCase) set(rsAtCaseLabel);
  if ((t == cfbtClass || t == cfbtClassSection) && has(rsVarTypeInSection) && !has(rsAfterClassMembers))
    set(rsAfterClassField);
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
  if (next == '{' && line_[run_ + 2] == '$') {
    ++run_;
    return;
  }
  const int t = top();
  const bool declarationValue = has(rsAfterEqual) && !has(rsInTypeBlock);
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
    if ((c >= 128 && c <= 191) || c == first) ++run_;
    else break;
  }
}

void TSynPascalHighlighter::braceOpenProc() {
  const char next = line_[run_ + 1];
  if (next == '$') {
    set(rsDirective);
    run_ += 2;
    std::size_t end = run_;
    while (kChars.identChar[static_cast<unsigned char>(line_[end])]) ++end;
    const std::string word = AsciiLowerCase(std::string_view(line_).substr(run_, end - run_));
    if (word == "if" || word == "ifc" || word == "ifdef" || word == "ifndef" || word == "ifopt") {
      openDirectiveFold(false);
    } else if (word == "endif" || word == "endc" || word == "ifend") {
      closeDirectiveFold(false);
    } else if (word == "else" || word == "elsec" || word == "elseif" || word == "elifc") {
      closeDirectiveFold(false);
      openDirectiveFold(false);
    } else if (word == "region") {
      openDirectiveFold(true);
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
  if (!scanToClosingBrace()) return;
  clear(rsBor | rsIDEDirective);
  if (top() == cfbtBorCommand) closeBlock();
}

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
  if (dialect_ == TDialect::Plain && prefixAt(line_, run_, "modeswitch")) {
    run_ += 10;
    skipBlanks();
    if (prefixAt(line_, run_, "nestedcomments")) {
      run_ += 14;
      skipBlanks();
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
          setNestedComments(mode == 0 || mode == 2);
          break;
        }
    } else {
      setCompilerModeValue(0);
    }
  }
  if (scanToClosingBrace()) clear(rsDirective);
}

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
  int result = -1;
  scan(line_.substr(0, line_.size() - 1), run_, result);
  for (int index = lineNumber_ + 1; result < 0 && lines && index < lines->Count(); ++index)
    scan(lines->Line(index), 0, result);
  return result == 1;
}

bool TSynPascalHighlighter::scanForClassSection() const {
  if (IsScanningRangesOnly()) return false;
  const TSynHighlighterLines* lines = CurrentLines();
  int braceDepth = 0, ansiDepth = 0;
  auto decide = [](const std::string& text, std::size_t i) {
    if (text[i] != 'p' && text[i] != 'P') return false;
    for (const char* rest : {"rivate", "rotected"}) {
      const std::size_t n = std::strlen(rest);
      if (prefixAt(text, i + 1, rest)) {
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
  tokenKind_ = static_cast<TtkTokenKind>(identKind());
  run_ = tokenPos_ + hashLength_;
  while (kChars.identChar[static_cast<unsigned char>(line_[run_])]) ++run_;
}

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

bool TSynPascalHighlighter::keyComp(const char* Keyword) const {
  const std::size_t length = std::strlen(Keyword);
  if (length != hashLength_) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (kChars.hashValue[static_cast<unsigned char>(Keyword[i])] !=
        kChars.hashValue[static_cast<unsigned char>(line_[hashStart_ + i])])
      return false;
  return true;
}

int TSynPascalHighlighter::identKind() {
  keyHash(tokenPos_);
  int slot = hashSum_;
  for (const auto& [sum, target] : kRemap)
    if (sum == hashSum_) {
      slot = target;
      break;
    }
  if (slot > 191) return tkIdentifier;
  return slotRoutine(slot);
}

bool TSynPascalHighlighter::inPropertyContext() const {
  return has(rsProperty) && !has(rsAtPropertyOrReadWrite | rsAfterEqualOrColon) && range().BracketDepth == 0;
}

bool TSynPascalHighlighter::inMemberContext() const {
  return topIn({cfbtClass, cfbtClassSection}) && has(rsAfterClassMembers) && !has(rsInProcHeader | rsProperty) &&
         range().BracketDepth == 0;
}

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
    startBlock(top() == cfbtProcedure ? cfbtLocalVarType : cfbtVarType);
  }
  return tkKey;
}

int TSynPascalHighlighter::routineRule(bool DestructorLike) {
  if (has(rsAfterEqualOrColon)) {
    if (!DestructorLike) set(rsInProcHeader);
    return tkKey;
  }
  range().BracketDepth = 0;
  closeBeginEndBlocksBeforeProc();
  closeVarTypeLastLine();
  const bool inStructure = topIn({cfbtClass, cfbtClassSection, cfbtRecord});
  if (has(rsImplementation) && !inStructure) startBlock(cfbtProcedure);
  if (inStructure) set(rsAfterClassMembers);
  set(rsInProcHeader);
  return tkKey;
}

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
  closeTopsIn(cfbtForDo, cfbtIfElse, true);
  if (top() == cfbtIfThen) {
    closeBlock();
    startBlock(cfbtIfElse);
  } else if (top() == cfbtCase) {
    isCaseLabel_ = true;
    startBlock(cfbtCaseElse, true);
  }
  return tkKey;
}

int TSynPascalHighlighter::endRule() {
  clear(rsAsm | rsAfterClassMembers);
  range().BracketDepth = 0;
  const bool plain = dialect_ == TDialect::Plain;
  if (plain) closeTopsIn(cfbtIfThen, cfbtIfElse, false);
  switch (top()) {
    case cfbtRecord:
    case cfbtUnit:
    case cfbtPackage:
    case cfbtTry: closeBlock(); return tkKey;
    case cfbtExcept:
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
  if (topIn({cfbtVarType, cfbtLocalVarType})) set(rsVarTypeInSection);
  return tkKey;
}

int TSynPascalHighlighter::slotRoutine(int Slot) {
  const bool plain = dialect_ == TDialect::Plain;
  const int depth = range().BracketDepth;
  auto is = [this](std::initializer_list<const char*> words) {
    for (const char* word : words)
      if (keyComp(word)) return true;
    return false;
  };
  auto keyIf = [](bool condition) { return condition ? tkKey : tkIdentifier; };
  const bool callingConvention = topInCallingConventionMask();
  const bool stringWords = stringKeywordMode_ == spsmDefault;
  switch (Slot) {
    case 15:
      if (is({"If", "если"})) {
        if (plain) startBlock(cfbtIfThen, top() == cfbtCase || (top() >= cfbtIfThen && top() <= cfbtIfElse));
        else if (topInStatementMask(true)) startBlock(cfbtIfThen);
        return tkKey;
      }
      break;
    case 19:
      if (is({"Do", "выполнять"})) {
        if (plain && topIn({cfbtForDo, cfbtWhileDo, cfbtWithDo})) {
          const int t = top();
          closeBlock();
          startBlock(t);
        }
        return tkKey;
      }
      if (is({"And", "и"})) return tkKey;
      break;
    case 20:
      if (is({"As", "как"})) return tkKey;
      break;
    case 21:
      if (is({"Of", "из"})) {
        if (has(rsAfterClass) && top() == cfbtClass && depth == 0) {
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
      break;
    case 23:
      if (is({"End", "конец"})) {
        if (!(tokenPos_ >= 2 && line_[tokenPos_ - 1] == '@')) endRule();
        return tkKey;
      }
      if (is({"In", "естьв"})) return tkKey;
      break;
    case 25:
      if (is({"Far"})) return tkKey;
      break;
    case 27:
      if (is({"Cdecl"})) return keyIf(callingConvention);
      break;
    case 28:
      if (is({"Is", "есть"})) return tkKey;
      if (is({"Read", "читать"})) {
        if (!inPropertyContext()) return tkIdentifier;
        set(rsAtPropertyOrReadWrite);
        return tkKey;
      }
      if (is({"Case", "выбор"})) {
        if (topInStatementMask(true)) startBlock(cfbtCase, plain);
        return tkKey;
      }
      break;
    case 29:
      if (is({"On", "на"})) return tkKey;
      break;
    case 32:
      if (is({"Label", "метка"})) return declarationOpener();
      if (is({"Mod", "мод", "File"})) return tkKey;
      break;
    case 33:
      if (is({"Or", "или"})) return tkKey;
      if (is({"Asm"})) {
        set(rsAsm);
        asmStart_ = true;
        closeVarTypeLastLine();
        startBlock(cfbtAsm);
        return tkKey;
      }
      break;
    case 35:
      if (is({"Nil", "пусто", "To", "Div", "делить"})) return tkKey;
      break;
    case 37:
      if (is({"Begin", "начало"})) {
        if (!has(rsImplementation | rsInterface)) set(rsImplementation);
        range().BracketDepth = 0;
        closeVarTypeLastLine();
        startBlock(top() == cfbtProcedure ? cfbtTopBeginEnd : cfbtBeginEnd);
        return tkKey;
      }
      if (is({"Break"})) return keyIf(extendedKeywordsMode_);
      break;
    case 38:
      if (is({"Near"})) return tkKey;
      break;
    case 39:
      if (is({"For", "для"})) {
        if (topInStatementMask(!plain)) startBlock(cfbtForDo);
        return tkKey;
      }
      if (is({"Shl", "сдвигвлево"})) return tkKey;
      break;
    case 40:
      if (is({"Packed"})) {
        if (has(rsAfterEqualOrColon) && !has(rsProperty) && depth == 0) keepAfterEqualOrColon_ = true;
        return tkKey;
      }
      break;
    case 41:
      if (is({"Else", "иначе"})) return elseRule();
      if (is({"Var", "перем"})) return depth == 0 ? declarationOpener() : tkKey;
      break;
    case 42:
      if (is({"Alias"})) return tkKey;
      if (is({"Final"})) return keyIf(inMemberContext());
      break;
    case 44:
      if (is({"Set", "множество"})) return tkKey;
      if (is({"Package"})) {
        if (range().Top) return tkIdentifier;
        startBlock(cfbtPackage);
        return tkKey;
      }
      break;
    case 45:
      if (is({"Shr", "сдвигвправо"})) return tkKey;
      break;
    case 46:
      if (is({"Sealed"})) {
        if (!(has(rsAfterClass) && depth == 0 && top() == cfbtClass)) return tkIdentifier;
        set(rsAtClass);
        return tkKey;
      }
      break;
    case 47:
      if (is({"Then", "тогда"})) {
        if (plain) {
          if (top() == cfbtIfThen) closeBlock();
          startBlock(cfbtIfThen, top() == cfbtCase || (top() >= cfbtIfThen && top() <= cfbtIfElse));
        }
        return tkKey;
      }
      break;
    case 49:
      if (is({"Not", "не", "до"})) return tkKey;
      break;
    case 52:
      if (is({"Pascal"})) return keyIf(callingConvention);
      if (is({"Raise"})) return tkKey;
      break;
    case 54:
      if (is({"Class", "класс"})) {
        if (plain ? (has(rsAfterEqual) && depth == 0) : (has(rsAfterEqualOrColon) && depth == 0)) {
          set(rsAtClass);
          clear(plain ? (rsAfterEqual | rsVarTypeInSection) : rsVarTypeInSection);
          startBlock(cfbtClass);
        }
        return tkKey;
      }
      break;
    case 55:
      if (is({"Object"})) {
        if (has(rsAfterEqualOrColon) && depth == 0) {
          set(rsAtClass);
          clear(rsAfterEqual | rsVarTypeInSection);
          startBlock(cfbtClass);
        }
        return tkKey;
      }
      break;
    case 56:
      if (is({"Index"})) return keyIf(inPropertyContext());
      if (!plain && is({"ElseIf", "иначеесли"})) {
        if (topIn({cfbtIfThen, cfbtIfElse})) startBlock(cfbtIfElse);
        return tkKey;
      }
      if (is({"Out", "возвр"})) return tkKey;
      break;
    case 57:
      if (is({"Goto"})) return tkKey;
      if (is({"While", "пока"})) {
        startBlock(cfbtWhileDo);
        return tkKey;
      }
      if (is({"Xor", "и_или"})) return tkKey;
      break;
    case 59:
      if (is({"Safecall"})) return keyIf(callingConvention);
      break;
    case 60:
      if (is({"With", "вместе_с"})) {
        startBlock(cfbtWithDo);
        return tkKey;
      }
      break;
    case 61:
      if (is({"Dispid", "Generic"})) return tkKey;
      break;
    case 63:
      if (is({"Public", "открытые"})) return sectionOpener();
      if (is({"Record", "запись"})) {
        startBlock(cfbtRecord);
        clear(rsVarTypeInSection);
        if (!plain || compilerMode() == 1) {
          set(rsAtClass);
          clear(plain ? (rsAfterEqualOrColon | rsAfterEqual) : rsAfterEqual);
        }
        return tkKey;
      }
      if (is({"Array", "массив"})) return tkKey;
      if (is({"Try", "проба"})) {
        if (topInStatementMask(true)) startBlock(cfbtTry);
        return tkKey;
      }
      if (is({"Inline"})) return tkKey;
      break;
    case 64:
      if (is({"Unit", "модуль"})) {
        if (!range().Top) startBlock(cfbtUnit);
        return tkKey;
      }
      if (is({"Uses", "подключить"})) {
        if (topIn({cfbtUnitSection, cfbtProgram, cfbtUnit, cfbtNone})) startBlock(cfbtUses);
        return tkKey;
      }
      if (is({"helper"})) return keyIf(has(rsAtClass) && depth == 0);
      break;
    case 65:
      if (is({"Repeat", "повторять"})) {
        startBlock(cfbtRepeat);
        return tkKey;
      }
      if (!plain && is({"method", "метод"})) return routineRule(false);
      if (is({"перем"})) return depth == 0 ? declarationOpener() : tkKey;
      break;
    case 66:
      if (is({"Type", "тип"})) {
        if (depth == 0 && topInDeclarationMask() && !has(rsAfterEqualOrColon)) {
          declarationOpener();
          set(rsInTypeBlock);
        }
        return tkKey;
      }
      break;
    case 69:
      if (is({"Default"})) return keyIf(topIn({cfbtClass, cfbtClassSection, cfbtRecord}));
      if (is({"Dynamic"})) return tkKey;
      if (is({"Message"})) return keyIf(inMemberContext());
      break;
    case 71:
      if (is({"Stdcall"})) return keyIf(callingConvention);
      if (is({"Const", "конст"})) return depth == 0 ? declarationOpener() : tkKey;
      if (is({"Bitpacked"})) return tkKey;
      break;
    case 72:
      if (is({"Static"}))
        return keyIf(topIn({cfbtClass, cfbtClassSection}) && !has(rsProperty | rsAfterEqualOrColon | rsInProcHeader) &&
                     has(rsAfterClassMembers | rsAfterClassField) && depth == 0);
      break;
    case 73:
      if (is({"Except", "исключ"})) return exceptRule();
      break;
    case 75:
      if (is({"Write", "писать"})) {
        if (!inPropertyContext()) return tkIdentifier;
        set(rsAtPropertyOrReadWrite);
        return tkKey;
      }
      break;
    case 76:
      if (is({"Until", "повтордо"})) {
        closeStatementBlocksBeforeExcept();
        smartCloseBeginEndBlocks(cfbtRepeat);
        if (top() == cfbtRepeat) closeBlock();
        return tkKey;
      }
      break;
    case 79:
      if (is({"Finally", "завершить"})) return exceptRule();
      break;
    case 81:
      if (is({"Stored"})) return keyIf(has(rsProperty));
      if (is({"Interface", "интерфейс"})) return interfaceRule();
      if (is({"Deprecated"})) return keyIf(inHintContext());
      break;
    case 84:
      if (is({"Abstract"})) {
        if (!topIn({cfbtClass, cfbtClassSection})) return tkIdentifier;
        if (has(rsAfterClass) && depth == 0) {
          set(rsAtClass);
          return tkKey;
        }
        return keyIf(has(rsAfterClassMembers));
      }
      if (is({"ObjcClass"})) return classOpener();
      break;
    case 85:
      if (is({"Forward", "опережающее"})) {
        if (top() == cfbtProcedure) closeBlock();
        return tkKey;
      }
      if (is({"Library"})) return programRule();
      break;
    case 86:
      if (is({"VarArgs"})) return tkKey;
      break;
    case 87:
      if (is({"String", "строка"})) return keyIf(stringKeywordMode_ != spsmNone);
      break;
    case 88:
      if (is({"Program", "программа"})) return programRule();
      if (is({"Mwpascal"})) return keyIf(callingConvention);
      break;
    case 89:
      if (is({"CppClass"})) return classOpener();
      if (is({"strict"})) return keyIf(topIn({cfbtClass, cfbtClassSection, cfbtRecord}) && scanForClassSection());
      break;
    case 91:
      if (is({"Downto", "вниздо"})) return tkKey;
      if (is({"Private", "закрытые"})) return sectionOpener();
      break;
    case 92:
      if (is({"overload", "перегружен"})) return keyIf(D4syntax);
      if (is({"Inherited", "родительский"})) return tkKey;
      break;
    case 94:
      if (is({"Assembler"})) return tkKey;
      if (is({"Readonly"})) return keyIf(has(rsProperty));
      break;
    case 95:
      if (is({"Absolute"})) return tkKey;
      if (is({"Contains"})) return keyIf(top() == cfbtPackage);
      break;
    case 96:
      if (is({"Published", "опубликованные"})) return sectionOpener();
      if (is({"Override", "переопределен"})) return tkKey;
      break;
    case 97:
      if (is({"Threadvar"})) return tkKey;
      break;
    case 98:
      if (is({"Export", "экспорт"})) return tkKey;
      if (is({"Nodefault"})) return keyIf(has(rsProperty));
      break;
    case 99:
      if (is({"External", "внешний"})) {
        if (top() == cfbtProcedure) closeBlock();
        return tkKey;
      }
      break;
    case 100:
      if (is({"Automated"})) return tkKey;
      if (is({"constref"})) return keyIf(has(rsInProcHeader) && depth == 1);
      break;
    case 101:
      if (is({"Register"})) return keyIf(callingConvention);
      if (is({"Platform"})) return keyIf(inHintContext());
      if (is({"Continue"})) return keyIf(extendedKeywordsMode_);
      break;
    case 102:
      if (is({"Function", "функция"})) return routineRule(false);
      break;
    case 103:
      if (is({"Virtual", "виртуальный"})) return tkKey;
      break;
    case 105:
      if (is({"Procedure", "процедура"})) return routineRule(false);
      if (is({"specialize"})) return tkKey;
      if (is({"интерфейс"})) return interfaceRule();
      break;
    case 106:
      if (is({"Protected", "защищенные"})) return sectionOpener();
      break;
    case 108:
      if (is({"Operator"})) {
        if (!has(rsAfterEqualOrColon)) {
          range().BracketDepth = 0;
          closeBeginEndBlocksBeforeProc();
          closeVarTypeLastLine();
          if (has(rsImplementation) && !topIn({cfbtClass, cfbtClassSection, cfbtRecord})) startBlock(cfbtProcedure);
        }
        return tkKey;
      }
      break;
    case 111:
      if (plain && is({"vectorcall"})) return keyIf(callingConvention);
      break;
    case 112:
      if (is({"Requires"})) return keyIf(top() == cfbtPackage);
      break;
    case 117:
      if (is({"Exports"})) return tkKey;
      break;
    case 122:
      if (is({"Otherwise"})) {
        if (plain) {
          closeTopsIn(cfbtIfThen, cfbtIfElse, true);
          if (top() == cfbtCase) {
            startBlock(cfbtCaseElse, true);
            isCaseLabel_ = true;
          }
        }
        return tkKey;
      }
      break;
    case 124:
      if (is({"ObjcCategory"})) return classOpener();
      break;
    case 125:
      if (is({"NoReturn"})) return keyIf(callingConvention);
      break;
    case 126:
      if (is({"Implements"})) return keyIf(D4syntax && has(rsProperty));
      if (is({"NoStackFrame"})) return tkKey;
      break;
    case 128:
      if (is({"Widestring"})) return keyIf(stringWords);
      break;
    case 129:
      if (is({"Dispinterface"})) return classOpener();
      break;
    case 130:
      if (is({"Ansistring"})) return keyIf(stringWords);
      if (is({"Enumerator"})) return keyIf(top() == cfbtClassSection);
      break;
    case 132:
      if (is({"Reintroduce"})) return keyIf(D4syntax);
      break;
    case 133:
      if (is({"Property", "свойство"})) {
        set(rsProperty | rsAtPropertyOrReadWrite);
        if (topIn({cfbtClass, cfbtClassSection, cfbtRecord})) set(rsAfterClassMembers);
        return tkKey;
      }
      break;
    case 136:
      if (is({"Finalization", "завершение"})) return partOpener();
      break;
    case 139:
      if (is({"WeakExternal"})) {
        if (top() == cfbtProcedure) closeBlock();
        return tkKey;
      }
      break;
    case 141:
      if (is({"Writeonly"})) return keyIf(has(rsProperty));
      break;
    case 142:
      if (is({"Experimental"})) return keyIf(inHintContext());
      break;
    case 143:
      if (is({"Destructor", "деструктор"})) return routineRule(true);
      if (is({"compilerproc"})) return tkKey;
      break;
    case 144:
      if (is({"ObjcProtocol"})) return classOpener();
      break;
    case 151:
      if (is({"Unimplemented"})) return keyIf(inHintContext());
      break;
    case 158:
      if (is({"UnicodeString"})) return keyIf(stringWords);
      break;
    case 166:
      if (is({"Constructor", "конструктор"})) return routineRule(true);
      if (is({"Implementation", "реализация"})) return partOpener();
      break;
    case 167:
      if (is({"Shortstring"})) return keyIf(stringWords);
      break;
    case 168:
      if (is({"Initialization", "инициализация"})) return partOpener();
      break;
    case 170:
      if (is({"UTF8String"})) return keyIf(stringWords);
      break;
    case 181:
      if (is({"RawByteString"})) return keyIf(stringWords);
      break;
    case 191:
      if (is({"Resourcestring"})) {
        if (top() == cfbtVarType) closeBlockLastLine();
        startBlock(cfbtVarType);
        return tkKey;
      }
      if (is({"Stringresource"})) return tkKey;
      break;
    default: break;
  }
  return tkIdentifier;
}

void TSynPascalHighlighter::closeStatementBlocksBeforeExcept() {
  if (dialect_ == TDialect::Plain) closeTopsIn(cfbtIfThen, cfbtIfElse, false);
  else
    while (top() == cfbtIfThen) closeBlock();
}

// "except" and "finally": the statements of the try part end here.
int TSynPascalHighlighter::exceptRule() {
  closeStatementBlocksBeforeExcept();
  smartCloseBeginEndBlocks(cfbtTry);
  if (top() == cfbtTry) startBlock(cfbtExcept);
  return tkKey;
}

int TSynPascalHighlighter::interfaceRule() {
  const int depth = range().BracketDepth;
  if (dialect_ == TDialect::Plain ? (has(rsAfterEqual) && depth == 0) : (has(rsAfterEqualOrColon) && depth == 0)) {
    set(rsAtClass);
    if (dialect_ == TDialect::Plain) clear(rsAfterEqual | rsVarTypeInSection);
    startBlock(cfbtClass);
    return tkKey;
  }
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
  clear(rsInterface);
  set(rsImplementation);
  if (!range().Top) startBlock(cfbtProgram);
  return tkKey;
}
