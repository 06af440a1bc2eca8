/*
 * Turns the bytes of a table record into the value of a single field or of a compiled expression.
 * Compile binds a plain field name directly and hands other text to the parser; ResolveName
 * creates a field variable and registers the address of its value as a word. EvaluateRecord first
 * refreshes the variables from the buffer and then runs the expression on those addresses. The
 * variables therefore have to outlive the words made from them, and a change of comparison rules
 * loads the words anew and compiles the kept text again.
 */
#include "dbf/record_expressions.h"

#include <cstring>

#include "dbf/table_file.h"
#include "dbf/engine_errors.h"
#include "dbf/expression_functions.h"
#include "dbf/code_page_text.h"
#include "platform/rtl/scoped_value.h"

// ---- field variables

TFieldVar::TFieldVar(TDbfFieldDef* AFieldDef, TDbfFile* ATable)
    : FieldDef(AFieldDef), Table(ATable), Name(AFieldDef->FieldName) {}

TStringFieldVar::TStringFieldVar(TDbfFieldDef* AFieldDef, TDbfFile* ATable) : TFieldVar(AFieldDef, ATable) {}

void TStringFieldVar::SetExprWord(TExprWord* Word) {
  // The base stores the word first, because applyFixedLength does nothing while ExprWord is null.
  TFieldVar::SetExprWord(Word);
  applyFixedLength();
}

// Raw bytes are read field-width long; text is read whole, so that a key cut
// later to its length in code-page bytes never splits a character.
void TStringFieldVar::applyFixedLength() {
  // Mode 0 text has no terminator, so the word must carry the field size; -1 goes with the
  // zero-terminated text of the other modes.
  if (ExprWord) ExprWord->SetFixedLength(mode_ == 0 ? FieldDef->Size() : -1);
}

void TStringFieldVar::SetMode(int Mode) {
  mode_ = Mode;
  // The swap gives the memory back, which clear would not. Otherwise three bytes per table byte
  // plus the terminator are set aside, 31 for a field of 10. The text pointer is set again only by
  // the next Refresh.
  if (Mode == 0) std::vector<char>().swap(buffer_);
  else buffer_.assign(std::size_t(FieldDef->Size()) * 3 + 1, '\0');
  applyFixedLength();
}

void TStringFieldVar::Refresh(const std::uint8_t* Buffer) {
  const char* field = reinterpret_cast<const char*>(Buffer + FieldDef->Offset);
  if (mode_ == 0) {
    // No copy is made in mode 0: the value points into the caller's record buffer and is good only
    // while that buffer lives unchanged.
    value_ = const_cast<char*>(field);
    return;
  }
  int length = FieldDef->Size();
  // An all-blank field ends up as empty text in mode 2.
  if (mode_ == 2)
    while (length > 0 && field[length - 1] == ' ') --length;
  std::string text = TranslateText(Table->UseCodePage, std::string_view(field, std::size_t(length)), false);
  if (buffer_.size() < text.size() + 1) buffer_.resize(text.size() + 1);
  std::memcpy(buffer_.data(), text.c_str(), text.size() + 1);
  // Set after the resize, which may have moved the bytes.
  value_ = buffer_.data();
}

void TFloatFieldVar::Refresh(const std::uint8_t* Buffer) {
  // A null field counts as 0 in an expression, since GetFieldData may leave the value untouched
  // when it answers false.
  if (!Table->GetFieldData(*FieldDef, ftFloat, false, Buffer, &value_)) value_ = 0;
}

void TIntegerFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (FieldDef->FieldType() == ftSmallint) {
    // A small integer is fetched into its own 16-bit variable; written straight into the 32-bit
    // value it would leave half of the old number behind.
    std::int16_t small = 0;
    value_ = Table->GetFieldData(*FieldDef, ftSmallint, false, Buffer, &small) ? small : 0;
  } else if (!Table->GetFieldData(*FieldDef, ftInteger, false, Buffer, &value_)) {
    value_ = 0;
  }
}

void TLargeIntFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (!Table->GetFieldData(*FieldDef, ftLargeint, false, Buffer, &value_)) value_ = 0;
}

void TDateTimeFieldVar::Refresh(const std::uint8_t* Buffer) {
  if (!Table->GetFieldData(*FieldDef, ftDateTime, false, Buffer, &value_)) value_ = 0;
}

void TBooleanFieldVar::Refresh(const std::uint8_t* Buffer) {
  std::uint16_t value = 0;
  value_ = Table->GetFieldData(*FieldDef, ftBoolean, false, Buffer, &value) && value != 0;
}

// ---- the parser

TDbfParser::TDbfParser(TDbfFile* ATable) : table_(ATable) { LoadWords(); }

TDbfParser::~TDbfParser() { TDbfParser::Reset(); }

void TDbfParser::LoadWords() {
  // Copied before Reset, which empties expression_.
  std::string expression = expression_;
  Reset();
  Words.Clear();
  const TExprWordLists& lists = ExprWordLists();
  Words.AddList(lists.General);
  if (caseInsensitive_) {
    Words.AddList(lists.CaseInsensitiveComparisons);
    Words.AddList(partialMatch_ ? lists.CaseInsensitivePartialEquality : lists.CaseInsensitiveEquality);
  } else {
    Words.AddList(lists.CaseSensitiveComparisons);
    Words.AddList(partialMatch_ ? lists.CaseSensitivePartialEquality : lists.CaseSensitiveEquality);
  }
  if (!expression.empty()) Compile(expression);
}

