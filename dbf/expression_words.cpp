/*
 * Supplies the run-time side of expressions: routines that copy a constant's or variable's value
 * into a record's target, the areas those results grow in, and the lists in which names are looked
 * up. A word's constructor pairs its value with the copy routine of matching width. That routine
 * reads the record's argument pointers and writes through Target, which may move the area it
 * writes to. Lists keep words sorted by name, with a second index by abbreviation, and share them
 * by reference count.
 */
#include "dbf/expression_words.h"

#include <algorithm>
#include <cstdlib>

#include "platform/rtl/float_text.h"
#include "platform/rtl/int_text.h"

VELKO_CLASS_DEFINE(EParserException, Exception, []() -> TObject* { return new EParserException; })

namespace {

constexpr int kInitialAreaSize = 32;

// Constants and variables evaluate by copying their value into the target.
void CopyQuad(TExprRecord* p) { p->Target.Put(p->Arg<std::uint64_t>(0)); }
// The width copied must match the word's stored value. Four bytes serve integers; the eight-byte
// copy serves floats, date-times and large integers alike, bit for bit without conversion.
void CopyLong(TExprRecord* p) { p->Target.Put(p->Arg<std::uint32_t>(0)); }
void CopyByte(TExprRecord* p) { p->Target.Put(p->Arg<std::uint8_t>(0)); }
void AppendConstantText(TExprRecord* p) { p->Target.AppendText(p->ArgText(0)); }

// A string variable's value is the address of the host's text pointer, its
// second argument the address of the word's fixed length.
void AppendVariableText(TExprRecord* p) {
  // The host's pointer is followed afresh on each run, so the host may switch to another text
  // between evaluations without compiling again.
  const char* text = *reinterpret_cast<char* const*>(p->ArgValues[0]);
  int length = *reinterpret_cast<const int*>(p->ArgValues[1]);
  if (!text) text = "";
  if (length < 0) length = int(std::strlen(text));
  p->Target.Append(text, length);
}

// Folds a-z to upper case and compares the rest as unsigned bytes, so '_' sorts after the letters.
// When one name begins the other, the shorter comes first: "ab" against "ABC" gives -1. Both word
// indexes are sorted by this order, so lookups must use it too.
int CompareNamesAscii(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 32);
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 32);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

std::string Unquoted(const std::string& token) {
  // The size test keeps a lone quote character from counting as both ends of a pair.
  if (token.size() >= 2 && (token.front() == '\'' || token.front() == '"') && token.back() == token.front())
    return token.substr(1, token.size() - 2);
  return token;
}

}  // namespace

TExprKind KindFromLetter(char Letter) {
  switch (Letter) {
    case 'I': return ekInteger;
    case 'S': return ekString;
    case 'B': return ekBoolean;
    case 'L': return ekLargeInt;
    case 'F': return ekFloat;
    case 'D': return ekDateTime;
    default: return ekUnknown;
  }
}

// ---- result areas

void TDynamicType::AssureSpace(int Count) {
  // Kept as an offset because growing may move the block, which would invalidate the old write
  // position.
  int used = int(*memoryPos_ - *memory_);
  // The four spare bytes include room for the zero byte that Append writes after its Count bytes.
  int needed = used + Count + 4;
  if (needed <= *size_) return;
  // The next multiple of 32 above needed: 20 bytes used and 10 requested make needed 34 and the
  // new size 64.
  int size = (needed / 32) * 32 + 32;
  char* grown = static_cast<char*>(std::realloc(*memory_, std::size_t(size)));
  // A failed realloc leaves the old block allocated, and the three fields are changed only after
  // this test, so they still describe it.
  if (!grown) throw EOutOfMemory("Out of memory");
  *memory_ = grown;
  *memoryPos_ = grown + used;
  *size_ = size;
}

// Leaves the position on the zero byte, so the next Append overwrites it and the texts join.
// Source must not lie inside this area, since growing could free it before the copy.
void TDynamicType::Append(const char* Source, int Length) {
  AssureSpace(Length);
  if (Length > 0) std::memcpy(*memoryPos_, Source, std::size_t(Length));
  *memoryPos_ += Length;
  **memoryPos_ = '\0';
}

// ---- evaluation records

TExprRecord::TExprRecord() { ArgKinds.fill(ekUnknown); }

// Frees just the areas made by AllocateArg; other argument pointers refer to values owned
// elsewhere.
TExprRecord::~TExprRecord() {
  for (int i = 0; i < MaxArg; ++i)
    if (argOwned_[std::size_t(i)]) std::free(ArgValues[std::size_t(i)]);
}

