// The dataset layer's exceptions and the platform's message texts. Scripts
// compare these texts, so they are the platform's own, spelling included.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils_exceptions.h"

class TComponent;

VELKO_EXCEPTION(EDatabaseError, Exception)

// An error while applying cached updates, with the server's error code.
class EUpdateError : public EDatabaseError {
  VELKO_CLASS_DECLARE(EUpdateError)
 public:
  EUpdateError(std::string NativeError, std::string AContext, int ErrCode, int PrevError)
      : EDatabaseError(std::move(NativeError)),
        Context(std::move(AContext)),
        ErrorCode(ErrCode),
        PreviousError(PrevError) {}
  Exception* Clone() const override { return new EUpdateError(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
  std::string Context;
  int ErrorCode = 0;
  int PreviousError = 0;
};

inline constexpr char SActiveDataset[] = "Operation cannot be performed on an active dataset";
inline constexpr char SInactiveDataset[] = "Operation cannot be performed on an inactive dataset";
inline constexpr char SDatasetReadOnly[] = "Dataset is read-only.";
inline constexpr char SDatasetEmpty[] = "The dataset is empty";
inline constexpr char SNotEditing[] = "Operation not allowed, dataset \"%s\" is not in an edit or insert state.";
inline constexpr char SFieldNotFound[] = "Field not found : \"%s\"";
inline constexpr char SDuplicateFieldName[] = "Duplicate fieldname : \"%s\"";
inline constexpr char SNeedField[] = "Field %s is required, but not supplied.";
inline constexpr char SNeedFieldName[] = "Field needs a name";
inline constexpr char SNoDataset[] = "No dataset asssigned for field : \"%s\"";
inline constexpr char SReadOnlyField[] = "Field %s cannot be modified, it is read-only.";
inline constexpr char SInvalidTypeConversion[] = "Invalid type conversion to %s in field %s";
inline constexpr char SInvalidFieldSize[] = "Invalid field size : %d";
inline constexpr char SInvalidFieldKind[] = "%s : invalid field kind : ";
inline constexpr char SUnknownFieldType[] = "Unknown field type : %s";
inline constexpr char SNotABoolean[] = "\"%s\" is not a valid boolean";
inline constexpr char SNotAFloat[] = "\"%s\" is not a valid float";
inline constexpr char SNotAninteger[] = "\"%s\" is not a valid integer";
inline constexpr char SInvalidDisplayValues[] = "\"%s\" are not valid boolean displayvalues";
inline constexpr char SNoSuchRecord[] = "Could not find the requested record.";
inline constexpr char SInvalidBookmark[] = "Invalid bookmark";
inline constexpr char SUniDirectional[] = "Operation cannot be performed on an unidirectional dataset";
inline constexpr char SParameterNotFound[] = "Parameter \"%s\" not found";
inline constexpr char SFieldIndexError[] = "Field index out of range";
inline constexpr char SIndexNotFound[] = "Index '%s' not found";
inline constexpr char SDuplicateName[] = "Duplicate name '%s' in %s";
inline constexpr char SLookupInfoError[] = "Lookup information for field '%s' is incomplete";
inline constexpr char SInvalidCalcType[] = "Field '%s' cannot be a calculated or lookup field";
inline constexpr char SNotConnected[] = "Operation cannot be performed on an disconnected database";
inline constexpr char SErrCircularDataSourceReferenceNotAllowed[] = "Circular datasource references are not allowed.";
// A field's own conversion and range failures are reported as
// 'Field "<display name>" error: <reason>'.
inline constexpr char SFieldError[] = "Field \"%s\" error: %s";
inline constexpr char SFieldRangeError[] = "%s is not between %s and %s.";

// The pattern with each %s or %d replaced by the next argument, in order.
std::string DbMessage(std::string_view pattern, std::initializer_list<std::string_view> args);

// Raises EDatabaseError; with a component that has a name the text is prefixed
// with the name and " : ", else it is the text alone.
[[noreturn]] void DatabaseError(const std::string& Msg, const TComponent* Comp = nullptr);
[[noreturn]] void DatabaseErrorFmt(std::string_view Pattern, std::initializer_list<std::string_view> Args,
                                   const TComponent* Comp = nullptr);
