// The Pascal highlighter shared by the editor's two module dialects: the plain
// dialect (TSynRPasSyn) and the extended one (TSynVPasSyn), which closes the
// statement lists of if, for, while and with by "end". Both colour English and
// lower-case Russian keywords, treat bytes 128-255 as letters, decide many
// words by their context through range flags and a stack of fold blocks, and
// fold Pascal blocks, comments, IFDEF and REGION directive pairs and runs of
// "//" lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor/fold_highlighter.h"

class TSynPascalHighlighter : public TSynCustomFoldHighlighter {
  VELKO_CLASS_DECLARE(TSynPascalHighlighter)
 public:
  enum TtkTokenKind {
    tkAsm,
    tkComment,
    tkIdentifier,
    tkKey,
    tkNull,
    tkNumber,
    tkSpace,
    tkString,
    tkSymbol,
    tkDirective,
    tkIDEDirective,
    tkUnknown
  };

  // Range flags, one bit each.
  enum TRangeFlag : std::uint32_t {
    rsAnsi = 1u << 0,
    rsBor = 1u << 1,
    rsSlash = 1u << 2,
    rsIDEDirective = 1u << 3,
    rsDirective = 1u << 4,
    rsAsm = 1u << 5,
    rsProperty = 1u << 6,
    rsAtPropertyOrReadWrite = 1u << 7,
    rsInterface = 1u << 8,
    rsImplementation = 1u << 9,
    rsAfterEqualOrColon = 1u << 10,
    rsAfterEqual = 1u << 11,
    rsAtClass = 1u << 12,
    rsAfterClass = 1u << 13,
    rsAfterValue = 1u << 14,
    rsAfterValuePending = 1u << 15,
    rsAtClosingBracket = 1u << 16,
    rsAtCaseLabel = 1u << 17,
    rsInProcHeader = 1u << 18,
    rsAfterClassMembers = 1u << 19,
    rsAfterClassField = 1u << 20,
    rsVarTypeInSection = 1u << 21,
    rsInTypeBlock = 1u << 22,
    rsSkipAllPasBlocks = 1u << 23,
  };

  // Fold block types.
  enum TPascalCodeFoldBlockType {
    cfbtBeginEnd,
    cfbtTopBeginEnd,
    cfbtNestedComment,
    cfbtProcedure,
    cfbtUses,
    cfbtVarType,
    cfbtLocalVarType,
    cfbtClass,
    cfbtClassSection,
    cfbtUnitSection,
    cfbtProgram,
    cfbtUnit,
    cfbtRecord,
    cfbtTry,
    cfbtExcept,
    cfbtRepeat,
    cfbtAsm,
    cfbtCase,
    cfbtIfDef,
    cfbtRegion,
    cfbtAnsiComment,
    cfbtBorCommand,
    cfbtSlashComment,
    cfbtIfThen,
    cfbtForDo,
    cfbtWhileDo,
    cfbtWithDo,
    cfbtIfElse,
    cfbtCaseElse,
    cfbtPackage,
    cfbtNone
  };
  static constexpr int kFoldTypeCount = 31;

  enum TSynPasStringMode { spsmDefault, spsmStringOnly, spsmNone };

  // Divider configurations, by the kind of block that closes.
  enum TPascalDividerKind {
    pddlUnitSection,
    pddlUses,
    pddlVarGlobal,
    pddlVarLocal,
    pddlStructGlobal,
    pddlStructLocal,
    pddlProcedure,
    pddlBeginEnd,
    pddlTry
  };

  ~TSynPascalHighlighter() override;

  void SetLine(const std::string& NewValue, int LineNumber) override;
  void Next() override;
  bool GetEol() const override;
  int GetTokenKind() const override;
  TSynHighlighterAttributes* GetTokenAttribute() const override;
  TSynHighlighterAttributes* GetEndOfLineAttribute() const;
  void SetRange(TSynRange Value) override;
  void ResetRange() override;
  bool IsKeyword(const std::string& AKeyword) const override;
  TSynHighlighterAttributes* GetDefaultAttribute(int Index) const override;
  std::string GetLanguageName() const override { return "ObjectPascal"; }
  // The characters that make up words for the editor (double clicks, completion).
  static bool IsIdentChar(unsigned char C);
  bool IsFilterStored() const;

  int FoldGroupCount() const override { return 3; }
  int FoldGroupOf(int BlockType) const override;
  int FoldEndLevel(TSynRange Range, int Group) const override;
  int FoldMinLevel(TSynRange Range, int Group) const override;
  void CloseAllAtTextEnd() override;
  // The divider depth drawn below a line whose folds close there; 0 for none.
  int GetDrawDivider(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange) const;
  // The depth's colour: the top colour of the deciding block kind at depth 1,
  // its nested colour deeper (grey and silver where left at clDefault).
  TColor DividerColor(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange) const override;

  bool NestedComments() const { return nestedComments_; }
  bool D4syntax = true;
  bool ExtendedKeywordsMode() const { return extendedKeywordsMode_; }
  void SetExtendedKeywordsMode(bool Value);
  TSynPasStringMode StringKeywordMode() const { return stringKeywordMode_; }
  void SetStringKeywordMode(TSynPasStringMode Value);

  // The flags the current line has reached, for tests and the code editor.
  std::uint32_t RangeFlags() const;
  int BracketDepth() const;

  TSynHighlighterAttributes* AsmAttri;
  TSynHighlighterAttributes* CommentAttri;
  TSynHighlighterAttributesModifier* IDEDirectiveAttri;
  TSynHighlighterAttributes* IdentifierAttri;
  TSynHighlighterAttributes* KeyAttri;
  TSynHighlighterAttributes* NumberAttri;
  TSynHighlighterAttributes* SpaceAttri;
  TSynHighlighterAttributes* StringAttri;
  TSynHighlighterAttributes* SymbolAttri;
  TSynHighlighterAttributesModifier* ProcedureHeaderName = nullptr;
  TSynHighlighterAttributesModifier* CaseLabelAttri;
  TSynHighlighterAttributes* DirectiveAttri;

