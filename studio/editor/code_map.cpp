/*
 * Turns the tokens of one module into a tree of declarations and answers name and position
 * questions on that tree. Build puts the cursor on the first token, and readBlock hands each
 * section to the reader for its keyword; the readers share that cursor and leave it behind what
 * they have taken. A reader that returns false ends the whole reading, because its callers pass
 * the false on up to Build, while items already hung into the tree stay. A routine is entered at
 * its first heading and completed when the heading with the body comes.
 */
#include "studio/editor/code_map.h"

#include <utility>

#include "platform/rtl/ident_hash.h"
#include "platform/rtl/utf8.h"
#include "studio/editor/ide_keywords.h"

namespace {

// Deeper nesting of routines in routines stops the reading, so hostile text
// cannot exhaust the stack.
constexpr int kMaxRoutineNesting = 32;

// A name prepared once for many comparisons. Text must stay declared before Hash: members are
// initialised in declaration order, and the hash is taken from the lowercase text.
struct TLowerName {
  explicit TLowerName(std::string_view name) : Text(UTF8LowerCase(name)), Hash(NameHash(Text)) {}
  std::string Text;
  std::uint32_t Hash;
};

// For lists that only point at items owned elsewhere, such as Fields; the overload below serves
// the owning lists. Both return the first match, so of two items with equal names the earlier
// hides the later.
template <typename Item>
Item* findByName(const std::vector<Item*>& items, const TLowerName& name) {
  for (Item* item : items)
    if (item->NameIs(name.Text, name.Hash)) return item;
  return nullptr;
}

template <typename Item>
Item* findByName(const std::vector<std::unique_ptr<Item>>& items, const TLowerName& name) {
  for (const auto& item : items)
    if (item->NameIs(name.Text, name.Hash)) return item.get();
  return nullptr;
}

bool isRoutineKeyword(int code) {
  return code == icFunction || code == icProcedure || code == icMethod || code == icConstructor ||
         code == icDestructor;
}

// The caller must hand the raw pointer to an owner at once. The position is that of the token
// passed as "at", which need not be the name: methods pass their keyword, constants the token
// after "=", parameters their type.
template <typename Item>
Item* newItem(const std::string& name, const std::string& unitName, int kind, const TMemoToken& at) {
  auto* item = new Item;
  item->SetName(name);
  item->UnitName = unitName;
  item->Kind = kind;
  item->Col = at.Col;
  item->Line = at.Line;
  return item;
}

}  // namespace

TZoObject::~TZoObject() = default;
// Defined here because the header holds unique_ptrs to TZoProcItem at a place where that class is
// only declared, and deleting needs the complete type.
TZoObjectClass::~TZoObjectClass() = default;
TZoProcItem::~TZoProcItem() = default;

// Lowercases and hashes with the same two calls as TLowerName. Changing one side alone, or writing
// Name directly, would make NameIs miss.
void TZoObject::SetName(const std::string& AName) {
  Name = AName;
  LowerName = UTF8LowerCase(AName);
  Hash = NameHash(LowerName);
}

// Children holds the fields and properties of every section and is asked before the methods.
// Ancestors are not followed, so an inherited member gives null.
TZoObject* TZoObjectClass::FindMember(const std::string& AName) const {
  const TLowerName name(AName);
  if (TZoObject* child = findByName(Children, name)) return child;
  return findByName(Methods, name);
}

// Sees the default section only: names declared after private, protected or public do not get into
// Fields.
bool TZoObjectClass::HasField(const std::string& AName) const { return findByName(Fields, TLowerName(AName)); }

// Runs to the end of the list, so with duplicate names the last position is returned. ACol and
// ALine keep their old values when the answer is false.
bool TZoObjectClass::FindField(const std::string& AName, int& ACol, int& ALine) const {
  const TLowerName name(AName);
  bool found = false;
  for (const TZoObject* field : Fields) {
    if (!field->NameIs(name.Text, name.Hash)) continue;
    ACol = field->Col;
    ALine = field->Line;
    found = true;
  }
  return found;
}

void TZoObjectClass::FieldsEnd(TCodePoint& Point) const {
  Point = {Col + 2, Line + 1};
  for (const TZoObject* field : Fields) Point = {field->Col, field->Line + 1};
}

