// The expression parser's part for members: what a name after "." denotes on
// an object (published properties, registered members, script fields,
// properties and methods, with their visibility), on a native record and on a
// dispatch value, and the names that `with` objects and a method's Self make
// visible without a dot.
#include <typeinfo>

#include "core/call_nodes.h"
#include "core/member_nodes.h"
#include "core/parser.h"
#include "core/specialisations.h"
#include "core/value_objects.h"
#include "core/compiler.h"
#include "platform/rtl/ident_hash.h"

namespace {

// The node keeps object as its Operand. Kind, ReadOnly and the link to the declared member stay at
// their defaults here, so each caller sets those it needs.
template <class Node>
Node* memberNode(TVpCompiler* c, TIdentObject* object, const std::string& name, TVpType* type) {
  auto* n = new Node(c);
  n->SetName(name);
  n->Operand = object;
  n->DataType = type;
  return n;
}

// The field a script class's property reads or writes, as a member of
// Object; nullptr for a routine or a record's field.
TFindClassVar* fieldOfProperty(TVpCompiler* c, TIdentObject* object, TIdentObject* spec) {
  if (!spec || spec->Kind != ikField || !spec->OwnerClass() || spec->OwnerClass()->IsRecord) return nullptr;
  auto* node = memberNode<TFindClassVar>(c, object, spec->Name, spec->DataType);
  node->Field = spec;
  node->Kind = ikField;
  return node;
}

// A call of a native method without parameters on an object a variable
// holds, as its typed read; nullptr for any other call.
TNativeRead* nativeRead(TVpCompiler* c, TIdentObject* node, TIdentObject* object, bool inherited) {
  // The typeid comparisons accept exactly TProcCaller and TExternalMethod. A class derived from
  // either may behave differently when called, so it keeps its ordinary call node.
  auto* call = dynamic_cast<TProcCaller*>(node);
  if (!SpecialisationsOn() || !call || typeid(*call) != typeid(TProcCaller) || inherited || !object ||
      !HoldsPlainValue(object) || !call->Args.empty() || typeid(*call->TargetProc) != typeid(TExternalMethod))
    return nullptr;
  auto* method = static_cast<TExternalMethod*>(call->TargetProc);
  if (!method->TypedRead || method->OwnerClass() || !method->Self || method->IsConstructor ||
      method->ParamCount() != 0)
    return nullptr;
  auto* read = memberNode<TNativeRead>(c, object, call->Name, call->DataType);
  // The complete call stays attached to the read, next to the typed reader, and the read takes its
  // name, type and kind from it.
  read->Call = call;
  read->Typed.Reader = method->TypedRead;
  read->Kind = call->Kind;
  read->ReadOnly = true;
  return read;
}

bool isRoutineMember(const TIdentObject* m) { return m->Kind == ikRoutine && m->AsRoutine(); }

// How far a member's section lets it be seen: the default section counts as public.
std::int32_t visibilityOf(const TIdentObject* m) { return m->Visibility() == 0 ? 3 : m->Visibility(); }

// A type counts as its own descendant, and a null t gives false.
bool descendsFrom(const TVpType* t, const TVpType* ancestor) {
  for (; t; t = t->Parent)
    if (t == ancestor) return true;
  return false;
}

}  // namespace

// Recognises a class name used as an expression: a plain TSimpleExpression over an integer
// constant of the same type, whose value is the LiveObjects reference of that type.
// ParseMemberAccess uses this to tell a method named through its class from one called on an
// object.
bool TProgramParser::IsTypeReference(const TIdentObject* Node) {
  auto* s = dynamic_cast<const TSimpleExpression*>(Node);
  return s && typeid(*s) == typeid(TSimpleExpression) && s->Operand && s->Operand->Kind == ikConstant &&
         s->Operand->DataType == s->DataType && s->Operand->Value.type() == varInt64 &&
         s->Operand->Value.rawInt() == LiveObjects::RefOf(s->DataType);
}

// --- lookups with visibility ---------------------------------------------------

