// Expressions over a table's records: every field name an expression uses is a
// variable fed from the record buffer through a field variable of its kind;
// string fields are read as the table's bytes (mode 0), as their whole text in
// UTF-8 (mode 1) or as UTF-8 without trailing blanks (mode 2). A text that is
// just a field name is read directly, without compiling.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dbf/expression_parser.h"

class TDbfFile;
class TDbfFieldDef;

class TFieldVar {
 public:
  TFieldVar(TDbfFieldDef* AFieldDef, TDbfFile* ATable);
  TFieldVar(const TFieldVar&) = delete;
  TFieldVar& operator=(const TFieldVar&) = delete;
  virtual ~TFieldVar() = default;

  virtual char* ValueRef() = 0;
  virtual TExprKind Kind() = 0;
  virtual void SetExprWord(TExprWord* Word) { ExprWord = Word; }
  virtual void Refresh(const std::uint8_t* Buffer) = 0;

  TDbfFieldDef* FieldDef;
  TDbfFile* Table;
  std::string Name;
  TExprWord* ExprWord = nullptr;
};

class TStringFieldVar : public TFieldVar {
 public:
  TStringFieldVar(TDbfFieldDef* AFieldDef, TDbfFile* ATable);
  char* ValueRef() override { return reinterpret_cast<char*>(&value_); }
  TExprKind Kind() override { return ekString; }
  void SetExprWord(TExprWord* Word) override;
  void Refresh(const std::uint8_t* Buffer) override;
  // The text the variable reads (not zero-terminated in mode 0).
  char* Text() const { return value_; }
  int Mode() const { return mode_; }
  void SetMode(int Mode);

 private:
  void applyFixedLength();

  char* value_ = nullptr;
  int mode_ = 0;
  std::vector<char> buffer_;
};

class TFloatFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&value_); }
  TExprKind Kind() override { return ekFloat; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  double value_ = 0;
};

class TIntegerFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&value_); }
  TExprKind Kind() override { return ekInteger; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  std::int32_t value_ = 0;
};

class TLargeIntFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&value_); }
  TExprKind Kind() override { return ekLargeInt; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  std::int64_t value_ = 0;
};

class TDateTimeFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&value_); }
  TExprKind Kind() override { return ekDateTime; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  double value_ = 0;
};

class TBooleanFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&value_); }
  TExprKind Kind() override { return ekBoolean; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  bool value_ = false;
};

class TDbfParser : public TCustomExpressionParser {
 public:
  explicit TDbfParser(TDbfFile* ATable);
  ~TDbfParser() override;

  virtual void CheckCompiled(const std::string&) {}
  // Replaces whatever was compiled, field variables included.
  virtual void Compile(const std::string& Text);
  // Reads the record's fields and answers the result: the parser's result area
  // for an expression, the field variable's value for a single field (for a
  // string field its text pointer itself).
  virtual char* EvaluateRecord(const std::uint8_t* Buffer);

  TExprKind ResultKind() override;
  // Bytes of the result, -1 when they vary (text) or are not counted.
  int ResultLen();
  std::string ExpressionText() override { return expression_; }
  const std::string& Expression() const { return expression_; }
  void Reset() override;

  TDbfFile* Table() const { return table_; }
  bool IsExpression() const { return isExpression_; }
  bool CaseInsensitive() const { return caseInsensitive_; }
  void SetCaseInsensitive(bool Value);
  bool PartialMatch() const { return partialMatch_; }
  void SetPartialMatch(bool Value);
  int StringFieldMode() const { return stringFieldMode_; }
  void SetStringFieldMode(int Mode);

 protected:
  void LoadWords() override;
  TExprWord* ResolveName(const std::string& Name) override;

 private:
  TDbfFile* table_;
  std::vector<std::pair<std::string, std::unique_ptr<TFieldVar>>> fieldVars_;
  bool isExpression_ = false;
  TExprKind fieldKind_ = ekUnknown;
  bool caseInsensitive_ = true;
  int stringFieldMode_ = 0;
  bool partialMatch_ = false;
  std::string expression_;
};