void TZoObjectClass::HandlerInsertPoint(TCodePoint& Point, int& BodyLine) const {
  // A module whose body is missing stopped at its closing "end": the first
  // handler goes right before that line, not one line above it, where it could
  // land inside the routine that ends there.
  const TZoProcItem* root = Owner->Root();
  // BodyLine set with BodyEndLine 0 is what readBlock leaves for a module closed by a plain "end".
  // That line counts from 0 and needs the 1; after "begin" or "initialization" readBody has
  // already added it.
  BodyLine = root->BodyEndLine == 0 && root->BodyLine > 0 ? root->BodyLine + 1 : root->BodyLine;
  if (DefaultMethods.empty()) return FieldsEnd(Point);
  for (const TZoProcItem* method : DefaultMethods) {
    Point = {method->Col, method->Line + 1};
    if (method->BodyEndLine > 0) BodyLine = method->BodyEndLine + 2;
  }
}

TZoObjectClass* TZoProcItem::FindClass(const std::string& AName) const {
  return findByName(Classes, TLowerName(AName));
}

TZoProcItem* TZoProcItem::FindMethod(const std::string& AClassName, const std::string& AMethodName) const {
  const TZoObjectClass* cls = FindClass(AClassName);
  return cls ? findByName(cls->Methods, TLowerName(AMethodName)) : nullptr;
}

// Constants, variables, enumeration values and parameters are in Children and come before
// routines. Types and classes are not searched, which is why FindDeclaration asks FindClass as
// well.
TZoObject* TZoProcItem::FindIdent(const std::string& AName) const {
  const TLowerName name(AName);
  if (TZoObject* child = findByName(Children, name)) return child;
  return findByName(Routines, name);
}

// The column right behind the name still counts, so a caret at the end of the word hits: a name of
// 6 characters at NameCol 10 covers 10 to 16. The length is in characters, not bytes.
bool TZoProcItem::nameAt(int col, int line) const {
  return NameLine == line && NameCol <= col && col <= NameCol + int(UTF8Length(Name));
}

TZoProcItem* TZoProcItem::nestedAt(int line) {
  for (const auto& routine : Routines)
    if (routine->holdsLine(line)) return routine.get();
  return nullptr;
}

TZoProcItem* TZoProcItem::FindRoutineAt(int ACol, int ALine, bool& OnName) {
  OnName = false;
  LastBefore = nullptr;
  TZoProcItem* taken = nullptr;
  for (const auto& routine : Routines) {
    if (routine->holdsLine(ALine)) return routine.get();
    if (routine->nameAt(ACol, ALine)) {
      OnName = true;
      taken = routine.get();
      break;
    }
    if (routine->NameLine != ALine || routine->NameCol > ACol) LastBefore = routine.get();
  }
  if (!taken) {
    // Without this reset the first method of the first class would report a free routine as its
    // predecessor, and CompleteClassMethod would place the new body behind that routine.
    LastBefore = nullptr;
    for (const auto& cls : Classes) {
      for (const auto& method : cls->Methods) {
        if (method->holdsLine(ALine) || method->nameAt(ACol, ALine)) {
          // False on the lines from the implementation's heading to the end of its body, so
          // callers can tell the declaration in the class from the implementation.
          OnName = !method->holdsLine(ALine);
          taken = method.get();
          break;
        }
        LastBefore = method.get();
      }
      if (taken) break;
    }
  }
  if (!taken) return nullptr;
  // Only routines directly inside the method are asked; a line in a deeper one is answered with
  // the first-level routine around it.
  if (TZoProcItem* nested = taken->nestedAt(ALine)) return nested;
  return taken;
}

// A new root replaces the old tree, so pointers taken from an earlier Build die here. The result
// of readBlock is not looked at, and text without a proper heading gives an empty root, not null.
TZoProcItem* TZoCodeMap::Build(TMemoTokens& Tokens) {
  tokens_ = &Tokens;
  root_ = std::make_unique<TZoProcItem>();
  inImplementation_ = false;
  Tokens.First();
  if (code() == icProgram || code() == icUnit) {
    tokens_->Next();
    if (code() == icIdentifier) {
      root_->SetName(current().Text);
      root_->UnitName = root_->Name;
      root_->Keyword = "programma";
      tokens_->Next();
      if (take(icSemicolon)) readBlock(root_.get(), 0);
    }
  }
  return root_.get();
}

