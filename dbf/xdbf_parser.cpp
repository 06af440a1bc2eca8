/*
 * Evaluates a field name or an expression against a raw record buffer. Compile binds a single
 * field directly or hands the text to the base parser; in both cases ResolveName makes a typed
 * field variable and gives the address of its value to an expression word. EvaluateRecord
 * refreshes every variable from the record before anything is calculated, so the words see current
 * values through those addresses. Because words point into variables, Reset has to drop both
 * together.
 */
#include "dbf/xdbf_parser.h"

#include <cstring>

#include "dbf/xdbf_dbffile.h"
#include "dbf/xdbf_errors.h"
#include "dbf/xdbf_prsfuncs.h"
#include "dbf/xdbf_translate.h"

// ---- field variables

TFieldVar::TFieldVar(TDbfFieldDef* AFieldDef, TDbfFile* ATable)
    : FieldDef(AFieldDef), Table(ATable), Name(AFieldDef->FieldName) {}

TStringFieldVar::TStringFieldVar(TDbfFieldDef* AFieldDef, TDbfFile* ATable) : TFieldVar(AFieldDef, ATable) {}

void TStringFieldVar::SetExprWord(TExprWord* Word) {
  TFieldVar::SetExprWord(Word);
  ApplyFixedLength();
}

// Raw bytes are read field-width long; text is read whole, so that a key cut
// later to its length in code-page bytes never splits a character.
void TStringFieldVar::ApplyFixedLength() {
  if (ExprWord) ExprWord->SetFixedLength(FMode == 0 ? FieldDef->Size() : -1);
}

void TStringFieldVar::SetMode(int Mode) {
  FMode = Mode;
  // UTF-8 can take more bytes than the code page, so a field of 10 bytes gets 31: three for each
  // byte and one for the zero. Refresh still enlarges the buffer when a text needs more.
  if (Mode == 0) std::vector<char>().swap(FBuffer);
  else FBuffer.assign(std::size_t(FieldDef->Size()) * 3 + 1, '\0');
  ApplyFixedLength();
}

void TStringFieldVar::Refresh(const std::uint8_t* Buffer) {
  const char* field = reinterpret_cast<const char*>(Buffer + FieldDef->Offset);
  if (FMode == 0) {
    // Mode 0 copies nothing: the value points into the caller's record and is good only as long as
    // that buffer. The other modes leave a zero-terminated copy in FBuffer.
    FValue = const_cast<char*>(field);
    return;
  }
  int length = FieldDef->Size();
  if (FMode == 2)
    while (length > 0 && field[length - 1] == ' ') --length;
  std::string text = TranslateText(Table->UseCodePage, std::string_view(field, std::size_t(length)), false);
  if (FBuffer.size() < text.size() + 1) FBuffer.resize(text.size() + 1);
  std::memcpy(FBuffer.data(), text.c_str(), text.size() + 1);
  // Set at each refresh, as a resize may have moved the buffer. The word holds the address of
  // FValue, not of the text, and so follows the move.
  FValue = FBuffer.data();
}

void TFloatFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (!Table->GetFieldData(*FieldDef, ftFloat, false, Buffer, &FValue)) FValue = 0;
}

void TIntegerFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (FieldDef->FieldType() == ftSmallint) {
    // The value is two bytes wide and needs a variable of its own; read straight into the
    // four-byte FValue it would leave the other half stale.
    std::int16_t small = 0;
    FValue = Table->GetFieldData(*FieldDef, ftSmallint, false, Buffer, &small) ? small : 0;
  } else if (!Table->GetFieldData(*FieldDef, ftInteger, false, Buffer, &FValue)) {
    FValue = 0;
  }
}

void TLargeIntFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (!Table->GetFieldData(*FieldDef, ftLargeint, false, Buffer, &FValue)) FValue = 0;
}

void TDateTimeFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (!Table->GetFieldData(*FieldDef, ftDateTime, false, Buffer, &FValue)) FValue = 0;
}

void TBooleanFieldVar::Refresh(const std::uint8_t* Buffer) {
  std::uint16_t value = 0;
  FValue = Table->GetFieldData(*FieldDef, ftBoolean, false, Buffer, &value) && value != 0;
}

// ---- the parser

TDbfParser::TDbfParser(TDbfFile* ATable) : FTable(ATable) { LoadWords(); }

TDbfParser::~TDbfParser() { TDbfParser::Reset(); }

void TDbfParser::LoadWords() {
  // Reset empties FExpression, so the text is copied first and compiled again once the word list
  // matches the new flags.
  std::string expression = FExpression;
  Reset();
  Words.Clear();
  const TExprWordLists& lists = ExprWordLists();
  Words.AddList(lists.General);
  if (FCaseInsensitive) {
    Words.AddList(lists.CaseInsensitiveComparisons);
    Words.AddList(FPartialMatch ? lists.CaseInsensitivePartialEquality : lists.CaseInsensitiveEquality);
  } else {
    Words.AddList(lists.CaseSensitiveComparisons);
    Words.AddList(FPartialMatch ? lists.CaseSensitivePartialEquality : lists.CaseSensitiveEquality);
  }
  if (!expression.empty()) Compile(expression);
}

