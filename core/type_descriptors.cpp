/*
 * Registers the types a script can name, fills in their members, and looks both up by lower-case
 * name and hash. A descriptor enters through TTypeTable, which owns it and files its position
 * under the hash; methods and properties are then added to the descriptor's member table. Member
 * tables and enumeration lists may fill themselves on first use, so even a const read here can run
 * an importer and create identifiers.
 */
#include "core/type_descriptors.h"

#include <utility>

#include "core/binding.h"
#include "core/class_data.h"
#include "core/compiler.h"
#include "platform/classes/class_registry.h"
#include "platform/classes/persistent.h"
#include "platform/rtl/ident_hash.h"
#include "platform/rtl/scoped_value.h"

const std::vector<TIdentObject*>& TMemberTable::Items() const {
  // A type without members has no table_, so the reference returned needs a list that outlives the
  // call.
  static const std::vector<TIdentObject*> none;
  // Comes before the test of table_, which the import may be what creates.
  importPending();
  return table_ ? table_->Items() : none;
}

void TMemberTable::importMembers() const {
  // Cleared before the importer runs: members it adds pass through Add, which asks for a pending
  // import again and would otherwise come back here without end.
  TVpType* owner = std::exchange(pendingOwner_, nullptr);
  TVpCompiler* compiler = owner->Compiler;
  // What the import makes belongs to the compiler's tables like everything
  // registered while compiling, also when a run or a tool is the first to look.
  TScopedValue<bool> registering(compiler->Compiled, false);
  owner->Importer->ImportTypeProps(owner);
}

// The keys are stored as given. Lookups compare them and not Name, so a pair that does not match
// AName makes the type unreachable by its name.
TVpType::TVpType(TVpCompiler* ACompiler, std::string_view AName, std::string ALowerName, std::uint32_t AHash,
                 TzoBaseType ABaseType)
    : Hash(AHash), BaseType(ABaseType), LowerName(std::move(ALowerName)), Compiler(ACompiler), Name(AName) {}

TVpType::~TVpType() {
  // Set only when adding this type registered the class; a class that was registered before stays
  // so.
  if (registeredClass_) UnRegisterClass(NativeClass);
}

void TEnumValueList::buildAll() const {
  // Taken out first, so a read of this list while the source is building does not start the build
  // again.
  TLazyIdentSource* source = std::exchange(source_, nullptr);
  // Constants already built keep their objects; only empty slots are asked for. With firstTag_
  // 100, slot 3 comes from tag 103.
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (!items_[i]) items_[i] = source->BuildIdent(firstTag_ + static_cast<std::int32_t>(i));
}

TIdentObject* TVpType::FindMember(std::string_view AName, bool FromParent) {
  const std::string lower = ::LowerName(AName);
  const std::uint32_t hash = NameHash(lower);
  // The nearest type wins, so a member hides one of the same name further up. With FromParent and
  // no parent the loop does not run and the result is null.
  for (TVpType* t = FromParent ? Parent : this; t; t = t->Parent) {
    TIdentObject* m = t->Members.Find(lower, hash);
    // Only the alias target's own members are tried here; the climb goes on through t's parent,
    // not the target's.
    if (!m && t->AliasOf) m = t->AliasOf->Members.Find(lower, hash);
    if (m) {
      m->Used = true;
      return m;
    }
  }
  return nullptr;
}

TExternalMethod* TVpType::AddTypeMethod(const std::string& MethodDecl, TCallNativeMethod CallProc) {
  TExternalMethod* m = Compiler->Parser().ParseNativeDeclaration(MethodDecl, std::move(CallProc));
  // A declaration that gives no method leaves the type unchanged.
  if (!m) return nullptr;
  m->Self = m->AddHiddenParameter("Self", this);
  if (m->IsConstructor) m->SetType(this);
  AddMember(m);
  return m;
}

namespace {

template <class Prop, class Getter, class Setter>
Prop* accessorMember(TVpType* owner, std::string_view name, std::string_view typeName, Getter getter, Setter setter) {
  auto* p = new Prop(owner->Compiler);
  p->SetName(name);
  p->SetType(owner->Compiler->FindType(typeName));
  // Tested before setter is moved from below.
  p->ReadOnly = !setter;
  p->Getter = std::move(getter);
  p->Setter = std::move(setter);
  owner->AddMember(p);
  return p;
}

}  // namespace

TIdentObject* TVpType::AddProperty(std::string_view AName, std::string_view ATypeName, TPropGetter Getter,
                                   TPropSetter Setter) {
  return accessorMember<TClassPublicProp>(this, AName, ATypeName, std::move(Getter), std::move(Setter));
}

TIdentObject* TVpType::AddIndexedProperty(std::string_view AName, std::string_view ATypeName,
                                          std::string_view AIndexTypes, TIndexedPropAccessor Getter,
                                          TIndexedPropAccessor Setter) {
  // The property joins the type here, before its index types are read, so it stays registered even
  // when their text is faulty.
  auto* p = accessorMember<TClassIndexedProp>(this, AName, ATypeName, std::move(Getter), std::move(Setter));

  const std::string unitText = "External add indexed property " + std::string(AName);
  std::unique_ptr<TTokensList> list = Compiler->ScanText(std::string(AIndexTypes), unitText);
  // Declared after list, so it goes out of scope before the tokens it points to are freed.
  TScopedValue<TTokensList*> current(Compiler->Tokens, list.get());
  while (list->Count() > 0 && list->Current().Code != tcEOF) {
    if (list->Current().Code != tcIdentifier) {
      Compiler->Error(unitText, msgIdentifierExpected, "");
      break;
    }
    p->IndexTypes.push_back(Compiler->FindType(list->Current().Text));
    list->Next();
    const std::int32_t code = list->Current().Code;
    // At most one separator is stepped over after each name.
    if (code >= tcSemicolon && code <= tcColon) list->Next();
  }
  if (p->IndexTypes.empty()) Compiler->Error("External add indexed property", msgWrongParameterCount, "");
  return p;
}

