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
#include "core/run_state.h"
#include "core/value_objects.h"
#include "core/type_descriptors.h"
#include "core/compiler_messages.h"
#include "core/scanner.h"
#include "platform/classes/component.h"
#include "platform/rtl/core_shared.h"

using TVpOnMessage = std::function<void(const std::string& AMessage)>;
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

// The run-time state is a part of the compiler: its public face is the
// compiler's too.
class TVpCompiler : public TComponent, public TRunState {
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

  TVpOnMessage OnCompilerMessage;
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
  TVpType* FindFormClass(std::string_view Name, std::uint32_t Hash = 0) const;
  TIdentObject* FindFormMethod(std::string_view ClassName, std::string_view MethodName) const;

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
  // OnDemand: a text without such literals is scanned as the parser reads on,
  // so a long program's tokens never all exist at once (its messages are the
  // same either way: a text with such literals is scanned whole first).
  std::unique_ptr<TTokensList> ScanText(std::string Text, const std::string& AUnitName, bool OnDemand = false);

  // The parser that turns this compiler's texts and native declarations into
  // its tables (core/parser.h).
  TProgramParser& Parser() { return *parser_; }


  bool RussianKeywords = false;
  bool ErrorFlag = false;
  TUnitProc* MainProgram = nullptr;
  std::int32_t LineCount = 0;
  // The current token list (messages point into it); a nested text's list is
  // made current for a scope with TScopedValue.
  TTokensList* Tokens = nullptr;

  TTypeTable Types;
  TIdentTable Globals{true};
  TIdentTable Units;
  TIdentObjects AllObjects;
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

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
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
