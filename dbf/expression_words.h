// The words key and filter expressions are made of: constants, variables over
// values the host owns, brackets, commas and functions (operators included),
// the sorted word lists a parser looks names up in, the growable result areas
// and the evaluation records a compiled expression is flattened into.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EParserException, Exception)

enum TExprKind : std::uint8_t {
  ekInteger,
  ekString,
  ekBoolean,
  ekLargeInt,
  ekFloat,
  ekDateTime,
  ekLeftBracket,
  ekRightBracket,
  ekComma,
  ekUnknown
};

// The kind a letter of an argument signature stands for ("I", "S", "B", "L",
// "F", "D"); any other letter is ekUnknown.
TExprKind KindFromLetter(char Letter);

constexpr int MaxArg = 6;

// A result area described by three fields held elsewhere (its start, the write
// position and its size), so that the area can move when it grows while the
// records that read it keep finding it.
class TDynamicType {
 public:
  TDynamicType() = default;
  TDynamicType(char** AMemory, char** AMemoryPos, int* ASize)
      : memory_(AMemory), memoryPos_(AMemoryPos), size_(ASize) {}

  char* Memory() const { return *memory_; }
  char* Position() const { return *memoryPos_; }
  void Rewind() { *memoryPos_ = *memory_; }
  // Room for Count bytes (and a zero byte) at the position.
  void AssureSpace(int Count);
  // Text appended at the position, followed by a zero byte that is not counted.
  void Append(const char* Source, int Length);
  void AppendText(std::string_view Text) { Append(Text.data(), int(Text.size())); }
  // A number or boolean written at the position, which does not move.
  template <typename T>
  void Put(T Value) {
    AssureSpace(int(sizeof(T)));
    std::memcpy(*memoryPos_, &Value, sizeof(T));
  }

 private:
  char** memory_ = nullptr;
  char** memoryPos_ = nullptr;
  int* size_ = nullptr;
};

class TExprWord;
struct TExprRecord;
using TExprFunc = void (*)(TExprRecord* Param);

// One node of a compiled expression; after flattening also one step of the
// evaluation list.
struct TExprRecord {
  TExprRecord();
  TExprRecord(const TExprRecord&) = delete;
  TExprRecord& operator=(const TExprRecord&) = delete;
  ~TExprRecord();

  int ArgCount() const;
  // A fresh result area of 32 bytes for argument I, owned by this record.
  void AllocateArg(int I);
  template <typename T>
  T Arg(int I) const {
    T v;
    std::memcpy(&v, ArgValues[std::size_t(I)], sizeof(T));
    return v;
  }
  const char* ArgText(int I) const { return ArgValues[std::size_t(I)]; }
  bool HasArg(int I) const { return ArgNodes[std::size_t(I)] != nullptr; }

  TExprFunc Operation = nullptr;
  TExprRecord* NextRecord = nullptr;
  TDynamicType Target;
  TExprWord* Word = nullptr;
  bool ResetTarget = false;
  bool CallSyntax = false;
  // The name as the expression wrote it (an abbreviation finds a word of
  // another name); the host is asked about this name.
  std::string TokenName;
  std::array<char*, MaxArg> ArgValues{};
  std::array<char*, MaxArg> ArgPositions{};
  std::array<int, MaxArg> ArgSizes{};
  std::array<TExprKind, MaxArg> ArgKinds;
  std::array<TExprRecord*, MaxArg> ArgNodes{};

 private:
  std::array<bool, MaxArg> argOwned_{};
};

class TExprWord {
 public:
  TExprWord(std::string AName, TExprFunc AEvalRoutine) : Name(std::move(AName)), EvalRoutine(AEvalRoutine) {}
  TExprWord(const TExprWord&) = delete;
  TExprWord& operator=(const TExprWord&) = delete;
  virtual ~TExprWord() = default;

  virtual bool IsOperator() const { return false; }
  virtual int FixedLength() const { return -1; }
  virtual bool IsVariable() const { return false; }
  virtual TExprKind ResultKind() const { return ekUnknown; }
  virtual int MinArgs() const { return 0; }
  virtual int MaxArgs() const { return 0; }
  virtual std::string HelpText() const { return std::string(); }
  virtual std::string ArgSignature() const { return std::string(); }
  virtual std::string Abbreviation() const { return std::string(); }
  virtual void SetFixedLength(int) {}
  virtual int* LengthRef() { return nullptr; }
  virtual char* ValueRef() { return nullptr; }
  virtual bool IsFunction() const { return false; }

  // Constants and variables evaluate by copying their value.
  bool IsConstantOrVariable() const;

  std::string Name;
  TExprFunc EvalRoutine;
  int RefCount = 0;
};

class TConstant : public TExprWord {
 public:
  TConstant(std::string AName, TExprKind AKind, TExprFunc ARoutine)
      : TExprWord(std::move(AName), ARoutine), ValueKind(AKind) {}
  TExprKind ResultKind() const override { return ValueKind; }
  TExprKind ValueKind;
};

class TFloatConstant : public TConstant {
 public:
  // The token read by the platform's conversion (0 for an empty token).
  explicit TFloatConstant(const std::string& AText);
  TFloatConstant(std::string AName, double AValue);
  char* ValueRef() override { return reinterpret_cast<char*>(&Value); }
  double Value;
};

class TStringConstant : public TConstant {
 public:
  // The token; quotes around it (the same character at both ends) are removed.
  explicit TStringConstant(const std::string& AToken);
  char* ValueRef() override { return Value.data(); }
  std::string Value;
};

