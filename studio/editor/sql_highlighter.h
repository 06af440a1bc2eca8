// The SQL highlighter of the SQL statement editor, with word lists for eleven
// SQL dialects (SQLite and Firebird among them) and table names supplied by
// the editor.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/classes/string_list.h"
#include "platform/editor/highlighter.h"

enum TSQLDialect {
  sqlStandard,
  sqlInterbase6,
  sqlMSSQL7,
  sqlMySQL,
  sqlOracle,
  sqlSybase,
  sqlIngres,
  sqlMSSQL2K,
  sqlPostgres,
  sqlSQLite,
  sqlFirebird
};

class TSynSQLSynEx : public TSynCustomHighlighter {
  VELKO_CLASS_DECLARE(TSynSQLSynEx)
 public:
  // Token kinds of the SQL highlighter.
  enum TtkTokenKind {
    tkComment,
    tkDatatype,
    tkDefaultPackage,
    tkException,
    tkFunction,
    tkIdentifier,
    tkKey,
    tkNull,
    tkNumber,
    tkSpace,
    tkPLSQL,
    tkSQLPlus,
    tkString,
    tkSymbol,
    tkTableName,
    tkUnknown,
    tkVariable
  };

  explicit TSynSQLSynEx(TComponent* AOwner);
  ~TSynSQLSynEx() override;

  void SetLine(const std::string& NewValue, int LineNumber) override;
  void Next() override;
  bool GetEol() const override { return tokenKind_ == tkNull; }
  int GetTokenKind() const override { return tokenKind_; }
  TSynHighlighterAttributes* GetTokenAttribute() const override;
  TSynRange GetRange() const override;
  void SetRange(TSynRange Value) override;
  void ResetRange() override;
  bool IsKeyword(const std::string& AKeyword) const override;
  TSynHighlighterAttributes* GetDefaultAttribute(int Index) const override;
  std::string GetLanguageName() const override { return "SQL"; }
  std::string GetSampleSource() const override;

  TSQLDialect SQLDialect() const { return dialect_; }
  void SetSQLDialect(TSQLDialect Value);
  // Names drawn as table names; changing the list rebuilds the keyword tables.
  TStringList* TableNames() const { return tableNames_.get(); }
  void SetTableNames(TStrings* Value);
  // The upper-case words of every dialect set since construction, each once;
  // the SQL editor's completion offers them.
  const std::vector<std::string>& KeywordList() const { return keywordList_; }
  // The kind a word of the keyword tables has, or tkIdentifier.
  TtkTokenKind WordKind(const std::string& Word) const;

  TSynHighlighterAttributes* CommentAttri;
  TSynHighlighterAttributes* DataTypeAttri;
  TSynHighlighterAttributes* DefaultPackageAttri;
  TSynHighlighterAttributes* ExceptionAttri;
  TSynHighlighterAttributes* FunctionAttri;
  TSynHighlighterAttributes* IdentifierAttri;
  TSynHighlighterAttributes* KeyAttri;
  TSynHighlighterAttributes* NumberAttri;
  TSynHighlighterAttributes* PLSQLAttri;
  TSynHighlighterAttributes* SpaceAttri;
  TSynHighlighterAttributes* SQLPlusAttri;
  TSynHighlighterAttributes* StringAttri;
  TSynHighlighterAttributes* SymbolAttri;
  TSynHighlighterAttributes* TableNameAttri;
  TSynHighlighterAttributes* VariableAttri;

 private:
  enum TRangeState { rsUnknown, rsComment, rsString };
  struct TKeywordEntry {
    std::string word;
    TtkTokenKind kind;
  };

  void rebuildKeywordTables();
  void addWordList(const char* List, TtkTokenKind Kind);
  void addWord(const std::string& Word, TtkTokenKind Kind);
  void addToBucket(const std::string& Word, TtkTokenKind Kind);
  bool bucketHolds(const std::string& Word, std::size_t Length) const;
  int hashOf(const char* Word, std::size_t Length) const;
  bool sameWord(const char* A, const char* B, std::size_t Length) const;
  const TKeywordEntry* findKeyword(const char* Word, std::size_t Length) const;
  bool isIdentChar(unsigned char C) const;
  void tableNamesChanged(TObject* Sender);

  void blockCommentProc();
  void singleQuoteStringProc();
  void doubleQuoteStringProc();
  void numberProc();
  void wordProc();
  void variableProc();

  TSQLDialect dialect_ = sqlStandard;
  TRangeState range_ = rsUnknown;
  TtkTokenKind tokenKind_ = tkNull;
  std::array<std::vector<TKeywordEntry>, 256> buckets_;
  std::vector<std::string> keywordList_;
  std::unordered_set<std::string> keywordListSet_;
  std::unique_ptr<TStringList> tableNames_;
};
