#include "platform/rtl/core_shared.h"

#include <algorithm>

#include "platform/rtl/codepages.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TObjectList, TObject, [] { return static_cast<TObject*>(new TObjectList); })

TObjectList::~TObjectList() { TObjectList::Clear(); }

void TObjectList::Clear() {
  // Front to back, one at a time, so a destructor that looks at the list sees
  // only the objects not yet freed.
  while (first_ < objects_.size()) delete objects_[first_++];  // the list owns what it holds
  objects_.clear();
  first_ = 0;
}

int TObjectList::Add(TObject* Obj) {
  objects_.push_back(Obj);
  return Count() - 1;
}

void TObjectList::checkIndex(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
}

void TObjectList::Delete(int Index) {
  checkIndex(Index);
  objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(first_) + Index);
}

TObject* TObjectList::GetItem(int Index) const {
  checkIndex(Index);
  return objects_[first_ + static_cast<std::size_t>(Index)];
}

TvpAnsiFunction SelectedAnsiFunction = af1251;
TvpDOSFunction SelectedDosFunction = df866;

int AnsiFunctionCodePage(TvpAnsiFunction f) { return f >= af1250 && f <= af1258 ? 1250 + static_cast<int>(f) : 0; }

int DOSFunctionCodePage(TvpDOSFunction f) {
  static const int kPages[] = {437, 850, 852, 866, 874};
  return f >= df437 && f <= df874 ? kPages[f] : 0;
}

// Code page 0 is not supported, so an unknown selection leaves the text alone.
std::string UTF8ToAnsiCP(std::string_view S) { return UTF8ToCodePage(AnsiFunctionCodePage(SelectedAnsiFunction), S); }
std::string AnsiCPToUTF8(std::string_view S) { return CodePageToUTF8(AnsiFunctionCodePage(SelectedAnsiFunction), S); }
std::string UTF8ToDOSCP(std::string_view S) { return UTF8ToCodePage(DOSFunctionCodePage(SelectedDosFunction), S); }
std::string DOSCPToUTF8(std::string_view S) { return CodePageToUTF8(DOSFunctionCodePage(SelectedDosFunction), S); }

namespace {

// Stores the tagged form of one array element. Kinds an open list cannot carry
// (objects, errors, sets, nested arrays ...) leave the element the integer 0.
void StoreElement(const Variant& v, TVarRec& out) {
  switch (v.type()) {
    case varSmallint:
    case varInteger:
    case varByte:
    case varShortInt:
    case varWord: out.emplace<std::int32_t>(v.toInt32()); return;
    case varLongWord:
    case varInt64: out.emplace<std::int64_t>(v.toInt64()); return;
    case varQWord: out.emplace<std::uint64_t>(v.toQWord()); return;
    case varSingle:
    case varDouble:
    case varCurrency:
    case varDate: out.emplace<long double>(v.toDouble()); return;
    case varOleStr:
    case varString: out.emplace<std::string>(v.toString()); return;
    case varUString: out.emplace<std::u16string>(UTF8ToUTF16(v.toString())); return;
    case varBoolean: out.emplace<bool>(v.toBool()); return;
    case varVariant: out.emplace<Variant>(v); return;
    case varEmpty:
    case varNull: out.emplace<std::string>(); return;
    default: break;
  }
}

}  // namespace

void VarArrayToConstArray(const Variant& V, TConstArray& A) {
  const int count = std::max(V.highBound(1), 0);
  A.assign(static_cast<std::size_t>(count), TVarRec{});
  for (int i = 0; i < count; ++i) StoreElement(V.at(i), A[static_cast<std::size_t>(i)]);
}

void FreeConstArray(TConstArray& A) { A.clear(); }