// Line + 2 is the line below the token, counted from 1. The method moves the cursor of Tokens, so
// it must not run in the middle of a Build. It can also return 0, when "end." comes before any
// other "end" or "implementation"; callers test for <= 0.
int TZoCodeMap::ImplementationInsertLine(TMemoTokens& Tokens) {
  int answer = 0;
  for (Tokens.First(); Tokens.Current().Code != icEndOfText; Tokens.Next()) {
    const TMemoToken& token = Tokens.Current();
    if (token.Code == icImplementation) {
      answer = token.Line + 2;
    } else if (token.Code == icEnd) {
      if (Tokens.PeekNext().Code == icDot) return answer;
      answer = token.Line + 2;
    } else if (token.Code == icInitialization) {
      return token.Line + 1 < answer ? -1 : answer;
    }
  }
  return -1;
}

bool TZoCodeMap::take(int expectedCode) {
  if (code() != expectedCode) return false;
  tokens_->Next();
  return true;
}

// Sections may come in any order and number. True means that the body or the closing "end" has
// been taken; the ";" or "." behind it is left to the caller.
bool TZoCodeMap::readBlock(TZoProcItem* item, int nesting) {
  for (;;) {
    const int c = code();
    if (c == icConst) {
      if (!readConsts(item)) return false;
    } else if (c == icType) {
      if (!readTypes(item)) return false;
    } else if (c == icVar) {
      if (!readVars(item)) return false;
    } else if (c == icUses) {
      if (!readUses(item)) return false;
    } else if (isRoutineKeyword(c)) {
      if (!readRoutine(item, nesting)) return false;
    } else if (c == icInterface) {
      tokens_->Next();
    } else if (c == icImplementation) {
      tokens_->Next();
      inImplementation_ = true;
    } else {
      break;
    }
  }
  if (code() == icBegin || code() == icInitialization) {
    readBody(item);
    return true;
  }
  if (code() != icEnd) return false;
  // BodyEndLine stays 0 here, so holdsLine does not match such an item and HandlerInsertPoint can
  // recognise the case.
  item->BodyLine = current().Line;
  item->BodyCol = 2;
  tokens_->Next();
  return true;
}

void TZoCodeMap::readBody(TZoProcItem* item) {
  item->BodyLine = current().Line + 1;
  item->BodyCol = current().Col + 2;
  // Nested blocks are not counted here: the first token that carries ClosesBlock ends the body.
  // BodyEndLine then is the line of the token behind it, normally the ";".
  do tokens_->Next();
  while (!current().ClosesBlock && code() != icEndOfText);
  tokens_->Next();
  item->BodyEndLine = current().Line;
}

bool TZoCodeMap::readUses(TZoProcItem* item) {
  do {
    tokens_->Next();
    if (code() != icIdentifier) return false;
    item->UsedUnits.push_back(current().Text);
    tokens_->Next();
  } while (code() == icComma);
  // The ";" is optional: without it the names stay and readBlock goes on with the token at hand.
  take(icSemicolon);
  return true;
}

bool TZoCodeMap::readConsts(TZoProcItem* item) {
  tokens_->Next();
  while (code() == icIdentifier) {
    const std::string name = current().Text;
    tokens_->Next();
    if (!take(icEquals)) return false;
    item->Children.emplace_back(newItem<TZoObject>(name, root_->Name, zkConstant, current()));
    while (code() != icSemicolon && code() != icEndOfText) tokens_->Next();
    if (!take(icSemicolon)) return false;
  }
  return true;
}

bool TZoCodeMap::readTypes(TZoProcItem* item) {
  tokens_->Next();
  while (code() == icIdentifier) {
    const TMemoToken name = current();
    tokens_->Next();
    if (!take(icEquals) || !readTypeDefinition(item, name) || !take(icSemicolon)) return false;
  }
  return true;
}

