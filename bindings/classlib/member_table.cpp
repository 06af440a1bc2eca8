#include "bindings/classlib/member_table.h"

#include "core/compiler.h"

void AddMethods(TVpType* AType, std::initializer_list<const char*> Decls, const TCallNativeMethod& CallProc) {
  for (const char* decl : Decls) {
    // A text that starts with a Russian keyword can only be read with Russian
    // keywords on; without them the twin is left out rather than failing the
    // whole compilation.
    const bool russianKeyword = static_cast<unsigned char>(decl[0]) >= 0x80;
    if (russianKeyword && !(AType->Compiler && AType->Compiler->RussianKeywords)) continue;
    AType->AddTypeMethod(decl, CallProc);
  }
}

void AddProperties(TVpType* AType, std::initializer_list<TPropName> Names, const TPropGetter& Getter,
                   const TPropSetter& Setter, const TTypedRead& Typed) {
  for (const TPropName& n : Names)
    static_cast<TClassPublicProp*>(AType->AddProperty(n.first, n.second, Getter, Setter))->Typed = Typed;
}

void AddIndexedProperties(TVpType* AType, std::initializer_list<TPropName> Names, const char* IndexTypes,
                          const TIndexedPropAccessor& Getter, const TIndexedPropAccessor& Setter) {
  for (const TPropName& n : Names) AType->AddIndexedProperty(n.first, n.second, IndexTypes, Getter, Setter);
}