TIdentObject* TProgramParser::findClassMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope, bool Routine,
                                              TVpType** Declaring) {
  TVpType* scopeClass = Scope ? Scope->OwnerClass() : nullptr;
  // The lowest visibility the lookup accepts: 1 when Scope belongs to Type itself, 2 when Type
  // descends from Scope's class, 3 elsewhere, including outside methods. For example, code outside
  // a class has level 3, so a member with visibility 2 is passed over, while one with visibility 0
  // counts as 3 and is found.
  const std::int32_t level = !scopeClass ? 3 : scopeClass == Type ? 1 : descendsFrom(Type, scopeClass) ? 2 : 3;
  const std::string lower = LowerName(Name);
  const std::uint32_t hash = NameHash(lower);
  // The search goes from the nearest class up, and at each step looks in the class's own table
  // before that of its alias. The first match wins, so a nearer member hides an inherited one.
  for (TVpType* t = Type; t; t = t->Parent) {
    for (TVpType* table : {t, t->AliasOf}) {
      if (!table) continue;
      for (TIdentObject* m : table->Members.Items()) {
        // A member of the wrong sort or with too low a visibility doesn't end the search; a parent
        // may still supply a match.
        if (!m->HasName(lower, hash) || isRoutineMember(m) != Routine) continue;
        if (visibilityOf(m) < level) continue;
        // The mark is set by every successful lookup, including the probes hasMember makes.
        m->Used = true;
        // This is the class in the parent chain, even when the member came from the table of its
        // alias.
        if (Declaring) *Declaring = t;
        return m;
      }
    }
  }
  return nullptr;
}

TIdentObject* TProgramParser::FindMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope) {
  return findClassMember(Name, Type, Scope, false, nullptr);
}

TVpCustomProc* TProgramParser::FindMethod(std::string_view Name, TVpType* Type, TVpCustomProc* Scope) {
  // The cast relies on the Routine filter, which lets through only members of kind ikRoutine whose
  // AsRoutine is not null.
  return static_cast<TVpCustomProc*>(findClassMember(Name, Type, Scope, true, nullptr));
}

// Answers whether a name would resolve, without consuming tokens or reporting. For classes it asks
// in the same order as ParseMemberAccess, so the two must be changed together; otherwise
// withMember could pick an object on which the access then fails.
bool TProgramParser::hasMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope) {
  if (!Type) return false;
  if (Type->BaseType == btRecord) return Type->FindMember(Name) != nullptr;
  if (Type->BaseType != btClass) return false;
  if (Type->NativeClass && GetPropInfo(Type->NativeClass, Name)) return true;
  return findClassMember(Name, Type, Scope, false, nullptr) || findClassMember(Name, Type, Scope, true, nullptr);
}

// --- member access -----------------------------------------------------------

TIdentObject* TProgramParser::publishedNode(TVpCustomProc* Scope, TIdentObject* Object, PPropInfo Prop) {
  TVpType* type = c_->FindType(Prop->PropType->Name ? Prop->PropType->Name : "", Scope);
  // A set property gets its own node class; both are handled through TClassPropObject, so the
  // lines below serve either.
  TClassPropObject* node = Prop->PropType->Kind == tkSet ? memberNode<TClassSetProp>(c_, Object, Prop->Name, type)
                                                         : memberNode<TClassPropObject>(c_, Object, Prop->Name, type);
  node->PropInfo = Prop;
  node->Kind = ikNativeProperty;
  node->ReadOnly = !Prop->IsWritable();
  return node;
}