bool TZoCodeMap::readTypeDefinition(TZoProcItem* item, const TMemoToken& name) {
  const int c = code();
  if (c == icClass) return readClass(name);
  std::unique_ptr<TZoObject> type(newItem<TZoObject>(name.Text, root_->Name, zkVariable, name));
  if (c == icIdentifier) {
    type->TypeName = current().Text;
    tokens_->Next();
  } else if (c == icOpenParen) {
    type->TypeName = name.Text;
    int ordinal = 0;
    // The values go into the surrounding block, not into the type, because they are used as plain
    // names: (Red, Green) enters Red with Value "0" and Green with "1". They stay even if the ")"
    // is not found.
    do {
      tokens_->Next();
      if (code() != icIdentifier) return false;
      auto* value = newItem<TZoObject>(current().Text, root_->Name, zkVariable, current());
      value->Value = std::to_string(ordinal++);
      value->TypeName = name.Text;
      item->Children.emplace_back(value);
      tokens_->Next();
    } while (code() == icComma);
    if (!take(icCloseParen)) return false;
  } else if (c == icFunction || c == icProcedure || c == icMethod) {
    std::unique_ptr<TZoProcItem> routine(newItem<TZoProcItem>(current().Text, root_->Name, zkRoutine, current()));
    routine->Keyword = current().Text;
    tokens_->Next();
    if (!readParams(routine.get()) || !readResult(routine.get())) return false;
    type->Children.push_back(std::move(routine));
  } else if (c == icSet) {
    tokens_->Next();
    if (!take(icOf)) return false;
    if (code() == icIdentifier) {
      type->TypeName = current().Text;
      tokens_->Next();
    } else {
      if (code() != icNumber) return false;
      const std::string low = current().Text;
      tokens_->Next();
      if (!take(icDotDot) || code() != icNumber) return false;
      type->TypeName = low + ".." + current().Text;
      tokens_->Next();
    }
  } else {
    // Any other definition, an array for one, ends the reading of the module at this point.
    return false;
  }
  item->Types.push_back(std::move(type));
  return true;
}

bool TZoCodeMap::readClass(const TMemoToken& name) {
  tokens_->Next();
  std::unique_ptr<TZoObjectClass> owned(newItem<TZoObjectClass>(name.Text, root_->Name, zkVariable, name));
  owned->TypeName = name.Text;
  // HandlerInsertPoint reaches the root through this pointer, so the map must keep its address as
  // long as the class is in use.
  owned->Owner = this;
  if (take(icOpenParen)) {
    if (code() == icIdentifier) {
      owned->Ancestor = current().Text;
      tokens_->Next();
    }
    if (!take(icCloseParen)) return false;
  }
  TZoObjectClass* cls = owned.get();
  // Entered before its members are read, so a class that breaks off half way is still found with
  // what was read. Classes go to the root even when declared inside a routine.
  root_->Classes.push_back(std::move(owned));
  bool defaultSection = true;
  for (;;) {
    const int c = code();
    if (c == icEnd) {
      tokens_->Next();
      return true;
    }
    if (c == icPrivate || c == icProtected || c == icPublic) {
      defaultSection = false;
      tokens_->Next();
    } else if (c == icIdentifier) {
      if (!readClassField(cls, defaultSection)) return false;
    } else if (c == icProperty) {
      if (!readClassProperty(cls)) return false;
    } else if (isRoutineKeyword(c)) {
      if (!readClassMethod(cls, defaultSection)) return false;
    } else {
      return false;
    }
  }
}

bool TZoCodeMap::readClassField(TZoObjectClass* cls, bool defaultSection) {
  std::vector<TMemoToken> names;
  if (!readNameList(names)) return false;
  std::string typeText;
  if (code() == icIdentifier) {
    typeText = current().Text;
    tokens_->Next();
  } else if (code() != icArray || !readArrayType(typeText)) {
    return false;
  }
  // Nothing of the declaration is entered until its ";" has been seen.
  if (!take(icSemicolon)) return false;
  // Every name of one declaration carries the position of the last one.
  for (const TMemoToken& name : names) {
    auto* field = newItem<TZoObject>(name.Text, root_->Name, zkField, names.back());
    field->TypeName = typeText;
    cls->Children.emplace_back(field);
    if (defaultSection) cls->Fields.push_back(field);
  }
  return true;
}

bool TZoCodeMap::readClassProperty(TZoObjectClass* cls) {
  tokens_->Next();
  if (code() != icIdentifier) return false;
  std::unique_ptr<TZoObject> property(newItem<TZoObject>(current().Text, root_->Name, zkProperty, current()));
  tokens_->Next();
  if (!take(icColon) || code() != icIdentifier) return false;
  property->TypeName = current().Text;
  tokens_->Next();
  bool hasAccessor = false;
  while (code() == icRead || code() == icWrite) {
    tokens_->Next();
    if (code() != icIdentifier && code() != icNil) return false;
    tokens_->Next();
    hasAccessor = true;
  }
  if (!hasAccessor || !take(icSemicolon)) return false;
  cls->Children.push_back(std::move(property));
  return true;
}