  // The hash sum of a word as the keyword table computes it (for tests of the
  // remap table).
  static int KeywordHashSum(const std::string& Word);

 protected:
  enum class TDialect { Plain, Extended };
  TSynPascalHighlighter(TComponent* AOwner, TDialect Dialect);

  std::unique_ptr<TSynCustomHighlighterRange> CreateRangeObject() const override;
  void setNestedComments(bool Value);
  // The compiler mode as a number of the subclass's enumeration.
  int compilerMode() const;
  void setCompilerModeValue(int Mode);

  const TDialect dialect_;
  bool nestedComments_ = false;

 private:
  struct TRange;
  // The divider depth below a line and the kind of block that decides it.
  int dividerAt(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange, int& Kind) const;
  TRange& range();
  const TRange& range() const;
  bool has(std::uint32_t Flags) const;
  void set(std::uint32_t Flags);
  void clear(std::uint32_t Flags);
  int top() const;
  bool topIn(std::initializer_list<int> Types) const;
  bool topInStatementMask(bool WithUnitSection) const;
  bool topInDeclarationMask() const;
  bool topInCallingConventionMask() const;

  // Fold blocks.
  void startBlock(int Type, bool Force = false);
  void closeBlock();
  void closeBlockLastLine();
  void smartCloseBeginEndBlocks(int Type);
  void closeBeginEndBlocksBeforeProc();
  void closeVarTypeLastLine();
  void closeTopsIn(int First, int Last, bool LastLine);
  void openDirectiveFold(bool Region);
  void closeDirectiveFold(bool Region);

  // Scanners.
  void scanByFirstByte();
  void endOfLineProc();
  void spaceProc();
  void charLiteralProc();
  // A number in another radix behind a one-byte prefix ("$", "%", "&"): false,
  // and nothing read, when no digit follows the prefix.
  bool radixNumberProc(bool (*IsDigitOfRadix)(char));
  void hexProc();
  void binaryProc();
  void ampersandProc();
  void stringProc();
  void roundOpenProc();
  void roundCloseProc();
  void slashProc();
  void numberProc();
  void colonProc();
  void semicolonProc();
  void equalProc();
  void caretProc();
  void braceOpenProc();
  void unknownProc();
  void wordProc();
  void continuedSlashProc();
  void borCommentProc();
  // Scans to the "}" that ends a comment or directive (with nested comments,
  // inner braces open and close blocks on the way); false at the line end.
  bool scanToClosingBrace();
  void ansiCommentProc();
  void directiveProc();
  void setVarTypeInSectionAfterColonOrEqual();

  // Keywords.
  void keyHash(std::size_t Start);
  bool keyComp(const char* Keyword) const;
  int identKind();
  // The token kind of the word whose (remapped) hash sum is Slot.
  int keywordKind(int Slot);
  struct TKeywordTable;
  // The routines of the keyword table (see there).
  int keywordWord();
  int callingConventionWord();
  int plainCallingConventionWord();
  int propertyContextWord();
  int propertyOptionWord();
  int memberDirectiveWord();
  int hintDirectiveWord();
  int newSyntaxWord();
  int loopControlWord();
  int packageClauseWord();
  int stringWord();
  int stringTypeWord();
  int functionWord();
  int constructorWord();
  int methodWord();
  int variableWord();
  int bodilessWord();
  int ifWord();
  int thenWord();
  int elseIfWord();
  int doWord();
  int ofWord();
  int endWord();
  int readWriteWord();
  int caseWord();
  int asmWord();
  int beginWord();
  int forWord();
  int packedWord();
  int packageWord();
  int sealedWord();
  int classWord();
  int objectWord();
  int whileWord();
  int withWord();
  int recordWord();
  int tryWord();
  int unitWord();
  int usesWord();
  int helperWord();
  int repeatWord();
  int typeWord();
  int defaultWord();
  int staticWord();
  int untilWord();
  int abstractWord();
  int strictWord();
  int constrefWord();
  int operatorWord();
  int otherwiseWord();
  int implementsWord();
  int enumeratorWord();
  int propertyWord();
  int resourcestringWord();
  int endRule();
  int routineRule(bool DestructorLike);
  int declarationOpener();
  int sectionOpener();
  int partOpener();
  int classOpener();
  int interfaceRule();
  int exceptRule();
  void closeStatementBlocksBeforeExcept();
  int programRule();
  int elseRule();
  bool inPropertyContext() const;
  bool inMemberContext() const;
  bool inHintContext() const;
  bool scanForClassSection() const;
  bool scanForFoldRegion() const;

  TtkTokenKind tokenKind_ = tkNull;
  bool isCaseLabel_ = false;
  bool atLineStart_ = true;
  bool asmStart_ = false;
  bool keepAfterEqualOrColon_ = false;  // "packed" keeps the flag for the word after it
  std::uint32_t oldFlags_ = 0;
  std::size_t hashStart_ = 0;
  std::size_t hashLength_ = 0;
  int hashSum_ = 0;
  bool extendedKeywordsMode_ = false;
  TSynPasStringMode stringKeywordMode_ = spsmDefault;
  TSynSelectedColorMergeResult* ideDirectiveMerge_;
  TSynSelectedColorMergeResult* caseLabelMerge_;
  TSynSelectedColorMergeResult* procedureHeaderMerge_ = nullptr;
  std::vector<std::unique_ptr<TSynSelectedColorMergeResult>> mergeResults_;
};
