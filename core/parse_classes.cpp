// The declaration parser's part for script classes and records: the type on
// top of its native ancestor, designed roots listed for the hosts, and the
// fields, properties and method headings of each visibility section.
#include "core/parser.h"
#include "core/value_objects.h"
#include "core/compiler.h"

namespace {

constexpr const char* kOnlyComponents = "В этом разделе класса могут быть объявлены только дочерние компоненты";

// The native classes whose script descendants the host builds from a design.
bool isDesignedRoot(TClass cls) {
  // A type without a native class is no designed root. The first two names are asked of the class
  // itself, while TCustomFrame is looked for along the whole parent chain, so its native
  // descendants count too.
  if (!cls) return false;
  if (cls->ClassNameIs("TForm") || cls->ClassNameIs("TDataModule")) return true;
  for (TClass c = cls; c; c = c->parent)
    if (c->ClassNameIs("TCustomFrame")) return true;
  return false;
}

// Two type objects with the same lowercase name count as one type; a missing type matches only
// another missing one.
bool sameType(const TVpType* a, const TVpType* b) { return a == b || (a && b && a->LowerName == b->LowerName); }

// Names a member, places it at its declaring token and enters it in its class.
void enterMember(TIdentObject* Member, const std::string& Name, const TTokenRec& At, TVpCustomProc* Scope,
                 TVpType* Class, std::int32_t Visibility) {
  // The member gets its name, owner and visibility before AddMember enters it in the class. At is
  // the name's own token for fields and properties, but the opening keyword for methods.
  Member->SetName(Name);
  Member->SetOwner(Scope);
  Member->DeclCol = At.Col;
  Member->DeclLine = At.Line;
  Member->SetOwnerClass(Class);
  Member->SetVisibility(Visibility);
  Class->AddMember(Member);
}

}  // namespace

// Starts on the class or record word and answers true once the closing end is consumed. Errors
// given to report let the parse go on; those given to fail end it.
bool TProgramParser::ParseClassType(TVpCustomProc* Scope, const std::string& AName) {
  const bool record = code() == tcRecord;
  next();
  // TObject is the ancestor when none is named, and for every record, which therefore takes its
  // native class and type information from there.
  TVpType* ancestor = c_->FindType("TObject", Scope);
  if (!record && code() == tcOpenParen) {
    next();
    if (code() == tcIdentifier) {
      ancestor = c_->FindType(tok().Text, Scope);
      if (ancestor->BaseType != btClass) report(Scope, msgClassTypeExpected);
      next();
    }
    expect(Scope, tcCloseParen, msgCloseParenExpected);
  }
  // The type is added before its body is read, because each member is entered in it and a method's
  // Self is declared with it.
  TVpType* cls = Scope->OwnTypes().AddType(AName, btClass, ancestor->TypeInfo, ancestor, ancestor->NativeClass);
  cls->IsScriptClass = true;
  cls->IsRecord = record;
  cls->UnitName = Scope->UnitName();
  if (!record && isDesignedRoot(cls->NativeClass)) {
    // A script form keeps the FormName of the script form it descends from: TBase = class(TForm)
    // gets "TBase", and TChild = class(TBase) gets "TBase" as well.
    cls->FormName = ancestor->IsScriptClass && !ancestor->FormName.empty() ? ancestor->FormName : cls->Name;
    c_->FormClasses.push_back(cls);
  }
  // Record members start public (3). Class members start in the default section (0), where fields
  // are child components, until a section word sets 1, 2 or 3.
  std::int32_t visibility = record ? 3 : 0;
  for (;;) {
    switch (code()) {
      case tcEnd: next(); return true;
      case tcPrivate:
        visibility = 1;
        next();
        continue;
      case tcProtected:
        visibility = 2;
        next();
        continue;
      case tcPublic:
        visibility = 3;
        next();
        continue;
      case tcIdentifier:
        if (!ParseFieldDeclaration(Scope, cls, visibility)) return false;
        break;
      case tcProperty:
        if (!ParseProperty(Scope, cls, visibility)) return false;
        break;
      case tcFunction:
      case tcProcedure:
      case tcMethod:
      case tcConstructor:
      case tcDestructor:
        if (!ParseMethodHeading(Scope, cls, visibility)) return false;
        break;
      case tcEOF: return fail(Scope, msgEndExpected);
      default: return fail(Scope, msgIdentifierExpected);
    }
    // Each member needs its semicolon, the last one before end too. Section words take none, so
    // their cases continue past this check.
    if (!expect(Scope, tcSemicolon, msgSemicolonExpected)) return false;
  }
}