bool TZoCodeMap::readClassMethod(TZoObjectClass* cls, bool defaultSection) {
  const TMemoToken keyword = current();
  tokens_->Next();
  if (code() != icIdentifier) return false;
  // Col and Line come from the keyword, so that HandlerInsertPoint lines up a new declaration with
  // it; the name's own position goes to NameCol and NameLine.
  std::unique_ptr<TZoProcItem> method(newItem<TZoProcItem>(current().Text, root_->Name, zkRoutine, keyword));
  method->Keyword = keyword.Text;
  method->NameCol = current().Col;
  method->NameLine = current().Line;
  method->OwnerClass = cls;
  method->Parent = root_.get();
  // With "Self" as a child typed as the class, FindIdent and the chain walk in FindDeclaration
  // resolve "Self.Name" without a special case.
  auto* self = newItem<TZoObject>("Self", root_->Name, zkField, current());
  self->TypeName = cls->Name;
  method->Children.emplace_back(self);
  TZoProcItem* item = method.get();
  cls->Methods.push_back(std::move(method));
  if (defaultSection) cls->DefaultMethods.push_back(item);
  tokens_->Next();
  return readParams(item) && readResult(item) && take(icSemicolon);
}

bool TZoCodeMap::readNameList(std::vector<TMemoToken>& names) {
  do {
    if (code() != icIdentifier) return false;
    names.push_back(current());
    tokens_->Next();
  } while (take(icComma));
  return take(icColon);
}

bool TZoCodeMap::readVars(TZoProcItem* item) {
  tokens_->Next();
  while (code() == icIdentifier) {
    std::vector<TMemoToken> names;
    if (!readNameList(names)) return false;
    std::string typeText;
    if (code() == icIdentifier) {
      typeText = current().Text;
      tokens_->Next();
      if (code() == icEquals)
        while (code() != icSemicolon && code() != icEndOfText) tokens_->Next();
    } else if (code() == icArray) {
      if (!readArrayType(typeText)) return false;
    } else if (code() != icSet || !readSetType(typeText)) {
      return false;
    }
    if (!take(icSemicolon)) return false;
    for (const TMemoToken& name : names) {
      auto* variable = newItem<TZoObject>(name.Text, root_->Name, zkVariable, name);
      variable->TypeName = typeText;
      item->Children.emplace_back(variable);
    }
  }
  return true;
}

bool TZoCodeMap::readSetType(std::string& typeText) {
  tokens_->Next();
  if (!take(icOf)) return false;
  std::string low = "0", high = "255", base;
  if (code() == icIdentifier) {
    base = current().Text;
    tokens_->Next();
  } else {
    if (code() != icNumber) return false;
    low = current().Text;
    tokens_->Next();
    if (!take(icDotDot) || code() != icNumber) return false;
    high = current().Text;
    tokens_->Next();
  }
  // "set of TDay" gives "set 0..255 of TDay"; "set of 1..5" gives "set 1..5 of " with nothing
  // behind it, as base stays empty.
  typeText = "set " + low + ".." + high + " of " + base;
  return true;
}

bool TZoCodeMap::readArrayType(std::string& typeText) {
  tokens_->Next();
  typeText = "array";
  // Each round takes one bracket pair and the inner loop its ranges: "array [1..3, 0..7] of Byte"
  // becomes "array [1..3,0..7] of Byte". Without brackets the loop is skipped, which covers "array
  // of Byte". Bounds must be numbers.
  while (take(icOpenBracket)) {
    typeText += " [";
    for (;;) {
      if (code() != icNumber) return false;
      typeText += current().Text + "..";
      tokens_->Next();
      if (!take(icDotDot) || code() != icNumber) return false;
      typeText += current().Text;
      tokens_->Next();
      if (!take(icComma)) break;
      typeText += ",";
    }
    if (!take(icCloseBracket)) return false;
    typeText += "]";
  }
  if (!take(icOf) || (code() != icIdentifier && code() != icConst)) return false;
  typeText += " of " + current().Text;
  tokens_->Next();
  return true;
}