// Stops at the first empty slot, so argument nodes must be filled from 0 without gaps.
int TExprRecord::ArgCount() const {
  int n = 0;
  while (n < MaxArg && ArgNodes[std::size_t(n)]) ++n;
  return n;
}

void TExprRecord::AllocateArg(int I) {
  auto i = std::size_t(I);
  if (argOwned_[i]) std::free(ArgValues[i]);
  // Zeroed memory reads as empty text before anything is written. It must come from the malloc
  // family because AssureSpace may realloc it.
  ArgValues[i] = static_cast<char*>(std::calloc(kInitialAreaSize, 1));
  if (!ArgValues[i]) throw EOutOfMemory("Out of memory");
  ArgPositions[i] = ArgValues[i];
  ArgSizes[i] = kInitialAreaSize;
  argOwned_[i] = true;
}

// ---- words

bool TExprWord::IsConstantOrVariable() const {
  // Recognised by routine address, so a constant or variable class with a new copy routine must be
  // added here as well.
  return EvalRoutine == CopyQuad || EvalRoutine == CopyLong || EvalRoutine == CopyByte ||
         EvalRoutine == AppendConstantText || EvalRoutine == AppendVariableText;
}

TFloatConstant::TFloatConstant(const std::string& AText)
    : TConstant(AText, ekFloat, CopyQuad), Value(AText.empty() ? 0.0 : StrToFloat(AText)) {}

TFloatConstant::TFloatConstant(std::string AName, double AValue)
    : TConstant(std::move(AName), ekFloat, CopyQuad), Value(AValue) {}

// Name keeps the token with its quotes, while Value holds the text that evaluation copies.
TStringConstant::TStringConstant(const std::string& AToken)
    : TConstant(AToken, ekString, AppendConstantText), Value(Unquoted(AToken)) {}

TIntegerConstant::TIntegerConstant(std::int32_t AValue)
    : TConstant(IntToStr(AValue), ekInteger, CopyLong), Value(AValue) {}

TBooleanConstant::TBooleanConstant(std::string AName, bool AValue)
    : TConstant(std::move(AName), ekBoolean, CopyByte), Value(AValue ? 1 : 0) {}

TFloatVariable::TFloatVariable(std::string AName, double* ARef)
    : TVariable(std::move(AName), ekFloat, CopyQuad, ARef) {}
TStringVariable::TStringVariable(std::string AName, char** ARef)
    : TVariable(std::move(AName), ekString, AppendVariableText, ARef) {}
TDateTimeVariable::TDateTimeVariable(std::string AName, double* ARef)
    : TVariable(std::move(AName), ekDateTime, CopyQuad, ARef) {}
TIntegerVariable::TIntegerVariable(std::string AName, std::int32_t* ARef)
    : TVariable(std::move(AName), ekInteger, CopyLong, ARef) {}
TLargeIntVariable::TLargeIntVariable(std::string AName, std::int64_t* ARef)
    : TVariable(std::move(AName), ekLargeInt, CopyQuad, ARef) {}
TBooleanVariable::TBooleanVariable(std::string AName, bool* ARef)
    : TVariable(std::move(AName), ekBoolean, CopyByte, ARef) {}

TFunction::TFunction(std::string AName, std::string ASignature, TExprKind AResultKind, TExprFunc ARoutine)
    : TExprWord(std::move(AName), ARoutine), argSignature_(std::move(ASignature)), resultKind_(AResultKind) {
  // Each signature letter stands for one argument, and a record has just MaxArg slots. A signature
  // "SII" gives a maximum of 3.
  if (argSignature_.size() > std::size_t(MaxArg)) throw EParserException("Too many arguments");
  maxArgs_ = int(argSignature_.size());
}

std::unique_ptr<TFunction> TFunction::CreateFunction(std::string AName, std::string AAbbreviation,
                                                     std::string ASignature, int AMinArgs, TExprKind AResultKind,
                                                     TExprFunc ARoutine, std::string AHelpText) {
  std::unique_ptr<TFunction> f(new TFunction(std::move(AName), std::move(ASignature), AResultKind, ARoutine));
  f->abbreviation_ = std::move(AAbbreviation);
  f->minArgs_ = AMinArgs;
  f->helpText_ = std::move(AHelpText);
  return f;
}

