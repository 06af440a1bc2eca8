// The compiler component: the one object through which a host compiles and runs
// scripts. It owns every table the language core builds, fills them from the
// built-in definitions, the bindings and the host in a fixed order of phases,
// fetches and parses the program text, and reports progress and errors.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/binding.h"
#include "core/class_data.h"
#include "core/parser.h"
#include "core/ident_object.h"
#include "core/routines.h"
#include "core/stack_guard.h"
#include "core/value_objects.h"
#include "core/vp_type.h"
#include "core/vpcompilmsg.h"
#include "core/vplex.h"
#include "platform/classes/component.h"
#include "platform/rtl/vputils.h"

using TOnExecuteInstruction = std::function<void(const std::string& UnitName, std::int32_t ACol, std::int32_t ARow)>;
using TVpOnMessage = std::function<void(const std::string& AMessage)>;
using TOnAfterCallProc = std::function<void(TVpCustomProc* Proc)>;
using TOnAddSimpleType = std::function<void(const TAddSimpleTypeProc& AddSimpleType)>;
using TOnAddTypeInfo = std::function<void(const TAddTypeProc& AddType)>;
using TOnAddClass = std::function<void(const TAddClassProc& AddClass)>;
using TOnAddTypeProp = std::function<void(TVpType* AType)>;
using TOnAddConst = std::function<void(const TAddConstProc& AddConst)>;
using TOnAddObject = std::function<void(const TAddObjectProc& AddObject)>;
using TOnAddMethod = std::function<void(const TAddMethodProc& AddMethod)>;
using TOnGetUnitSource = std::function<std::string(const std::string& UnitName)>;
using TVpOnError = std::function<void(TVpCompilerMessage* AMessage)>;
// The host builds the designed root of a script class (a form, data module or
// frame) and answers it, or nullptr.
using TOnCreateRoot = std::function<TComponent*(TComponent* AOwner, TVpType* AType)>;
using TOnCreateDataModule = TOnCreateRoot;
using TOnCreateForm = TOnCreateRoot;
using TOnCreateFrame = TOnCreateRoot;
using TOnAddClassImporter = std::function<void(const TAddImporterProc& AddImporter)>;

// Type information of the published properties' enumerations.
extern const TTypeInfo TI_TZoLanguage, TI_TvpAnsiFunction, TI_TvpDOSFunction;

// The importers the compiler adds itself, in their fixed order; the binding
// libraries fill it when the program starts, each importer at its rank (1 to
// 11), so the order does not hang on the order the libraries are linked in.
std::vector<TClassImpoerterClass>& BuiltInImporters();
void AddBuiltInImporter(int Rank, TClassImpoerterClass Importer);

class TVpCompiler : public TComponent {
  VELKO_CLASS_DECLARE(TVpCompiler)
 public:
  explicit TVpCompiler(TComponent* AOwner);
  ~TVpCompiler() override;

  // Published properties. The code-page selections are process-wide: every
  // instance reads and writes the same ones.
  TZoLanguage ZoLanguage = slPascal;
  TvpAnsiFunction AsniFunciton() const { return SelectedAnsiFunction; }
  void SetAsniFunciton(TvpAnsiFunction Value) { SelectedAnsiFunction = Value; }
  TvpDOSFunction DosFunction() const { return SelectedDosFunction; }
  void SetDosFunction(TvpDOSFunction Value) { SelectedDosFunction = Value; }

  TOnExecuteInstruction OnExecuteInstruction;
  TVpOnMessage OnCompilerMessage;
  TOnAfterCallProc OnAfterCallProc;
  TOnAddSimpleType OnAddSimpleType;
  TOnAddTypeInfo OnAddTypeInfo;
  TOnAddClass OnAddClass;
  TOnAddTypeProp OnAddTypeProp;
  TOnAddConst OnAddConst;
  TOnAddObject OnAddObject;
  TOnAddMethod OnAddMethod;
  TOnGetUnitSource OnGetUnitSource;
  TVpOnError OnError;
  TOnCreateDataModule OnCreateDataModule;
  TOnCreateForm OnCreateForm;
  TOnCreateFrame OnCreateFrame;
  TOnAddClassImporter OnAddClassImporter;