bool TZoCodeMap::readParams(TZoProcItem* routine) {
  if (!take(icOpenParen)) return true;
  if (take(icCloseParen)) return true;
  for (;;) {
    const int flag = code() == icVar || code() == icOut || code() == icConst ? code() : 0;
    if (flag != 0) tokens_->Next();
    std::vector<TMemoToken> names;
    if (!readNameList(names) || code() != icIdentifier) return false;
    const TMemoToken type = current();
    tokens_->Next();
    // Every name of a group carries the position of the group's type.
    for (const TMemoToken& name : names) {
      auto* param = newItem<TZoProcParam>(name.Text, root_->Name, zkVariable, type);
      param->EndCol = type.EndCol;
      param->TypeName = type.Text;
      param->IsVar = flag == icVar;
      param->IsConst = flag == icConst;
      param->IsOut = flag == icOut;
      // Children owns the parameter and makes it visible to FindIdent; Params only points to it
      // and keeps the order for Param.
      routine->Children.emplace_back(param);
      routine->Params.push_back(param);
    }
    if (code() == icEquals)
      while (code() != icCloseParen && code() != icSemicolon && code() != icEndOfText) tokens_->Next();
    if (take(icCloseParen)) return true;
    if (!take(icSemicolon)) return false;
  }
}

bool TZoCodeMap::skipParams() {
  if (!take(icOpenParen)) return true;
  // The step after each test moves on, so when depth falls to 0 the cursor already stands behind
  // the matching ")".
  for (int depth = 1; depth > 0; tokens_->Next()) {
    if (code() == icEndOfText) return false;
    if (code() == icOpenParen) ++depth;
    if (code() == icCloseParen) --depth;
  }
  return true;
}

bool TZoCodeMap::readResult(TZoProcItem* routine) {
  if (!take(icColon)) return true;
  if (code() != icIdentifier) return false;
  auto* result = newItem<TZoObject>("Result", root_->Name, zkVariable, current());
  result->TypeName = current().Text;
  routine->Children.emplace_back(result);
  routine->IsFunction = true;
  routine->TypeName = current().Text;
  tokens_->Next();
  return true;
}

bool TZoCodeMap::readRoutine(TZoProcItem* item, int nesting) {
  if (nesting >= kMaxRoutineNesting) return false;
  const TMemoToken keyword = current();
  tokens_->Next();
  if (code() != icIdentifier) return false;
  const TMemoToken name = current();
  tokens_->Next();
  TZoProcItem* routine = nullptr;
  if (take(icDot)) {
    if (code() != icIdentifier) return false;
    // A heading with a class name must belong to a method declared before; otherwise the reading
    // stops here.
    routine = root_->FindMethod(name.Text, current().Text);
    tokens_->Next();
    if (!routine || !skipParams()) return false;
  } else if (TZoObject* known = item->FindIdent(name.Text); known && known->Kind == zkRoutine) {
    routine = dynamic_cast<TZoProcItem*>(known);
    if (!routine || !skipParams()) return false;
  }
  // The name alone decides whether a heading belongs to a known routine. Parameters are not
  // compared, so a second heading with the same name goes to the first routine.
  if (routine) {
    // A routine seen before keeps what its first heading said.
    if (take(icColon) && !take(icIdentifier)) return false;
  } else {
    std::unique_ptr<TZoProcItem> created(newItem<TZoProcItem>(name.Text, root_->Name, zkRoutine, keyword));
    created->Parent = item;
    // A routine nested in a method takes over the method's class, so members are found from inside
    // it too.
    created->OwnerClass = item->OwnerClass;
    created->Keyword = keyword.Text;
    created->NameCol = name.Col;
    created->NameLine = name.Line;
    routine = created.get();
    item->Routines.push_back(std::move(created));
    if (!readParams(routine) || !readResult(routine)) return false;
  }
  if (!take(icSemicolon)) return false;
  // Before "implementation" a heading is complete without a body.
  if (!inImplementation_) return true;
  if (take(icForward)) return take(icSemicolon);
  // Set only for the heading that has the body, as a forward heading has returned above. Together
  // with BodyEndLine it forms the range that holdsLine tests.
  routine->HeaderCol = keyword.Col;
  routine->HeaderLine = keyword.Line;
  return readBlock(routine, nesting + 1) && take(icSemicolon);
}

std::unique_ptr<TZoCodeMap> BuildCodeMap(const std::string& Text, const std::string& Language) {
  TZoMemoParser parser;
  parser.Init(Text, Language);
  // The tokens die on return while the map still points at them. Items hold their own strings, so
  // the tree stays valid, but the readers may run again only through Build, which sets the pointer
  // anew.
  TMemoTokens tokens;
  parser.Tokenize(tokens);
  auto map = std::make_unique<TZoCodeMap>();
  map->Build(tokens);
  return map;
}