class TIntegerConstant : public TConstant {
 public:
  explicit TIntegerConstant(std::int32_t AValue);
  char* ValueRef() override { return reinterpret_cast<char*>(&Value); }
  std::int32_t Value;
};

class TBooleanConstant : public TConstant {
 public:
  TBooleanConstant(std::string AName, bool AValue);
  char* ValueRef() override { return reinterpret_cast<char*>(&Value); }
  std::uint8_t Value;
};

// A variable reads a value the host keeps at a fixed address.
class TVariable : public TExprWord {
 public:
  TVariable(std::string AName, TExprKind AKind, TExprFunc ARoutine, void* ARef)
      : TExprWord(std::move(AName), ARoutine), ValueKind(AKind), ref_(ARef) {}
  bool IsVariable() const override { return true; }
  TExprKind ResultKind() const override { return ValueKind; }
  char* ValueRef() override { return static_cast<char*>(ref_); }
  TExprKind ValueKind;

 private:
  void* ref_;
};

class TFloatVariable : public TVariable {
 public:
  TFloatVariable(std::string AName, double* ARef);
};

// The host keeps a pointer to the text; FixedLength bytes of it are read, or
// the text up to its zero byte when FixedLength is -1.
class TStringVariable : public TVariable {
 public:
  TStringVariable(std::string AName, char** ARef);
  int FixedLength() const override { return fixedLength_; }
  void SetFixedLength(int Value) override { fixedLength_ = Value; }
  int* LengthRef() override { return &fixedLength_; }

 private:
  int fixedLength_ = -1;
};

class TDateTimeVariable : public TVariable {
 public:
  TDateTimeVariable(std::string AName, double* ARef);
};

class TIntegerVariable : public TVariable {
 public:
  TIntegerVariable(std::string AName, std::int32_t* ARef);
};

class TLargeIntVariable : public TVariable {
 public:
  TLargeIntVariable(std::string AName, std::int64_t* ARef);
};

class TBooleanVariable : public TVariable {
 public:
  TBooleanVariable(std::string AName, bool* ARef);
};

class TLeftBracket : public TExprWord {
 public:
  TLeftBracket() : TExprWord("(", nullptr) {}
  TExprKind ResultKind() const override { return ekLeftBracket; }
};

class TRightBracket : public TExprWord {
 public:
  TRightBracket() : TExprWord(")", nullptr) {}
  TExprKind ResultKind() const override { return ekRightBracket; }
};

class TComma : public TExprWord {
 public:
  TComma() : TExprWord(",", nullptr) {}
  TExprKind ResultKind() const override { return ekComma; }
};

// A function or an operator. A larger precedence binds more weakly.
class TFunction : public TExprWord {
 public:
  static std::unique_ptr<TFunction> CreateFunction(std::string AName, std::string AAbbreviation,
                                                   std::string ASignature, int AMinArgs, TExprKind AResultKind,
                                                   TExprFunc ARoutine, std::string AHelpText);
  static std::unique_ptr<TFunction> CreateOperator(std::string AName, std::string ASignature, TExprKind AResultKind,
                                                   TExprFunc ARoutine, int APrecedence);

  bool IsOperator() const override { return isOperator_; }
  TExprKind ResultKind() const override { return resultKind_; }
  int MinArgs() const override { return minArgs_; }
  int MaxArgs() const override { return maxArgs_; }
  std::string HelpText() const override { return helpText_; }
  std::string ArgSignature() const override { return argSignature_; }
  std::string Abbreviation() const override { return abbreviation_; }
  bool IsFunction() const override { return true; }
  int Precedence() const { return precedence_; }

 private:
  TFunction(std::string AName, std::string ASignature, TExprKind AResultKind, TExprFunc ARoutine);

  bool isOperator_ = false;
  int precedence_ = 0;
  int minArgs_ = 0;
  int maxArgs_ = 0;
  std::string helpText_;
  std::string argSignature_;
  std::string abbreviation_;
  TExprKind resultKind_;
};

// Words sorted by name without regard to ASCII letter case. A list holds a
// reference on each of its words; the last list to let a word go frees it.
// Among equal names a new word goes first, so copying a list in order into
// another keeps the order in which the words were first registered.
class TExpressList {
 public:
  TExpressList() = default;
  TExpressList(const TExpressList&) = delete;
  TExpressList& operator=(const TExpressList&) = delete;
  ~TExpressList();

  int Count() const { return int(items_.size()); }
  TExprWord* Items(int Index) const { return items_[std::size_t(Index)]; }
  // Takes a word made with new, or one another list holds already.
  void Add(TExprWord* Word);
  void AddList(const TExpressList& Source);
  void Remove(TExprWord* Word);
  void Clear();
  // The first word of that name, else the word with that abbreviation; null
  // when neither exists.
  TExprWord* Find(std::string_view Name) const;
  // The word after Word when it has the same name.
  TExprWord* NextOverload(const TExprWord* Word) const;
  // Moves Word to the place right after the first word of its name.
  void MoveAfterFirstOfName(TExprWord* Word);

 private:
  int firstIndexOf(std::string_view Name) const;
  int IndexOf(const TExprWord* Word) const;
  static int firstIndexIn(const std::vector<TExprWord*>& Items, std::string_view Key, bool ByAbbreviation);

  std::vector<TExprWord*> items_;
  std::vector<TExprWord*> shortItems_;  // words with an abbreviation, sorted by it
};