TIdentObject* TProgramParser::ParseMemberAccess(TIdentObject* Object, TVpType* Type, bool AddressMode, bool Inherited,
                                                TVpCustomProc* Scope) {
  if (code() != tcIdentifier) {
    report(Scope, msgIdentifierExpected);
    return placeholder(Scope, ikVariable, false);
  }
  // The token is copied because the name is still needed after next() has moved on. The saved
  // index lets the error path return to it.
  const TTokenRec name = tok();
  const auto at = tokens_->Index;
  next();
  // A published property of the native class comes before registered and script members of the
  // same name.
  if (Type && Type->BaseType == btClass && Type->NativeClass)
    if (PPropInfo prop = GetPropInfo(Type->NativeClass, name.Text)) return publishedNode(Scope, Object, prop);
  if (TIdentObject* m = FindMember(name.Text, Type, Scope)) {
    switch (m->Kind) {
      case ikComponentField: {
        auto* node = memberNode<TFindComponent>(c_, Object, m->Name, m->DataType);
        node->Kind = ikComponentField;
        node->ReadOnly = true;
        return node;
      }
      case ikField: {
        // Fields of script records and of script classes share the kind ikField but need different
        // nodes, so the owner decides.
        if (m->OwnerClass() && m->OwnerClass()->IsRecord) {
          auto* node = memberNode<TScriptRecordField>(c_, Object, m->Name, m->DataType);
          node->Field = m;
          node->Kind = ikField;
          return node;
        }
        auto* node = memberNode<TFindClassVar>(c_, Object, m->Name, m->DataType);
        node->Field = m;
        node->Kind = ikField;
        return node;
      }
      default: break;
    }
    // A registered member that stands for a published property ends in the same node as one found
    // directly through the type information.
    if (auto* published = dynamic_cast<TClassPublishedProp*>(m))
      return publishedNode(Scope, Object, published->PropInfo);
    if (auto* prop = dynamic_cast<TClassPublicProp*>(m)) {
      auto* node = memberNode<TClassCallProp>(c_, Object, m->Name, m->DataType);
      node->Prop = prop;
      node->Kind = ikNativeProperty;
      node->ReadOnly = !prop->Setter;
      // The typed reader is given only when the object expression holds a plain value; otherwise
      // the node is left without one.
      if (SpecialisationsOn() && HoldsPlainValue(Object)) node->Typed.Reader = prop->Typed;
      return node;
    }
    if (auto* prop = dynamic_cast<TScriptProp*>(m)) {
      auto* node = memberNode<TClassProperty>(c_, Object, m->Name, m->DataType);
      node->ScriptProp = prop;
      node->Kind = ikScriptProperty;
      node->ReadOnly = !prop->WriteSpec;
      if (SpecialisationsOn()) {
        // Direct field access is prepared for each side of the property that names a field of a
        // script class. With the same field on both sides one node serves reading and writing; a
        // side that names a routine gets nullptr.
        node->FieldRead = fieldOfProperty(c_, Object, prop->ReadSpec);
        node->FieldWrite = prop->WriteSpec == prop->ReadSpec ? node->FieldRead
                                                             : fieldOfProperty(c_, Object, prop->WriteSpec);
      }
      return node;
    }
    if (auto* prop = dynamic_cast<TClassIndexedProp*>(m)) return parseIndexedProperty(Scope, Object, prop);
  }
  TVpType* declaring = nullptr;
  // Methods are tried only after FindMember has searched the whole parent chain, so a visible
  // field or property, even an inherited one, wins over a method of the same name.
  if (auto* method = static_cast<TVpCustomProc*>(findClassMember(name.Text, Type, Scope, true, &declaring))) {
    // A method named through its class has no object to work on, so no self is passed.
    TIdentObject* self = IsTypeReference(Object) ? nullptr : Object;
    // In address mode the method is not called and no argument list is read. The result pairs a
    // reference to the method with the object it was taken from.
    if (AddressMode) {
      auto* address = new TAdresExpression(c_);
      address->SetName(method->Name);
      address->Value = Variant(static_cast<long long>(LiveObjects::RefOf(method)));
      address->ObjectExpr = self;
      return address;
    }
    // A constructor gets no object, even when the name before the dot is one.
    TIdentObject* call = ParseCall(Scope, method, Inherited, method->IsConstructor ? nullptr : self);
    if (TNativeRead* read = nativeRead(c_, call, self, Inherited)) return read;
    if (auto* construct = dynamic_cast<TConstrCaller*>(call)) {
      // The class being built: the one named, or for an inherited call the
      // class of the constructor that makes it.
      construct->DataType = Inherited && Scope ? Scope->DataType : Type;
      // The declaring class can be an ancestor of the one being built. If TChild inherits its
      // constructor from TBase, TChild.Create has DataType TChild and DeclaringClass TBase.
      construct->DeclaringClass = declaring;
    }
    return call;
  }
  // Reported at the name.
  tokens_->Index = at;
  report(Scope, msgUnknownIdentifier, name.Text);
  // The name is stepped over again, so parsing goes on behind it with a placeholder as the result.
  next();
  return placeholder(Scope, ikVariable, false);
}

TIdentObject* TProgramParser::parseIndexedProperty(TVpCustomProc* Scope, TIdentObject* Object,
                                                   TClassIndexedProp* Prop) {
  // The node is returned even after an error, possibly with too few indices, so callers needn't
  // test for null.
  auto* node = memberNode<TIndexedPropCaller>(c_, Object, Prop->Name, Prop->DataType);
  node->Prop = Prop;
  node->ReadOnly = !Prop->Setter;
  if (code() != tcOpenBracket) {
    report(Scope, msgOpenBracketExpected);
    return node;
  }
  next();
  for (;;) {
    TIdentObject* index = ParseExpression(Scope);
    const std::size_t at = node->Indices.size();
    // Surplus indices have no declared type to compare with, but are still read so that the tokens
    // stay in step. With two index types, a third index skips this check and is caught by the
    // count below.
    if (at < Prop->IndexTypes.size() && !TypesCompatible(index->DataType, Prop->IndexTypes[at], tcAssign))
      report(Scope, msgIncompatibleTypes, TypeNameOf(index) + ", " + Prop->IndexTypes[at]->Name);
    node->Indices.push_back(index);
    if (code() != tcComma) break;
    next();
  }
  expect(Scope, tcCloseBracket, msgCloseBracketExpected);
  if (node->Indices.size() != Prop->IndexTypes.size()) report(Scope, msgOwnText, "Неверное количество индексов");
  return node;
}