void TDbfParser::SetCaseInsensitive(bool Value) {
  if (Value == FCaseInsensitive) return;
  FCaseInsensitive = Value;
  LoadWords();
}

void TDbfParser::SetPartialMatch(bool Value) {
  if (Value == FPartialMatch) return;
  FPartialMatch = Value;
  LoadWords();
}

void TDbfParser::SetStringFieldMode(int Mode) {
  if (Mode == FStringFieldMode) return;
  FStringFieldMode = Mode;
  for (auto& entry : FFieldVars)
    if (auto* s = dynamic_cast<TStringFieldVar*>(entry.second.get())) s->SetMode(Mode);
}

TExprWord* TDbfParser::ResolveName(const std::string& Name) {
  TDbfFieldDef* field = FTable->FindFieldDef(Name);
  if (!field) throw EDbfError(DbfMessages::IndexBasedOnUnknownField(Name));
  std::unique_ptr<TFieldVar> var;
  TExprWord* word = nullptr;
  switch (field->FieldType()) {
    case ftString: {
      auto s = std::make_unique<TStringFieldVar>(field, FTable);
      s->SetMode(FStringFieldMode);
      // The word keeps an address inside the heap object. Moving the unique_ptr into FFieldVars
      // does not move that object, so the address stays valid.
      word = DefineStringVariable(Name, reinterpret_cast<char**>(s->ValueRef()));
      var = std::move(s);
      break;
    }
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
      var = std::make_unique<TIntegerFieldVar>(field, FTable);
      word = DefineIntegerVariable(Name, reinterpret_cast<std::int32_t*>(var->ValueRef()));
      break;
    case ftBoolean:
      var = std::make_unique<TBooleanFieldVar>(field, FTable);
      word = DefineBooleanVariable(Name, reinterpret_cast<bool*>(var->ValueRef()));
      break;
    case ftFloat:
      var = std::make_unique<TFloatFieldVar>(field, FTable);
      word = DefineFloatVariable(Name, reinterpret_cast<double*>(var->ValueRef()));
      break;
    case ftDate:
    case ftDateTime:
      var = std::make_unique<TDateTimeFieldVar>(field, FTable);
      word = DefineDateTimeVariable(Name, reinterpret_cast<double*>(var->ValueRef()));
      break;
    case ftLargeint:
      var = std::make_unique<TLargeIntFieldVar>(field, FTable);
      word = DefineLargeIntVariable(Name, reinterpret_cast<std::int64_t*>(var->ValueRef()));
      break;
    default: throw EDbfError(DbfMessages::IndexBasedOnInvalidField(Name));
  }
  var->SetExprWord(word);
  FFieldVars.emplace_back(Name, std::move(var));
  return word;
}

void TDbfParser::Reset() {
  TCustomExpressionParser::Reset();
  // The words leave the list before the variables are destroyed, as they hold addresses inside
  // them.
  for (auto& entry : FFieldVars) Words.Remove(entry.second->ExprWord);
  FFieldVars.clear();
  FExpression.clear();
}

void TDbfParser::Compile(const std::string& Text) {
  // Text must not refer to FExpression, which is emptied here.
  Reset();
  try {
    if (FTable->FindFieldDef(Text)) {
      FIsExpression = false;
      ResolveName(Text);
      FFieldKind = FFieldVars.back().second->Kind();
    } else {
      FIsExpression = true;
      CompileExpression(Text);
    }
    CheckCompiled(Text);
  } catch (...) {
    // A failed compile leaves no half-built variables behind, and FExpression stays empty because
    // it is set only on success.
    Reset();
    throw;
  }
  FExpression = Text;
}

char* TDbfParser::EvaluateRecord(const std::uint8_t* Buffer) {
  for (auto& entry : FFieldVars) entry.second->Refresh(Buffer);
  if (FIsExpression) {
    Evaluate();
    return ResultBuffer();
  }
  if (FFieldVars.empty()) return nullptr;
  TFieldVar* var = FFieldVars.front().second.get();
  if (auto* s = dynamic_cast<TStringFieldVar*>(var)) return s->Text();
  return var->ValueRef();
}

TExprKind TDbfParser::ResultKind() {
  return FIsExpression ? TCustomExpressionParser::ResultKind() : FFieldVars.empty() ? ekUnknown : FFieldKind;
}

int TDbfParser::ResultLen() {
  switch (ResultKind()) {
    case ekInteger: return 4;
    case ekBoolean: return 1;
    case ekFloat:
    case ekDateTime: return 8;
    case ekString:
      // A field of 10 bytes answers 10 in modes 0 and 1, its width in the table. Mode 2 cuts
      // trailing blanks, so the length varies and the answer is -1.
      if (!FIsExpression && FStringFieldMode != 2 && !FFieldVars.empty())
        return FFieldVars.front().second->FieldDef->Size();
      return -1;
    default: return -1;
  }
}