void TDbfParser::SetCaseInsensitive(bool Value) {
  if (Value == caseInsensitive_) return;
  caseInsensitive_ = Value;
  LoadWords();
}

void TDbfParser::SetPartialMatch(bool Value) {
  if (Value == partialMatch_) return;
  partialMatch_ = Value;
  LoadWords();
}

void TDbfParser::SetStringFieldMode(int Mode) {
  if (Mode == stringFieldMode_) return;
  stringFieldMode_ = Mode;
  // Nothing is compiled again: the address of the value stays the same, and SetMode updates the
  // word's fixed length.
  for (auto& entry : fieldVars_)
    if (auto* s = dynamic_cast<TStringFieldVar*>(entry.second.get())) s->SetMode(Mode);
}

TExprWord* TDbfParser::ResolveName(const std::string& Name) {
  TDbfFieldDef* field = table_->FindFieldDef(Name);
  if (!field) throw EDbfError(DbfMessages::IndexBasedOnUnknownField(Name));
  std::unique_ptr<TFieldVar> var;
  TExprWord* word = nullptr;
  switch (field->FieldType()) {
    case ftString: {
      auto s = std::make_unique<TStringFieldVar>(field, table_);
      s->SetMode(stringFieldMode_);
      // The word gets the address of the text pointer, not the text, so Refresh can point it
      // elsewhere for the next record.
      word = DefineStringVariable(Name, reinterpret_cast<char**>(s->ValueRef()));
      var = std::move(s);
      break;
    }
    case ftSmallint:
    case ftInteger:
    case ftAutoInc:
      var = std::make_unique<TIntegerFieldVar>(field, table_);
      word = DefineIntegerVariable(Name, reinterpret_cast<std::int32_t*>(var->ValueRef()));
      break;
    case ftBoolean:
      var = std::make_unique<TBooleanFieldVar>(field, table_);
      word = DefineBooleanVariable(Name, reinterpret_cast<bool*>(var->ValueRef()));
      break;
    case ftFloat:
      var = std::make_unique<TFloatFieldVar>(field, table_);
      word = DefineFloatVariable(Name, reinterpret_cast<double*>(var->ValueRef()));
      break;
    case ftDate:
    case ftDateTime:
      var = std::make_unique<TDateTimeFieldVar>(field, table_);
      word = DefineDateTimeVariable(Name, reinterpret_cast<double*>(var->ValueRef()));
      break;
    case ftLargeint:
      var = std::make_unique<TLargeIntFieldVar>(field, table_);
      word = DefineLargeIntVariable(Name, reinterpret_cast<std::int64_t*>(var->ValueRef()));
      break;
    default: throw EDbfError(DbfMessages::IndexBasedOnInvalidField(Name));
  }
  var->SetExprWord(word);
  // The variables live on the heap, so growth of the vector leaves the registered addresses valid.
  fieldVars_.emplace_back(Name, std::move(var));
  return word;
}

void TDbfParser::Reset() {
  TCustomExpressionParser::Reset();
  // The words are removed while their variables still exist, since the variables hold the pointers
  // to them.
  for (auto& entry : fieldVars_) Words.Remove(entry.second->ExprWord);
  fieldVars_.clear();
  expression_.clear();
}

void TDbfParser::Compile(const std::string& Text) {
  // Text must not refer to expression_ itself, which is emptied here before Text is used.
  Reset();
  TScopeExit resetOnFailure([&] { Reset(); });
  if (table_->FindFieldDef(Text)) {
    isExpression_ = false;
    ResolveName(Text);
    fieldKind_ = fieldVars_.back().second->Kind();
  } else {
    isExpression_ = true;
    CompileExpression(Text);
  }
  // The check runs before the guard is dismissed, so a refusal thrown by a derived class leaves
  // the parser empty.
  CheckCompiled(Text);
  resetOnFailure.Dismiss();
  expression_ = Text;
}

char* TDbfParser::EvaluateRecord(const std::uint8_t* Buffer) {
  for (auto& entry : fieldVars_) entry.second->Refresh(Buffer);
  if (isExpression_) {
    Evaluate();
    return ResultBuffer();
  }
  if (fieldVars_.empty()) return nullptr;
  TFieldVar* var = fieldVars_.front().second.get();
  // ValueRef of a string variable would give the address of its pointer; callers get the
  // characters instead.
  if (auto* s = dynamic_cast<TStringFieldVar*>(var)) return s->Text();
  return var->ValueRef();
}

TExprKind TDbfParser::ResultKind() {
  return isExpression_ ? TCustomExpressionParser::ResultKind() : fieldVars_.empty() ? ekUnknown : fieldKind_;
}

int TDbfParser::ResultLen() {
  switch (ResultKind()) {
    case ekInteger: return 4;
    case ekBoolean: return 1;
    case ekFloat:
    case ekDateTime: return 8;
    case ekString:
      // A field of 10 table bytes answers 10 in modes 0 and 1; trimmed text varies in length and
      // answers -1.
      if (!isExpression_ && stringFieldMode_ != 2 && !fieldVars_.empty())
        return fieldVars_.front().second->FieldDef->Size();
      return -1;
    default: return -1;
  }
}
