// The code map: the declarations of one module (name, used modules, types,
// classes with fields, properties and methods, constants, variables, routines
// with parameters and body lines), read from its IDE tokens by a small
// recursive-descent reader. The reader stops at the first construct it does not
// know and keeps what it found before. Maps are built per request, never kept.
// Lines and columns count from 0, like the tokens'.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "studio/editor/memo_tokens.h"

class TZoCodeMap;
class TZoProcItem;

// Item kinds.
enum { zkVariable = 0, zkConstant = 2, zkField = 3, zkRoutine = 5, zkProperty = 10 };

class TZoObject {
 public:
  virtual ~TZoObject();

  // Sets Name, LowerName and Hash together.
  void SetName(const std::string& AName);
  // Name compared ignoring case, hash first.
  bool NameIs(std::string_view LowerOther, std::uint32_t OtherHash) const {
    return Hash == OtherHash && LowerName == LowerOther;
  }

  std::string Name, LowerName;
  std::uint32_t Hash = 0;
  std::string UnitName;
  int Col = 0, EndCol = 0, Line = 0;
  std::string TypeName;
  int Kind = zkVariable;
  std::string Value;
  std::vector<std::unique_ptr<TZoObject>> Children;
};

class TZoProcParam : public TZoObject {
 public:
  bool IsVar = false, IsConst = false, IsOut = false;
};

struct TCodePoint {
  int X = 0;
  int Y = 0;
};

class TZoObjectClass : public TZoObject {
 public:
  ~TZoObjectClass() override;

  TZoObject* FindMember(const std::string& AName) const;
  bool HasField(const std::string& AName) const;
  bool FindField(const std::string& AName, int& ACol, int& ALine) const;
  // Where the next designer field goes: the column and the line below the last
  // field of the default section, or two columns right of the class name.
  void FieldsEnd(TCodePoint& Point) const;
  // Where a new designer method's declaration goes (Point) and the line, counted
  // from 1, before which its body goes (BodyLine; 0 when the module gives none):
  // right below the last default-section handler's body, else before the
  // module's closing "end." or its "initialization"/"begin".
  void HandlerInsertPoint(TCodePoint& Point, int& BodyLine) const;

  std::vector<TZoObject*> Fields;  // default section, in order
  std::vector<std::unique_ptr<TZoProcItem>> Methods;
  std::vector<TZoProcItem*> DefaultMethods;
  TZoCodeMap* Owner = nullptr;
  std::string Ancestor = "TObject";
};

class TZoProcItem : public TZoObject {
 public:
  TZoProcItem() { Kind = zkRoutine; }
  ~TZoProcItem() override;

  TZoObjectClass* FindClass(const std::string& AName) const;
  TZoProcItem* FindMethod(const std::string& AClassName, const std::string& AMethodName) const;
  TZoObject* FindIdent(const std::string& AName) const;
  // The routine at a position; OnName tells that the position is on its name.
  // Also notes in LastBefore the routine passed over last.
  TZoProcItem* FindRoutineAt(int ACol, int ALine, bool& OnName);
  int ParamCount() const { return int(Params.size()); }
  TZoProcParam* Param(int Index) const { return Params.at(std::size_t(Index)); }
  void GetUsedUnits(std::vector<std::string>& List) const { List = UsedUnits; }

  std::vector<std::string> UsedUnits;
  std::vector<std::unique_ptr<TZoObjectClass>> Classes;
  std::vector<std::unique_ptr<TZoObject>> Types;
  std::vector<TZoProcParam*> Params;
  std::vector<std::unique_ptr<TZoProcItem>> Routines;
  TZoProcItem* Parent = nullptr;
  TZoObjectClass* OwnerClass = nullptr;
  bool IsFunction = false;
  int BodyLine = 0, BodyCol = 0, BodyEndLine = 0;
  std::string Keyword;
  int NameCol = 0, NameLine = 0;
  int HeaderCol = 0, HeaderLine = 0;
  TZoProcItem* LastBefore = nullptr;

 private:
  bool holdsLine(int line) const { return BodyEndLine > 0 && HeaderLine <= line && line <= BodyEndLine; }
  bool nameAt(int col, int line) const;
  TZoProcItem* nestedAt(int line);
};

class TZoCodeMap {
 public:
  // Reads the module; never fails (what was not read is missing).
  TZoProcItem* Build(TMemoTokens& Tokens);
  TZoProcItem* Root() const { return root_.get(); }

  // The line, counted from 1, before which new routine bodies go: below the
  // last "end" before the module's "end."; -1 when there is no such place.
  static int ImplementationInsertLine(TMemoTokens& Tokens);

 private:
  const TMemoToken& current() const { return tokens_->Current(); }
  int code() const { return current().Code; }
  bool take(int expectedCode);
  bool readBlock(TZoProcItem* item, int nesting);
  void readBody(TZoProcItem* item);
  bool readUses(TZoProcItem* item);
  bool readConsts(TZoProcItem* item);
  bool readTypes(TZoProcItem* item);
  bool readTypeDefinition(TZoProcItem* item, const TMemoToken& name);
  bool readClass(const TMemoToken& name);
  bool readClassField(TZoObjectClass* cls, bool defaultSection);
  bool readClassProperty(TZoObjectClass* cls);
  bool readClassMethod(TZoObjectClass* cls, bool defaultSection);
  // Names separated by "," and the ":" after them.
  bool readNameList(std::vector<TMemoToken>& names);
  bool readVars(TZoProcItem* item);
  bool readSetType(std::string& typeText);
  bool readArrayType(std::string& typeText);
  bool readParams(TZoProcItem* routine);
  bool skipParams();
  bool readResult(TZoProcItem* routine);
  bool readRoutine(TZoProcItem* item, int nesting);

  TMemoTokens* tokens_ = nullptr;
  std::unique_ptr<TZoProcItem> root_;
  bool inImplementation_ = false;
};

// Tokenizes a module text in a dialect and builds its map.
std::unique_ptr<TZoCodeMap> BuildCodeMap(const std::string& Text, const std::string& Language);