std::unique_ptr<TFunction> TFunction::CreateOperator(std::string AName, std::string ASignature, TExprKind AResultKind,
                                                     TExprFunc ARoutine, int APrecedence) {
  std::unique_ptr<TFunction> f(new TFunction(std::move(AName), std::move(ASignature), AResultKind, ARoutine));
  f->isOperator_ = true;
  f->precedence_ = APrecedence;
  // An operator has no optional arguments: its signature length is both minimum and maximum.
  f->minArgs_ = f->maxArgs_;
  return f;
}

// ---- word lists

TExpressList::~TExpressList() { Clear(); }

// Gives the first position whose key is not below Key, or the list's size if there is none. The
// abbreviation is a temporary string that lives until the comparison ends, so its view must not be
// kept longer.
int TExpressList::firstIndexIn(const std::vector<TExprWord*>& Items, std::string_view Key, bool ByAbbreviation) {
  auto it = std::lower_bound(Items.begin(), Items.end(), Key, [ByAbbreviation](TExprWord* w, std::string_view k) {
    return CompareNamesAscii(ByAbbreviation ? std::string_view(w->Abbreviation()) : std::string_view(w->Name), k) < 0;
  });
  return int(it - Items.begin());
}

void TExpressList::Add(TExprWord* Word) {
  items_.insert(items_.begin() + firstIndexIn(items_, Word->Name, false), Word);
  std::string abbreviation = Word->Abbreviation();
  if (!abbreviation.empty())
    shortItems_.insert(shortItems_.begin() + firstIndexIn(shortItems_, abbreviation, true), Word);
  ++Word->RefCount;
}

// Each Add puts a word before its equals, so copying reverses overloads: registered as A1, A2, the
// source holds A2, A1 and the copy holds A1, A2.
void TExpressList::AddList(const TExpressList& Source) {
  for (TExprWord* w : Source.items_) Add(w);
}

void TExpressList::Remove(TExprWord* Word) {
  auto it = std::find(items_.begin(), items_.end(), Word);
  if (it == items_.end()) return;
  items_.erase(it);
  // The abbreviation entry must go before the word can be deleted, or the second index would keep
  // a dangling pointer.
  auto shortIt = std::find(shortItems_.begin(), shortItems_.end(), Word);
  if (shortIt != shortItems_.end()) shortItems_.erase(shortIt);
  if (--Word->RefCount == 0) delete Word;  // words are shared between lists, counted
}

void TExpressList::Clear() {
  while (!items_.empty()) Remove(items_.back());
}

int TExpressList::firstIndexOf(std::string_view Name) const {
  int i = firstIndexIn(items_, Name, false);
  return i < Count() && CompareNamesAscii(items_[std::size_t(i)]->Name, Name) == 0 ? i : -1;
}

// Searches by identity, since overloads share a name and a binary search could not tell them
// apart.
int TExpressList::IndexOf(const TExprWord* Word) const {
  auto it = std::find(items_.begin(), items_.end(), Word);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

// A full name wins over an abbreviation. With overloads the first in list order is returned, and
// NextOverload leads to the others.
TExprWord* TExpressList::Find(std::string_view Name) const {
  int i = firstIndexOf(Name);
  if (i >= 0) return items_[std::size_t(i)];
  int s = firstIndexIn(shortItems_, Name, true);
  if (s < int(shortItems_.size()) && CompareNamesAscii(shortItems_[std::size_t(s)]->Abbreviation(), Name) == 0)
    return shortItems_[std::size_t(s)];
  return nullptr;
}

// Relies on equal names being neighbours in the sorted list. Null also results when Word is not in
// this list.
TExprWord* TExpressList::NextOverload(const TExprWord* Word) const {
  int i = IndexOf(Word);
  if (i < 0 || i + 1 >= Count()) return nullptr;
  TExprWord* next = items_[std::size_t(i + 1)];
  return CompareNamesAscii(next->Name, Word->Name) == 0 ? next : nullptr;
}

void TExpressList::MoveAfterFirstOfName(TExprWord* Word) {
  int from = IndexOf(Word);
  if (from < 0) return;
  // Taken out before the search so that Word cannot be found as the first of its own name: W, A, B
  // becomes A, W, B. Without another word of that name it returns to its sorted place. The
  // reference count stays unchanged throughout.
  items_.erase(items_.begin() + from);
  int first = firstIndexOf(Word->Name);
  items_.insert(items_.begin() + (first < 0 ? firstIndexIn(items_, Word->Name, false) : first + 1), Word);
}
