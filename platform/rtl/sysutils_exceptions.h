// The exception classes scripts see, with the platform's class names. Native code
// throws them by value; the language core turns a caught one into a script
// exception object (Clone) so `on E: EConvertError do E.Message` works.
#pragma once

#include <exception>
#include <string>

#include "platform/rtl/object.h"

// The root of the exception classes below, usable both as a TObject and as a std::exception, so a
// native handler for std::exception catches them too. A caught object is known only by its static
// type, and copying or throwing it through that type would cut it down to the base. Clone and
// Rethrow are virtual for this reason: each class copies and throws itself as its own type. Clone
// allocates with new and hands the copy to the caller; Rethrow throws a further copy and leaves
// the object itself alive.
class VELKO_SHARED Exception : public TObject, public std::exception {
  VELKO_CLASS_DECLARE(Exception)
 public:
  Exception() = default;
  explicit Exception(std::string message) : Message(std::move(message)) {}
  // The pointer goes into Message itself, so it holds only until Message is changed or the object
  // is destroyed.
  const char* what() const noexcept override { return Message.c_str(); }
  // A heap copy of the same dynamic class, for the script's exception object.
  virtual Exception* Clone() const { return new Exception(*this); }
  // Throws this object as its own dynamic class (re-raise of a cloned exception).
  [[noreturn]] virtual void Rethrow() const { throw *this; }
  // Public and changeable; what() shows the new text after a change.
  std::string Message;
  int HelpContext = 0;
};

// Declares one exception class with its parent's constructors and its own Clone and Rethrow. A
// class derived by hand without these two overrides would be cloned and rethrown as its parent,
// and handlers for the class itself would no longer match.
#define VELKO_EXCEPTION(Cls, Parent)                             \
  class VELKO_SHARED Cls : public Parent {                       \
    VELKO_CLASS_DECLARE(Cls)                                     \
   public:                                                       \
    using Parent::Parent;                                        \
    Exception* Clone() const override { return new Cls(*this); } \
    [[noreturn]] void Rethrow() const override { throw *this; }  \
  };

// A parent must stand above its children, as each line defines a complete class. The parent also
// decides which handlers match: EDivByZero is caught as EIntError, EExternal or Exception, but not
// as EMathError.
VELKO_EXCEPTION(EAbort, Exception)
VELKO_EXCEPTION(EConvertError, Exception)
VELKO_EXCEPTION(EVariantError, Exception)
VELKO_EXCEPTION(EVariantTypeCastError, EVariantError)
VELKO_EXCEPTION(EVariantInvalidOpError, EVariantError)
VELKO_EXCEPTION(EVariantBadVarTypeError, EVariantError)
VELKO_EXCEPTION(EVariantBadIndexError, EVariantError)
VELKO_EXCEPTION(EVariantInvalidArgError, EVariantError)
VELKO_EXCEPTION(EVariantArrayCreateError, EVariantError)
VELKO_EXCEPTION(EExternal, Exception)
VELKO_EXCEPTION(EIntError, EExternal)
VELKO_EXCEPTION(EDivByZero, EIntError)
VELKO_EXCEPTION(ERangeError, EIntError)
VELKO_EXCEPTION(EIntOverflow, EIntError)
VELKO_EXCEPTION(EMathError, EExternal)
VELKO_EXCEPTION(EInvalidOp, EMathError)
VELKO_EXCEPTION(EZeroDivide, EMathError)
VELKO_EXCEPTION(EOverflow, EMathError)
VELKO_EXCEPTION(EUnderflow, EMathError)
VELKO_EXCEPTION(EAccessViolation, EExternal)
VELKO_EXCEPTION(EStackOverflow, EExternal)
VELKO_EXCEPTION(EOutOfMemory, Exception)
VELKO_EXCEPTION(EInvalidCast, Exception)
VELKO_EXCEPTION(EInvalidPointer, Exception)
VELKO_EXCEPTION(EOSError, Exception)
VELKO_EXCEPTION(EInOutError, Exception)
VELKO_EXCEPTION(EListError, Exception)
VELKO_EXCEPTION(EStringListError, Exception)
VELKO_EXCEPTION(EStreamError, Exception)
VELKO_EXCEPTION(EFCreateError, EStreamError)
VELKO_EXCEPTION(EFOpenError, EStreamError)
VELKO_EXCEPTION(EReadError, EStreamError)
VELKO_EXCEPTION(EWriteError, EStreamError)
VELKO_EXCEPTION(EFilerError, EStreamError)
VELKO_EXCEPTION(EClassNotFound, EFilerError)
VELKO_EXCEPTION(EComponentError, Exception)
VELKO_EXCEPTION(ENotSupportedException, Exception)
VELKO_EXCEPTION(EArgumentException, Exception)
VELKO_EXCEPTION(EInvalidOperation, Exception)

// The platform's fixed message texts of the run-time errors above.
inline constexpr char SDivByZero[] = "Division by zero";
// These texts are not tied to the classes: the code that throws passes one in, as RoundToInt64
// does with EInvalidOp(SInvalidOp).
inline constexpr char SRangeError[] = "Range check error";
inline constexpr char SIntOverflow[] = "Arithmetic overflow";
inline constexpr char SInvalidOp[] = "Invalid floating point operation";
// Differs from the text of SDivByZero, so the message tells a floating point division from the
// other.
inline constexpr char SZeroDivide[] = "Floating point division by zero";
inline constexpr char SOverflow[] = "Floating point overflow";
inline constexpr char SUnderflow[] = "Floating point underflow";
inline constexpr char SAccessViolation[] = "Access violation";
inline constexpr char SStackOverflow[] = "Stack overflow";
inline constexpr char SOutOfMemory[] = "Out of memory";
inline constexpr char SInvalidPointer[] = "Invalid pointer operation";
inline constexpr char SInvalidCast[] = "Invalid type cast";
inline constexpr char SAbortError[] = "Operation aborted";
inline constexpr char SInvalidVarCast[] = "Invalid variant type cast";
inline constexpr char SVarBadType[] = "Invalid variant type";
inline constexpr char SVarArrayBounds[] = "Variant array bounds error";
inline constexpr char SVarArrayCreate[] = "Variant array cannot be created";
inline constexpr char SVarInvalidArg[] = "Invalid argument";
