// The parser: recursive descent over the current token list, turning the
// program text and the units it uses into the compiler's tables and
// instruction trees, and reporting each problem as a compiler message. It
// holds what only parsing needs (the with objects in sight, the loop depth,
// the calls built); the tables and the token list it works on are the
// compiler's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/routines.h"
#include "core/value_objects.h"
#include "core/type_descriptors.h"
#include "core/compiler_messages.h"
#include "core/scanner.h"

class TVpCompiler;
struct TNativeShape;

// What a statement list is the body of: it decides which terminators end it.
enum TListKind { lkBlock, lkThen, lkRepeat, lkTry };

class TProgramParser {
 public:
  explicit TProgramParser(TVpCompiler& Compiler);
  TProgramParser(const TProgramParser&) = delete;
  TProgramParser& operator=(const TProgramParser&) = delete;

  // Forgets the parse state of the last compilation.
  void Reset();

  // A native routine or method from its declaration text; nullptr (after a
  // report) when the text is not one.
  TExternalMethod* ParseNativeDeclaration(const std::string& MethodDecl, TCallNativeMethod CallProc);
  // The parameter list at the current token into Routine's parameters.
  bool ParseParameterList(TVpCustomProc* Routine);

  // --- program, blocks and declarations --------------------------------
  // Every parse operation starts on the first token of its construct and
  // leaves the cursor on the first token after it; false means a failure that
  // ends the enclosing construct (its message is already reported).
  void ParseProgram();
  bool ParseBlock(TVpCustomProc* Scope);
  bool ParseConstSection(TVpCustomProc* Scope);
  bool ParseTypeSection(TVpCustomProc* Scope);
  bool ParseVarSection(TVpCustomProc* Scope);
  bool ParseRoutine(TVpCustomProc* Scope);
  // After `array`: the bounds as texts (two per dimension) and the element type.
  bool ParseArrayBounds(TVpCustomProc* Scope, std::vector<std::string>& Bounds, TVpType*& ElementType);
  // After `set` in variable and field declarations.
  bool ParseSetRange(TVpCustomProc* Scope, std::int32_t& Low, std::int32_t& High, TVpType*& ElementType);
  bool SkipParameterList(TVpCustomProc* Routine);
  // Script classes and records: the definition from `record` or `class` to
  // `end`, and one member of it in the current visibility section (0 the
  // default section of child components, 1 private, 2 protected, 3 public).
  bool ParseClassType(TVpCustomProc* Scope, const std::string& AName);
  bool ParseFieldDeclaration(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility);
  bool ParseProperty(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility);
  bool ParseMethodHeading(TVpCustomProc* Scope, TVpType* Class, std::int32_t Visibility);
  void ReportDeclarationHints();
  // Units: `uses` loads each named unit's interface (fetched through
  // OnGetUnitSource once per compilation); the implementations follow.
  bool ParseUses(TVpCustomProc* Scope);
  bool LoadUnit(TVpCustomProc* Scope);
  bool ParseUnitInterface(TUnitProc* Unit);
  bool CompileUsedUnits(TVpCustomProc* Scope);
  bool CompileUnitImplementation(TUnitProc* Unit);

  // --- statements ------------------------------------------------------
  bool ParseStatementList(TVpCustomProc* Scope, TVpCode* List, TListKind Kind);
  bool ParseStatement(TVpCustomProc* Scope, TVpCode* List);
  bool ParseAssignmentOrCall(TVpCustomProc* Scope, TVpCode* List);
  bool ParseIf(TVpCustomProc* Scope, TVpCode* List);
  bool ParseCase(TVpCustomProc* Scope, TVpCode* List);
  bool ParseWhile(TVpCustomProc* Scope, TVpCode* List);
  bool ParseFor(TVpCustomProc* Scope, TVpCode* List);
  bool ParseRepeat(TVpCustomProc* Scope, TVpCode* List);
  bool ParseBreak(TVpCustomProc* Scope, TVpCode* List);
  bool ParseContinue(TVpCustomProc* Scope, TVpCode* List);
  bool ParseExit(TVpCustomProc* Scope, TVpCode* List);
  bool ParseWith(TVpCustomProc* Scope, TVpCode* List);
  bool ParseTry(TVpCustomProc* Scope, TVpCode* List);