  // Makes the component ready for a new compilation: frees everything the last
  // one built.
  void Clear();
  // Runs the import phases and parses the main program; true without errors.
  bool Compile();
  // Runs the import phases ahead of the next Compile, which then parses only
  // the program and gives the imports' progress texts and messages as its own,
  // in their order. For a host that compiles many programs in one world: it
  // prepares once and each program gets a copy of the prepared compiler (a
  // forked process). The host's set-up changed in between is not seen. A
  // compile that finds no prepared imports runs them itself; true when the
  // imports had no errors.
  bool PrepareImports();
  // Runs the compiled main program (only after a successful Compile).
  void Run(Variant& Result);
  // Raises EStackOverflow before a script call would run the native stack dry.
  // Script code runs on the thread that compiled it.
  void CheckStack() const {
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < StackLimit) RaiseStackOverflow();
  }
  TVpType* FindFormClass(std::string_view Name, std::uint32_t Hash = 0) const;
  TIdentObject* FindFormMethod(std::string_view ClassName, std::string_view MethodName) const;

  // Class data of live objects.
  TVpClassData* CreateClassData(TObject* AObject);
  // Gives the live object AObject the script class AType: its record gets
  // copies of the fields of AType and its script ancestors (down to the class
  // it had before).
  TVpClassData* SetClassData(TObject* AObject, TVpType* AType);
  // A new object of the script class AType, whose native ancestor is TObject:
  // the object is its own record, with every field at its default.
  TScriptObject* CreateScriptObject(TVpType* AType);
  // The copy of field Name in AObject's record, or nullptr.
  TIdentObject* FindClassVar(const TObject* AObject, std::string_view Name) const;
  // The component AObject owns under Name (case-insensitive), or nullptr.
  static TComponent* FindOwnedComponent(TObject* AObject, std::string_view Name);
  TVpClassData* FindClassData(const TObject* AObject) const;
  // The same for an object just found live: an object of a plain script
  // class answers for itself, without another look in the live objects.
  inline TVpClassData* FindLiveClassData(const TObject* AObject) const;
  TVpType* ScriptClassOf(const TObject* AObject) const;
  void FreeClassData(TObject* AObject);
  // How many records there are.
  std::size_t ClassDataCount() const;
  // Counts the records made, given another class or dropped: what a node found
  // in the records while the count had one value still holds while it has it.
  std::uint64_t ClassDataChanges() const { return classDataChanges_; }

  // Reporting. DoMessage records and passes on a progress text when the host
  // listens; ReportText only passes a text on; Error records a compile error at
  // the current token and sets ErrorFlag.
  void DoMessage(const std::string& AUnitName, const std::string& Text);
  void ReportText(const std::string& Text);
  void Error(const std::string& UnitText, std::int32_t Code, const std::string& Param);
  // A message of code 38 with its whole text, at the current token (Hint) or at
  // an identifier's declaration (ReportAt); an error kind sets ErrorFlag.
  void Hint(const std::string& UnitText, const std::string& Text);
  void ReportAt(TIdentObject* Ident, std::int32_t Kind, const std::string& Text);

  // Registration callbacks (handed to importers and the host).
  TVpType* AddSimpleType(const std::string& AName, TzoBaseType ABaseType);
  TVpType* AddType(PTypeInfo ATypeInfo, const std::string& WithName);
  TVpType* AddClass(TClass AClass, const std::string& AltClassName);
  TVpType* AddRecordType(const std::string& AName, std::int32_t ASize);
  void AddConst(const std::string& ConstName, const std::string& ATypeName, const Variant& AValue);
  void AddEventHandler(PTypeInfo ATypeInfo, TVpEventHandlerClass AHandlerClass);
  void AddVar(const std::string& AName, const std::string& ATypeName);
  void AddSysVar(const std::string& AName, const std::string& ATypeName, TSysVarObject::Getter Getter,
                 TSysVarObject::Setter Setter);
  void AddMethod(const std::string& MethodDecl, TCallNativeMethod CallProc);
  void AddObject(const std::string& ObjName, TObject* AObject);
  void AddImporter(TClassImpoerterClass AClass);
  TVpEventHandlerClass FindEventHandlerClass(PTypeInfo ATypeInfo) const;

  // Lookups. Scope nullptr means the global tables only.
  TVpType* FindType(std::string_view Name, TVpCustomProc* Scope = nullptr, bool Report = true);
  bool IsIdentifierDeclared(std::string_view Name, std::uint32_t Hash, TVpCustomProc* Scope = nullptr);
  // Whether Name is visible as a type: the scope chain, the used units, the globals.
  bool IsTypeDeclared(std::string_view Name, TVpCustomProc* Scope);
  // The object a plain name denotes (marked used when declared in a text), or nullptr.
  TIdentObject* LookupIdentifier(std::string_view Name, std::uint32_t Hash, TVpCustomProc* Scope);
  // A fresh object of the class that holds values of AType.
  TIdentObject* IdentClassForType(TVpType* AType);

  // Scans Text with this compiler's keyword switch and dialect, reporting the
  // literals the scanner could not read.
  // Text is taken over: a program's text is not held twice while it is scanned.
  std::unique_ptr<TTokensList> ScanText(std::string Text, const std::string& AUnitName);

  // The parser that turns this compiler's texts and native declarations into
  // its tables (core/parser.h).
  TProgramParser& Parser() { return *parser_; }


  std::uintptr_t StackLimit = 0;
  bool RussianKeywords = false;
  bool Tracing = false;
  bool Compiled = false;
  bool ErrorFlag = false;
  TUnitProc* MainProgram = nullptr;
  std::int32_t LineCount = 0;
  // The current token list (messages point into it); a nested text's list is
  // made current for a scope with TScopedValue.
  TTokensList* Tokens = nullptr;

  TTypeTable Types;
  TIdentTable Globals{true};
  TIdentTable Units;
  TObjectList AllObjects;
  TObjectList Messages;
  TObjectList Importers;
  std::vector<TVpType*> FormClasses;
  TObjectList EventHandlers;  // of TVpEventHandlerReg

  TVpType* IntegerType = nullptr;
  TVpType* Int64Type = nullptr;
  TVpType* BooleanType = nullptr;
  TVpType* VariantType = nullptr;
  TVpType* ArrayType = nullptr;
  TVpType* IDispatchType = nullptr;
  TVpType* ExtendedType = nullptr;
  // Types of literals and constructors.
  TVpType* CharType = nullptr;
  TVpType* StringType = nullptr;
  TVpType* PointerType = nullptr;
  TVpType* SetType = nullptr;
  // Scratch areas: a published method-typed property is read into MethodScratch;
  // wrappers computing a TRect or TPoint copy it here before answering it.
  TMethod MethodScratch;
  std::array<std::int32_t, 4> RectScratch{};
  std::array<std::int32_t, 2> PointScratch{};

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // Every record, in the order they were made.
  TClassDataLink classDataRing_;
  // The records of objects that are not their own, by object.
  std::unordered_map<const TObject*, TVpClassData*> classDataIndex_;
  // Takes a record out of the list: a record of another object is deleted, an
  // object that is its own record loses its fields and lives on.
  void detach(TVpClassData* Data);
  // The last lookup in it (reset whenever a record comes or goes).
  mutable const TObject* lastObject_ = nullptr;
  mutable TVpClassData* lastData_ = nullptr;
  std::uint64_t classDataChanges_ = 0;
  void addMessage(std::int32_t ACol, std::int32_t ALine, const std::string& AUnitName, std::int32_t Code,
                  const std::string& Argument, std::int32_t AKind);
  // Hands the message just recorded to OnError.
  void passLastMessage();
  // What the import phases reported while prepared ahead of a compile: a
  // progress text, a text passed on, or a message (Passed: for OnError).
  struct TImportReport {
    enum TKind { irProgress, irText, irMessage } Kind;
    std::string Unit;
    std::string Text;
    bool Passed = false;
  };
  bool runImports();
  void giveImportReports();
  std::vector<TImportReport> importReports_;
  bool recordingImports_ = false;
  bool importsPrepared_ = false;
  bool importsPassed_ = false;
  bool typePhase();
  bool typeMemberPhase();
  bool constantPhase();
  bool variablePhase();
  bool objectPhase();
  bool routinePhase();
  void parseMainProgram();
  TIdentObject* addGlobal(TIdentObject* Ident, const std::string& AName, TVpType* AType);
  std::unique_ptr<TProgramParser> parser_;
  // The native routines and constants registered by name and built at first use.
  class TPendingGlobals;
  std::unique_ptr<TPendingGlobals> pending_;
  class TPendingEnumValues;
  std::unique_ptr<TPendingEnumValues> enumValues_;
};

TVpClassData* TVpCompiler::FindLiveClassData(const TObject* AObject) const {
  if (typeid(*AObject) != typeid(TScriptObject)) return FindClassData(AObject);
  auto* own = const_cast<TScriptObject*>(static_cast<const TScriptObject*>(AObject));
  return own->Linked() && own->ScriptClass && own->ScriptClass->Compiler == this ? own : nullptr;
}
