#include "platform/rtl/vputils.h"

#include "platform/rtl/codepages.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/xml_codepage_decoders.h"

VELKO_CLASS_DEFINE(TObjectList, TObject, [] { return static_cast<TObject*>(new TObjectList); })

namespace {
// Documents declaring the Russian code pages must be readable from the start,
// in every program that uses the core.
const bool kXmlDecodersRegistered = (RegisterXmlCodePageDecoders(), true);
}  // namespace

TObjectList::~TObjectList() { TObjectList::Clear(); }

void TObjectList::Clear() {
  // Front to back, one at a time, so a destructor that looks at the list sees
  // only the objects not yet freed.
  while (!FList.empty()) {
    TObject* obj = FList.front();
    FList.erase(FList.begin());
    delete obj;
  }
}

int TObjectList::Add(TObject* Obj) {
  FList.push_back(Obj);
  return Count() - 1;
}

void TObjectList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
}

void TObjectList::Delete(int Index) {
  CheckIndex(Index);
  FList.erase(FList.begin() + Index);
}

TObject* TObjectList::GetItem(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)];
}

TvpAnsiFunction SelectedAnsiFunction = af1251;
TvpDOSFunction SelectedDosFunction = df866;

int AnsiFunctionCodePage(TvpAnsiFunction f) {
  return f >= af1250 && f <= af1258 ? 1250 + static_cast<int>(f) : 0;
}

int DOSFunctionCodePage(TvpDOSFunction f) {
  static const int kPages[] = {437, 850, 852, 866, 874};
  return f >= df437 && f <= df874 ? kPages[f] : 0;
}

// Code page 0 is not supported, so an unknown selection leaves the text alone.
std::string UTF8ToAnsiCP(std::string_view S) { return UTF8ToCodePage(AnsiFunctionCodePage(SelectedAnsiFunction), S); }
std::string AnsiCPToUTF8(std::string_view S) { return CodePageToUTF8(AnsiFunctionCodePage(SelectedAnsiFunction), S); }
std::string UTF8ToDOSCP(std::string_view S) { return UTF8ToCodePage(DOSFunctionCodePage(SelectedDosFunction), S); }
std::string DOSCPToUTF8(std::string_view S) { return CodePageToUTF8(DOSFunctionCodePage(SelectedDosFunction), S); }
