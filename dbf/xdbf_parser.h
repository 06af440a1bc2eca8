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

#include "dbf/xdbf_prscore.h"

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
  char* ValueRef() override { return reinterpret_cast<char*>(&FValue); }
  TExprKind Kind() override { return ekString; }
  void SetExprWord(TExprWord* Word) override;
  void Refresh(const std::uint8_t* Buffer) override;
  // The text the variable reads (not zero-terminated in mode 0).
  char* Text() const { return FValue; }
  int Mode() const { return FMode; }
  void SetMode(int Mode);

 private:
  void ApplyFixedLength();

  char* FValue = nullptr;
  int FMode = 0;
  std::vector<char> FBuffer;
};

class TFloatFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&FValue); }
  TExprKind Kind() override { return ekFloat; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  double FValue = 0;
};

class TIntegerFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&FValue); }
  TExprKind Kind() override { return ekInteger; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  std::int32_t FValue = 0;
};

class TLargeIntFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&FValue); }
  TExprKind Kind() override { return ekLargeInt; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  std::int64_t FValue = 0;
};

class TDateTimeFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&FValue); }
  TExprKind Kind() override { return ekDateTime; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  double FValue = 0;
};

class TBooleanFieldVar : public TFieldVar {
 public:
  using TFieldVar::TFieldVar;
  char* ValueRef() override { return reinterpret_cast<char*>(&FValue); }
  TExprKind Kind() override { return ekBoolean; }
  void Refresh(const std::uint8_t* Buffer) override;

 private:
  bool FValue = false;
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
  std::string ExpressionText() override { return FExpression; }
  const std::string& Expression() const { return FExpression; }
  void Reset() override;

  TDbfFile* Table() const { return FTable; }
  bool IsExpression() const { return FIsExpression; }
  bool CaseInsensitive() const { return FCaseInsensitive; }
  void SetCaseInsensitive(bool Value);
  bool PartialMatch() const { return FPartialMatch; }
  void SetPartialMatch(bool Value);
  int StringFieldMode() const { return FStringFieldMode; }
  void SetStringFieldMode(int Mode);

 protected:
  void LoadWords() override;
  TExprWord* ResolveName(const std::string& Name) override;

 private:
  TDbfFile* FTable;
  std::vector<std::pair<std::string, std::unique_ptr<TFieldVar>>> FFieldVars;
  bool FIsExpression = false;
  TExprKind FFieldKind = ekUnknown;
  bool FCaseInsensitive = true;
  int FStringFieldMode = 0;
  bool FPartialMatch = false;
  std::string FExpression;
};