// Applies an index written directly after an object. Visibility plays no part in this search,
// unlike in findClassMember.
TIdentObject* TProgramParser::parseDefaultIndex(TVpCustomProc* Scope, TIdentObject* Object) {
  // The first indexed property of the nearest class that registers one.
  for (TVpType* t = Object->DataType; t; t = t->Parent)
    for (TVpType* table : {t, t->AliasOf})
      if (table)
        for (TIdentObject* m : table->Members.Items())
          if (auto* prop = dynamic_cast<TClassIndexedProp*>(m)) return parseIndexedProperty(Scope, Object, prop);
  // Without an indexed property one token is skipped, which guarantees progress, and the object
  // itself is handed back.
  report(Scope, msgSyntaxError);
  next();
  return Object;
}

TIdentObject* TProgramParser::ParseRecordField(TIdentObject* Object, TVpCustomProc* Scope) {
  if (code() != tcIdentifier) {
    report(Scope, msgIdentifierExpected);
    return placeholder(Scope, ikVariable, false);
  }
  // Object must have a type here. A missing name and a member that is not a TClassPublicProp both
  // give nullptr and are reported alike.
  auto* field = dynamic_cast<TClassPublicProp*>(Object->DataType->FindMember(tok().Text));
  if (!field) {
    report(Scope, msgUnknownIdentifier, tok().Text);
    next();
    return placeholder(Scope, ikVariable, false);
  }
  next();
  auto* node = new TRecFieldObject(c_);
  // The name carries the record's own, so field X of R becomes "R.X".
  node->SetName(Object->Name + "." + field->Name);
  node->DataType = field->DataType;
  node->RecordExpr = Object;
  node->Field = field;
  node->ReadOnly = !field->Setter;
  return node;
}

TIdentObject* TProgramParser::ParseAutomationMember(TIdentObject* Object, TVpCustomProc* Scope) {
  if (code() != tcIdentifier) {
    report(Scope, msgIdentifierExpected);
    return placeholder(Scope, ikVariable, false);
  }
  // The member name is not looked up or checked here, and the result is typed as a dispatch value
  // whatever the member returns.
  auto* node = memberNode<TDispExpression>(c_, Object, tok().Text, c_->IDispatchType);
  next();
  // A name without parentheses and one with an empty pair give the same node, with no arguments.
  if (code() != tcOpenParen) return node;
  next();
  if (code() == tcCloseParen) {
    next();
    return node;
  }
  for (;;) {
    node->Args.push_back(ParseSimpleExpression(Scope));
    if (code() != tcComma) break;
    next();
  }
  expect(Scope, tcCloseParen, msgCloseParenExpected);
  return node;
}

// --- names without a dot ------------------------------------------------------

TIdentObject* TProgramParser::withMember(TVpCustomProc* Scope, bool AddressMode) {
  const TTokenRec& name = tok();
  // The objects are tried from the last added to the first, so the innermost `with` wins.
  for (auto w = withObjects_.rbegin(); w != withObjects_.rend(); ++w) {
    TIdentObject* object = *w;
    // Probing first keeps ParseMemberAccess from reporting an unknown name. When no object
    // matches, nullptr is returned with the token still unread, and the caller can try other
    // meanings.
    if (!hasMember(name.Text, object->DataType, Scope)) continue;
    if (object->DataType->BaseType == btRecord) return ParseRecordField(object, Scope);
    return ParseMemberAccess(object, object->DataType, AddressMode, false, Scope);
  }
  return nullptr;
}

// Unlike withMember this doesn't probe: once there is a Self, a name the class lacks is reported
// as unknown. The same happens for an inherited access in a class without a parent.
TIdentObject* TProgramParser::selfMember(TVpCustomProc* Scope, bool AddressMode, bool Inherited) {
  if (!Scope || !Scope->OwnerClass() || !Scope->Self) return nullptr;
  TVpType* cls = Inherited ? Scope->OwnerClass()->Parent : Scope->OwnerClass();
  return ParseMemberAccess(Scope->Self, cls, AddressMode, Inherited, Scope);
}