void TClassPublicProp::Assign(TIdentObject* Source) {
  TIdentObject::Assign(Source);
  // A source of another class gives only what TIdentObject copies; the accessors here stay as they
  // were.
  if (auto* s = dynamic_cast<TClassPublicProp*>(Source)) {
    Getter = s->Getter;
    Setter = s->Setter;
    // Goes along with Getter, so the target does not keep a typed reader that belonged to its
    // former getter.
    Typed = s->Typed;
  }
}

void TClassIndexedProp::Assign(TIdentObject* Source) {
  TIdentObject::Assign(Source);
  if (auto* s = dynamic_cast<TClassIndexedProp*>(Source)) {
    Getter = s->Getter;
    Setter = s->Setter;
    IndexTypes = s->IndexTypes;
    // Must match Getter, whose result it gives for an Integer index, so the two are copied
    // together.
    ReadAt = s->ReadAt;
  }
}

void TClassPublishedProp::Assign(TIdentObject* Source) {
  TIdentObject::Assign(Source);
  if (auto* s = dynamic_cast<TClassPublishedProp*>(Source)) {
    PropInfo = s->PropInfo;
    ReadOnly = s->ReadOnly;
  }
}

void TScriptProp::Assign(TIdentObject* Source) {
  TIdentObject::Assign(Source);
  if (auto* s = dynamic_cast<TScriptProp*>(Source)) {
    // Both properties then refer to the same field or routine members; these are not duplicated.
    ReadSpec = s->ReadSpec;
    WriteSpec = s->WriteSpec;
  }
}

TVpType* TTypeTable::Find(std::string_view Name, std::uint32_t Hash) const {
  const std::string lower = LowerName(Name);
  // A Hash of 0 means not given, so it is worked out from the name.
  return FindLower(lower, Hash == 0 ? NameHash(lower) : Hash);
}

TVpType* TTypeTable::FindLower(const std::string& Lower, std::uint32_t Hash) const {
  TVpType* found = nullptr;
  index_.Find(Hash, [&](std::int32_t p) {
    TVpType* t = items_[static_cast<std::size_t>(p)].get();
    // Different names can share a hash, so the name decides.
    if (t->LowerName == Lower) found = t;
    return found != nullptr;
  });
  return found;
}

TVpType* TTypeTable::append(std::unique_ptr<TVpType> t) {
  // Count() is still the position the new type will take: with 5 types held, 5 is filed and
  // push_back fills items_[5].
  index_.Add(t->Hash, Count());
  items_.push_back(std::move(t));
  return items_.back().get();
}

TVpType* TTypeTable::AddType(std::string_view Name, TzoBaseType BaseType, PTypeInfo ATypeInfo, TVpType* AParent,
                             TClass ANativeClass) {
  std::string lower = LowerName(Name);
  // A separate statement because the call below moves lower away, and the order in which arguments
  // are evaluated is not fixed.
  const std::uint32_t hash = NameHash(lower);
  return AddType(Name, std::move(lower), hash, BaseType, ATypeInfo, AParent, ANativeClass);
}

TVpType* TTypeTable::AddType(std::string_view Name, std::string Lower, std::uint32_t Hash, TzoBaseType BaseType,
                             PTypeInfo ATypeInfo, TVpType* AParent, TClass ANativeClass) {
  if (TVpType* existing = FindLower(Lower, Hash)) {
    // Both must be event types with type information of their own; the same TypeInfo again, or a
    // null one on either side, counts as a duplicate.
    const bool twoEventTypes = existing->TypeInfo && ATypeInfo && existing->TypeInfo->Kind == tkMethod &&
                               ATypeInfo->Kind == tkMethod && existing->TypeInfo != ATypeInfo;
    if (!twoEventTypes) {
      Compiler->ReportText("[Ошибка] Попытка добавление типа " + std::string(Name) +
                           ". Тип с таким именем существует");
      // The existing type is not updated: the parent, class and type information passed in are
      // dropped.
      return existing;
    }
  }
  auto t = std::make_unique<TVpType>(Compiler, Name, std::move(Lower), Hash, BaseType);
  t->NativeClass = ANativeClass;
  t->Parent = AParent;
  t->TypeInfo = ATypeInfo;
  // Of two types with the same native class, the second finds it registered and leaves it to the
  // first to unregister.
  if (ANativeClass && ANativeClass->InheritsFrom(TPersistent::StaticClass()) && !GetClass(ANativeClass->name)) {
    RegisterClass(ANativeClass);
    t->registeredClass_ = true;
  }
  return append(std::move(t));
}

TVpType* TTypeTable::AddSimpleType(std::string_view Name, TzoBaseType BaseType) {
  std::string lower = LowerName(Name);
  const std::uint32_t hash = NameHash(lower);
  // Any type of that name counts as a duplicate here, event types included.
  if (TVpType* existing = FindLower(lower, hash)) {
    Compiler->ReportText("[Ошибка] Попытка добавление простого типа " + std::string(Name) +
                         ". Тип с таким именем существует");
    return existing;
  }
  return append(std::make_unique<TVpType>(Compiler, Name, std::move(lower), hash, BaseType));
}