// The names come before the type, so they are collected first, and make then builds a separate
// object for each: A, B: Integer gives two fields.
bool TProgramParser::ParseFieldDeclaration(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility) {
  std::vector<TTokenRec> names;
  const bool listed = parseNameList(
      Scope, names, [&](const TTokenRec& name) { return Class->Members.Find(name.Text, name.Hash) != nullptr; });
  if (!listed) return false;
  // What each name becomes; the type decides the object's class.
  std::function<TIdentObject*()> make;
  TVpType* type = nullptr;
  std::vector<std::string> bounds;
  // These bounds of a set field stand unless ParseSetRange changes them.
  std::int32_t low = 0, high = 255;
  TVpType* element = nullptr;
  if (code() == tcSet) {
    next();
    if (!ParseSetRange(Scope, low, high, element)) return false;
    type = c_->SetType;
    // The lambdas capture locals by reference, so make must not be kept beyond this call.
    make = [&] {
      auto* set = new TSetObject(c_);
      set->ElementType = element;
      set->Low = low;
      set->High = high;
      set->SetType(c_->SetType);
      return set;
    };
  } else if (code() == tcArray) {
    next();
    if (!ParseArrayBounds(Scope, bounds, element)) return false;
    type = c_->ArrayType;
    make = [&] {
      // Array fields hold Variant elements whatever their element type.
      auto* array = new TArrayObject(c_);
      initArray(array, bounds, element, true);
      return array;
    };
  } else if (code() == tcIdentifier) {
    type = c_->FindType(tok().Text, Scope);
    next();
    make = [&] {
      TIdentObject* field = c_->IdentClassForType(type);
      field->SetType(type);
      return field;
    };
  } else {
    return fail(Scope, msgTypeExpected);
  }
  for (const TTokenRec& n : names) {
    TIdentObject* field;
    if (Visibility == 0) {
      // The default section holds the child components of a designed class.
      field = new TIdentObject(c_);
      field->SetType(type);
      field->Kind = ikComponentField;
      // A type that is no class is reported, yet the member is still entered, as an ordinary
      // field, so parsing continues with the next name.
      if (type->BaseType != btClass) {
        field->Kind = ikField;
        report(Scope, msgOwnText, kOnlyComponents);
      }
    } else {
      field = make();
      // A field of a routine type gets the kind ikRoutine as well, so ParseProperty pairs that
      // kind with a cast to TVpCustomProc before it counts parameters.
      field->Kind = type->BaseType == btPointerProc ? ikRoutine : ikField;
    }
    enterMember(field, n.Text, n, Scope, Class, Visibility);
  }
  return true;
}

// Reads name, colon, type, then the read and write specifiers. One of the two is enough, but read
// must come first: after write, a read word is left over and fails the caller's semicolon check.
bool TProgramParser::ParseProperty(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility) {
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  if (Class->Members.Find(tok().Text, tok().Hash)) report(Scope, msgIdentifierRedeclared, tok().Text);
  auto* prop = new TScriptProp(c_);
  enterMember(prop, tok().Text, tok(), Scope, Class, Visibility);
  next();
  if (!expect(Scope, tcColon, msgColonExpected)) return false;
  if (code() != tcIdentifier) return fail(Scope, msgTypeExpected);
  prop->SetType(c_->FindType(tok().Text, Scope));
  next();
  // The words compare exactly as written.
  auto word = [&](const char* en, const char* ru) {
    return code() == tcIdentifier && (tok().Text == en || tok().Text == ru);
  };
  // The member a specifier names: nil, or one of the class's own members.
  auto specifier = [&](TIdentObject*& Spec) {
    next();
    // Spec stays null for nil, so the type checks are skipped and write nil leaves ReadOnly
    // untouched.
    if (code() == tcNil) {
      next();
      return true;
    }
    if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
    // The class is still being read, so a field or method of its own must be declared above the
    // property that names it.
    Spec = Class->Members.Find(tok().Text, tok().Hash);
    if (!Spec) return fail(Scope, msgUnknownIdentifier, tok().Text);
    Spec->Used = true;
    next();
    return true;
  };
  if (!word("read", "читать") && !word("write", "писать")) return fail(Scope, msgReadExpected);
  if (word("read", "читать")) {
    if (!specifier(prop->ReadSpec)) return false;
    if (auto* routine = dynamic_cast<TVpCustomProc*>(prop->ReadSpec); routine && prop->ReadSpec->Kind == ikRoutine) {
      if (routine->ParamCount() != 0) report(Scope, msgWrongParameterCount);
      if (!routine->IsFunction) report(Scope, msgOwnText, "Этот метод должен быть функцией");
    }
    if (prop->ReadSpec && !sameType(prop->DataType, prop->ReadSpec->DataType))
      report(Scope, msgIncompatibleTypes, TypeNameOf(prop) + ", " + TypeNameOf(prop->ReadSpec));
  }
  if (word("write", "писать")) {
    TIdentObject* writer = nullptr;
    if (!specifier(writer)) return false;
    if (writer) {
      if (auto* routine = dynamic_cast<TVpCustomProc*>(writer); routine && writer->Kind == ikRoutine) {
        // The count is checked first because Params(0) may be read only when there is a parameter.
        if (routine->ParamCount() != 1) report(Scope, msgWrongParameterCount);
        else if (!sameType(prop->DataType, routine->Params(0)->DataType)) report(Scope, msgWrongParameterType);
      } else if (writer->Kind == ikComponentField) {
        report(Scope, msgOwnText, "Этот объект не может быть здесь использован");
      } else if (!sameType(prop->DataType, writer->DataType)) {
        report(Scope, msgIncompatibleTypes, TypeNameOf(prop) + ", " + TypeNameOf(writer));
      }
      prop->WriteSpec = writer;
      prop->ReadOnly = false;
    }
  }
  return true;
}

bool TProgramParser::ParseMethodHeading(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility) {
  // The keyword is kept because its code tells a constructor from other methods and its position
  // becomes the method's.
  const TTokenRec keyword = tok();
  next();
  if (code() != tcIdentifier) return fail(Scope, msgIdentifierExpected);
  if (Class->Members.Find(tok().Text, tok().Hash)) report(Scope, msgIdentifierRedeclared, tok().Text);
  auto* method = new TZoProc(c_);
  enterMember(method, tok().Text, keyword, Scope, Class, Visibility);
  method->IsConstructor = keyword.Code == tcConstructor;
  // Self is added before the parameter list is parsed, so it precedes the declared parameters.
  method->Self = method->AddHiddenParameter("Self", Class);
  if (method->IsConstructor) {
    // A constructor answers the object it builds.
    method->Result = method->Self;
    method->SetType(Class);
  } else {
    // Variant is set before parseResultType runs, so it stands wherever that sets no other type.
    method->SetType(c_->VariantType);
  }
  next();
  return ParseParameterList(method) && parseResultType(Scope, method);
}
