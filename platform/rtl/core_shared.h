// Small pieces the language core and the routine tables share: the core's own
// owning object list, the base-type, dialect and code-page enumerations, the
// process-wide code-page selections with their conversions, and the conversion
// of a Variant array into tagged values for routines taking an open list of values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/rtl/object.h"
#include "platform/rtl/variant.h"

// An owning list of objects: Clear and the destructor free them (first to
// last); Delete hands an object back to the caller without freeing it.
class TObjectList : public TObject {
  VELKO_CLASS_DECLARE(TObjectList)
 public:
  TObjectList() = default;
  TObjectList(const TObjectList&) = delete;
  TObjectList& operator=(const TObjectList&) = delete;
  // Frees what is left through this class's Clear; a descendant that overrides
  // Clear calls it from its own destructor.
  ~TObjectList() override;

  virtual void Clear();
  // Appends Obj and returns its 0-based index.
  virtual int Add(TObject* Obj);
  // Takes the object at Index out of the list; raises EListError for a bad index.
  void Delete(int Index);
  int Count() const { return static_cast<int>(objects_.size() - first_); }
  // Raises EListError "List index (N) out of bounds" for a bad index.
  TObject* GetItem(int Index) const;

 private:
  void checkIndex(int Index) const;
  // Clear frees from the front, one at a time, moving first_ past each object
  // before freeing it. A vector rather than a deque: an empty one allocates
  // nothing, and every statement of a compiled program is such a list.
  std::vector<TObject*> objects_;
  std::size_t first_ = 0;  // the objects before it are being freed by Clear
};

// Base-type code of every type descriptor.
enum TzoBaseType {
  btInt,
  btBool,
  btFloat,
  btChar,
  btString,
  btClass,
  btArray,
  btVariant,
  btEnum,
  btSet,
  btEvent,
  btRecord,
  btPointer,
  btIntf,
  btDisp,
  btOrdinal,
  btPointerProc
};

// Source dialect: the extended one and plain Pascal.
enum TZoLanguage { slPPlus, slPascal };

// Selectable ANSI code pages; value n is Windows code page 1250 + n.
enum TvpAnsiFunction : int { af1250, af1251, af1252, af1253, af1254, af1255, af1256, af1257, af1258 };

// Selectable DOS code pages.
enum TvpDOSFunction : int { df437, df850, df852, df866, df874 };

// The selections every compiler instance and every caller of the conversions
// share; the conversions read them at the moment of the call.
extern TvpAnsiFunction SelectedAnsiFunction;  // af1251 at start
extern TvpDOSFunction SelectedDosFunction;    // df866 at start

// Code page number of a selection, or 0 for a value outside the enumeration.
int AnsiFunctionCodePage(TvpAnsiFunction f);
int DOSFunctionCodePage(TvpDOSFunction f);

// UTF-8 text to and from the selected code pages (one byte per character);
// a character the code page lacks becomes '?'. Without a valid selection the
// text is returned unchanged.
std::string UTF8ToAnsiCP(std::string_view S);
std::string AnsiCPToUTF8(std::string_view S);
std::string UTF8ToDOSCP(std::string_view S);
std::string DOSCPToUTF8(std::string_view S);

// One value of an open list of values; the alternative held is its tag:
// 32-bit integer, Boolean, extended float, byte string, Variant, UTF-16 string,
// 64-bit integer, unsigned 64-bit integer. A fresh element is the integer 0.
using TVarRec =
    std::variant<std::int32_t, bool, long double, std::string, Variant, std::u16string, std::int64_t, std::uint64_t>;
using TConstArray = std::vector<TVarRec>;

// Fills A from the Variant array V (taken to start at index 0) with as many
// elements as V's first upper bound says (the bound itself, not the bound + 1).
// Integers keep their full range, floats become extended, strings byte strings,
// Unicode strings UTF-16, Empty and Null the empty text; other kinds stay 0.
void VarArrayToConstArray(const Variant& V, TConstArray& A);
// Releases what A holds and empties it.
void FreeConstArray(TConstArray& A);