  // --- expressions -----------------------------------------------------
  // Each returns a node, also after an error (then typed Variant), so parsing
  // goes on.
  TIdentObject* ParseExpression(TVpCustomProc* Scope, bool AddressMode = false);
  TIdentObject* ParseSimpleExpression(TVpCustomProc* Scope, bool AddressMode = false);
  TIdentObject* ParseTerm(TVpCustomProc* Scope, bool AddressMode = false);
  TIdentObject* ParseFactor(TVpCustomProc* Scope, bool AddressMode = false);
  TIdentObject* ParseSetConstructor(TVpCustomProc* Scope);
  TIdentObject* ParseCall(TVpCustomProc* Scope, TVpCustomProc* Routine, bool Inherited, TIdentObject* SelfObject);
  TIdentObject* ParseIndex(TVpCustomProc* Scope, TIdentObject* Target);
  TIdentObject* ParseTypeReference(TVpCustomProc* Scope, TVpType* AType, bool Required);
  TIdentObject* ParseArrayValue(TVpCustomProc* Scope);
  // Members, with the cursor on the name after the ".": on an object or type
  // of class Type (Inherited: a call that skips dispatch by name), a native
  // record's field, a dispatch value's late-bound member.
  TIdentObject* ParseMemberAccess(TIdentObject* Object, TVpType* Type, bool AddressMode, bool Inherited,
                                  TVpCustomProc* Scope);
  TIdentObject* ParseRecordField(TIdentObject* Object, TVpCustomProc* Scope);
  TIdentObject* ParseAutomationMember(TIdentObject* Object, TVpCustomProc* Scope);
  // The member (non-routine) or method of that name visible from Scope in Type
  // or its ancestors: private members from the class's own methods, protected
  // ones also from its ancestors' methods.
  TIdentObject* FindMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope);
  TVpCustomProc* FindMethod(std::string_view Name, TVpType* Type, TVpCustomProc* Scope);
  // Whether Node stands for a class itself (TStringList in TStringList.Create).
  static bool IsTypeReference(const TIdentObject* Node);
  // A constant expression evaluated while parsing (constant values, initial
  // values, default parameter values); nullptr after a reported error.
  TIdentObject* ParseConstantValue(TVpCustomProc* Scope);
  // The operator table of the language: may a value of RightType meet one of
  // LeftType with Operator (a token code; tcAssign for storing and passing)?
  bool TypesCompatible(TVpType* LeftType, TVpType* RightType, std::int32_t Operator);
  // The type of Left Operator Right, or nullptr when the operator does not apply.
  TVpType* OperatorResultType(TVpType* LeftType, std::int32_t Operator, TVpType* RightType);

 private:
  TVpCompiler* c_;
  // The compiler's current token list (nested texts swap it).
  TTokensList*& tokens_;
  // Every with object visible where parsing is, searched from the back.
  std::vector<TIdentObject*> withObjects_;
  // Loops around the statement being parsed in the current routine.
  std::int32_t loopDepth_ = 0;
  // Calls of script routines built so far: a constant expression must build
  // none, since compiling never runs script code.
  std::int32_t scriptCallsBuilt_ = 0;
  // The literals of numbers, truth values and nil made while compiling, one
  // per spelling and type: nothing changes such a literal once it is made (a
  // constant declared with one gets a copy), and a program spells a few
  // values many times.
  // They are found by their type and spelling (the literal's DataType and Name).
  struct TLiteralKey {
    const TVpType* Type;
    std::string_view Text;
  };
  static TLiteralKey keyOf(const TIdentObject* Literal) { return {Literal->DataType, Literal->Name}; }
  static TLiteralKey keyOf(const TLiteralKey& Key) { return Key; }
  struct TLiteralHash {
    using is_transparent = void;
    template <class T>
    std::size_t operator()(const T& Literal) const {
      const TLiteralKey key = keyOf(Literal);
      return std::hash<std::string_view>()(key.Text) ^ std::hash<const TVpType*>()(key.Type);
    }
  };
  struct TLiteralEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& Left, const B& Right) const {
      const TLiteralKey l = keyOf(Left), r = keyOf(Right);
      return l.Type == r.Type && l.Text == r.Text;
    }
  };
  std::unordered_set<TIdentObject*, TLiteralHash, TLiteralEqual> sharedLiterals_;

  // The names of one parameter group or variable declaration: a list kept
  // between declarations, so that reading one allocates nothing; a
  // declaration read while another is (none does today) gets one of its own.
  class TNameScratch {
   public:
    explicit TNameScratch(std::vector<TTokenRec>& Kept) : kept_(Kept), names_(std::move(Kept)) { names_.clear(); }
    ~TNameScratch() { kept_ = std::move(names_); }
    TNameScratch(const TNameScratch&) = delete;
    TNameScratch& operator=(const TNameScratch&) = delete;
    std::vector<TTokenRec>& operator*() { return names_; }

   private:
    std::vector<TTokenRec>& kept_;
    std::vector<TTokenRec> names_;
  };
  std::vector<TTokenRec> keptNames_;
  // The literal of that spelling and type, made on its first use.
  TIdentObject* sharedLiteral(const std::string& AName, const Variant& AValue, TVpType* AType);
  bool isSharedLiteral(TIdentObject* Ident) const;

  const TTokenRec& tok() const { return tokens_->Current(); }
  std::int32_t code() const { return tokens_->Current().Code; }
  void next() { tokens_->Next(); }
  static std::string unitOf(TVpCustomProc* Scope);
  // Message Code at the current token, in Scope's unit or the unit named.
  void report(TVpCustomProc* Scope, TVpMessageCode Code, const std::string& Argument = {});
  void reportInUnit(const std::string& UnitText, TVpMessageCode Code, const std::string& Argument = {});
  // The same, answering false: the construct being parsed ends there.
  bool fail(TVpCustomProc* Scope, TVpMessageCode Code, const std::string& Argument = {});
  bool failInUnit(const std::string& UnitText, TVpMessageCode Code, const std::string& Argument = {});
  // A token that must come next: stepped over (true), or reported as Code
  // (false; where the parse goes on, the caller ignores the answer).
  bool expect(TVpCustomProc* Scope, std::int32_t Token, TVpMessageCode Code);
  // Whether the current token is the "=" of a declaration: the assignment
  // token, and in "PASCAL" also "=".
  bool atDeclarationEquals() const;
  bool parseSections(TVpCustomProc* Scope);
  // Between two declarations or statements of the main program: the tokens
  // before the current one are freed, since nothing goes back to them. A
  // unit's are kept, for its implementation is read after its interface.
  void releasePassedTokens(TVpCustomProc* Scope);
  bool parseUnitImplementation(TUnitProc* Unit);
  void parseAliasType(TVpCustomProc* Scope, const std::string& AName);
  bool parseEnumerationType(TVpCustomProc* Scope, const std::string& AName);
  void parseSetType(TVpCustomProc* Scope, const std::string& AName);
  bool parseProceduralType(TVpCustomProc* Scope, const std::string& AName);
  // ":" and a type name after a parameter list make Routine a function.
  bool parseResultType(TVpCustomProc* Scope, TVpCustomProc* Routine);
  // Checks a routine address given to a procedural variable against its prototype.
  void checkRoutineAddress(TVpCustomProc* Scope, TPointerProc* Target, TIdentObject* Source);
  // Names separated by "," up to and past ":"; a name Declared answers true
  // for is reported as declared twice (parsing goes on).
  bool parseNameList(TVpCustomProc* Scope, std::vector<TTokenRec>& Names,
                     const std::function<bool(const TTokenRec&)>& Declared);
  bool parseVariableType(TVpCustomProc* Scope, const std::vector<TTokenRec>& Names);
  // VariantElements: Variant elements whatever the element type, and the
  // dimensions fixed even without bounds (array fields of script classes).
  void initArray(TArrayObject* Array, const std::vector<std::string>& Bounds, TVpType* Element,
                 bool VariantElements = false);
  bool skipHeading(TVpCustomProc* Scope, TVpCustomProc* Routine);
  bool parseParameters(TVpCustomProc* Routine, bool Build);
  bool parseParameterGroup(TVpCustomProc* Routine, const std::vector<TTokenRec>& Names, bool ByRef, bool ReadOnly,
                           bool Build);
  // A parameter of Routine named Name: a holder of Type, or for an array
  // parameter (Type the compiler's array type) an array of Bounds and Element;
  // Default is its default value when the declaration gives one.
  void addParameter(TVpCustomProc* Routine, const TTokenRec& Name, TVpType* Type, bool ByRef, bool ReadOnly,
                    const std::vector<std::string>& Bounds = {}, TVpType* Element = nullptr,
                    const Variant* Default = nullptr);
  // Native routines: an empty one of that kind and name running CallProc (taken
  // from it); its result type; one built from a shape kept by an earlier compile
  // (nullptr, CallProc untouched, when a type the shape names is not declared).
  TExternalMethod* newNativeRoutine(std::int32_t Kind, const std::string& Name, TCallNativeMethod& CallProc);
  void setResultType(TExternalMethod* M, TVpType* Type);
  TExternalMethod* buildFromShape(const TNativeShape& Shape, TCallNativeMethod& CallProc);
  // A statement list without stepping over an opening token first.
  bool parseStatements(TVpCustomProc* Scope, TVpCode* List, TListKind Kind);
  // The body after `do`: one statement, or in "VPASCAL" a list closed by end.
  bool parseBody(TVpCustomProc* Scope, TVpCode* Body);
  void requireBoolean(TVpCustomProc* Scope, TIdentObject* Condition);
  TIdentObject* binaryNode(TVpCustomProc* Scope, std::int32_t Op, TIdentObject* Left, TIdentObject* Right);
  // Evaluates a constant node; a failure is reported (when Report) and leaves Value unassigned.
  bool evaluateConstant(TVpCustomProc* Scope, TIdentObject* Node, Variant& Value, bool Report);
  // nullptr when nothing at the cursor starts an operand; Reported tells
  // whether that was already reported.
  TIdentObject* parseFactorOrNull(TVpCustomProc* Scope, bool AddressMode, bool& Reported);
  TIdentObject* literal(const std::string& AName, const Variant& AValue, TVpType* AType);
  TIdentObject* parsePrefixed(TVpCustomProc* Scope, bool AddressMode);
  void foldSetElement(TVpCustomProc* Scope, SetBits& Bits, TIdentObject* Low, TIdentObject* High);
  // A substitute that lets parsing go on after an unknown or missing name.
  TIdentObject* placeholder(TVpCustomProc* Scope, std::int32_t AKind, bool AReadOnly);
  // A substitute for an unknown routine: it takes any arguments and does nothing.
  TVpCustomProc* placeholderRoutine(TVpCustomProc* Scope, const std::string& AName);
  // The object the name at the cursor denotes (unit-qualified names too), the
  // cursor past it; nullptr with the cursor still on the name.
  TIdentObject* lookupName(TVpCustomProc* Scope);
  TIdentObject* parseDesignator(TVpCustomProc* Scope, bool AddressMode, bool Inherited);
  // Indexing and member selection after a designator.
  TIdentObject* parseSelectors(TVpCustomProc* Scope, TIdentObject* Node, bool InStatement, bool AddressMode = false);
  TIdentObject* findClassMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope, bool Routine,
                                TVpType** Declaring);
  bool hasMember(std::string_view Name, TVpType* Type, TVpCustomProc* Scope);
  TIdentObject* publishedNode(TVpCustomProc* Scope, TIdentObject* Object, PPropInfo Prop);
  // "[" indices "]" of an indexed property.
  TIdentObject* parseIndexedProperty(TVpCustomProc* Scope, TIdentObject* Object, TClassIndexedProp* Prop);
  // Object "[" ...: its class's default indexed property.
  TIdentObject* parseDefaultIndex(TVpCustomProc* Scope, TIdentObject* Object);
  // The name at the cursor as a member of a with object, or of the method's
  // Self (nullptr when Scope is no method); the cursor past what was parsed.
  TIdentObject* withMember(TVpCustomProc* Scope, bool AddressMode);
  TIdentObject* selfMember(TVpCustomProc* Scope, bool AddressMode, bool Inherited);
};
