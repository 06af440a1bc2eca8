// Registration of one member under its English and Russian names: every text
// or name given is bound to the same wrapper.
#pragma once

#include <initializer_list>
#include <utility>

#include "bindings/classlib/wrapper_args.h"
#include "core/vp_type.h"

// A property name and its type name.
using TPropName = std::pair<const char*, const char*>;

void AddMethods(TVpType* AType, std::initializer_list<const char*> Decls, const TCallNativeMethod& CallProc);
void AddProperties(TVpType* AType, std::initializer_list<TPropName> Names, const TPropGetter& Getter,
                   const TPropSetter& Setter = nullptr);
void AddIndexedProperties(TVpType* AType, std::initializer_list<TPropName> Names, const char* IndexTypes,
                          const TIndexedPropAccessor& Getter, const TIndexedPropAccessor& Setter = nullptr);

// A procedure without arguments: Fn run on the instance as a T.
template <class T>
TCallNativeMethod Procedure(void (*Fn)(T*)) {
  return [Fn](TObject* i, Variant&) {
    Fn(As<T>(i));
    return Variant();
  };
}

// A procedure with arguments: Fn gets the instance as a T and the argument array.
template <class T, class F>
TCallNativeMethod ArgProcedure(F Fn) {
  return [Fn](TObject* i, Variant& p) {
    Fn(As<T>(i), p);
    return Variant();
  };
}

// A function: Fn gets the instance as a T and the argument array and answers
// the result as a value of a Variant constructor's type.
template <class T, class F>
TCallNativeMethod Function(F Fn) {
  return [Fn](TObject* i, Variant& p) { return Variant(Fn(As<T>(i), p)); };
}
