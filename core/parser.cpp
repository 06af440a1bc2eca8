#include "core/parser.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/compiler.h"
#include "platform/rtl/scoped_value.h"

TProgramParser::TProgramParser(TVpCompiler& Compiler) : c_(&Compiler), tokens_(Compiler.Tokens) {}

void TProgramParser::Reset() {
  withObjects_.clear();
  sharedLiterals_.clear();  // the compiler has freed them
  loopDepth_ = 0;
  scriptCallsBuilt_ = 0;
}

bool TProgramParser::atDeclarationEquals() const {
  return code() == tcAssign || (c_->ZoLanguage == slPascal && code() == tcEqual);
}

// --- reporting ---------------------------------------------------------------

std::string TProgramParser::unitOf(TVpCustomProc* Scope) { return Scope ? Scope->UnitName() : std::string(); }

void TProgramParser::report(TVpCustomProc* Scope, TVpMessageCode Code, const std::string& Argument) {
  c_->Error(unitOf(Scope), Code, Argument);
}

void TProgramParser::reportInUnit(const std::string& UnitText, TVpMessageCode Code, const std::string& Argument) {
  c_->Error(UnitText, Code, Argument);
}

bool TProgramParser::fail(TVpCustomProc* Scope, TVpMessageCode Code, const std::string& Argument) {
  report(Scope, Code, Argument);
  return false;
}

bool TProgramParser::failInUnit(const std::string& UnitText, TVpMessageCode Code, const std::string& Argument) {
  reportInUnit(UnitText, Code, Argument);
  return false;
}

bool TProgramParser::expect(TVpCustomProc* Scope, std::int32_t Token, TVpMessageCode Code) {
  if (code() != Token) return fail(Scope, Code);
  next();
  return true;
}

// --- native declarations -----------------------------------------------------

// A parameter of a native declaration as the text gave it, its type by name.
struct TNativeShapeParam {
  std::string Name;
  std::int32_t Col = 0;
  std::int32_t Line = 0;
  bool ByRef = false;
  bool ReadOnly = false;
  std::string TypeLower;
  std::uint32_t TypeHash = 0;
};

// What a native declaration text declares, kept once it has been read without
// any message: later compiles build the routine from it without scanning or
// parsing the text again. Types are kept by name, since every compile has
// tables of its own.
struct TNativeShape {
  std::int32_t Kind = tcProcedure;
  std::string Name;
  std::vector<TNativeShapeParam> Params;
  std::string ResultLower;  // empty for a procedure
  std::uint32_t ResultHash = 0;
};

namespace {

// Every compile in a process registers the same native declaration texts. Each
// is scanned once per keyword set and dialect (later compiles take a copy of
// its tokens), and its shape is kept as soon as a compile has read it without
// a message. A text with scan problems is scanned anew each time, so its errors
// are reported by every compile.
struct TDeclarationEntry {
  std::unique_ptr<const TTokensList> Tokens;
  std::unique_ptr<const TNativeShape> Shape;
};

class TDeclarationCache {
 public:
  static std::string KeyOf(const TVpCompiler& Compiler, const std::string& Text) {
    std::string key;
    key.reserve(Text.size() + 2);
    key += Compiler.RussianKeywords ? 'r' : 'l';
    key += static_cast<char>('0' + static_cast<int>(Compiler.ZoLanguage));
    key += Text;
    return key;
  }
  const TNativeShape* Shape(const std::string& Key) {
    std::lock_guard guard(lock_);
    auto found = entries_.find(Key);
    return found == entries_.end() ? nullptr : found->second.Shape.get();
  }
  std::unique_ptr<TTokensList> Scan(TVpCompiler& Compiler, const std::string& Key, const std::string& Text) {
    {
      std::lock_guard guard(lock_);
      if (auto found = entries_.find(Key); found != entries_.end() && found->second.Tokens)
        return std::make_unique<TTokensList>(*found->second.Tokens);
    }
    std::unique_ptr<TTokensList> list = Compiler.ScanText(Text, "External method");
    if (list->Problems.empty()) {
      std::lock_guard guard(lock_);
      TDeclarationEntry& entry = entries_[Key];
      if (!entry.Tokens) entry.Tokens = std::make_unique<TTokensList>(*list);
    }
    return list;
  }
  void KeepShape(const std::string& Key, std::unique_ptr<const TNativeShape> Shape) {
    std::lock_guard guard(lock_);
    TDeclarationEntry& entry = entries_[Key];
    if (!entry.Shape) entry.Shape = std::move(Shape);
  }

 private:
  std::mutex lock_;
  std::unordered_map<std::string, TDeclarationEntry> entries_;
};

TDeclarationCache& declarationCache() {
  // Kept to the end of the process and never torn down: nothing observable
  // depends on freeing it at exit.
  static auto& cache = *new TDeclarationCache;
  return cache;
}

// The shape of M as just read from its text, or nullptr when M holds what a
// shape does not keep (array parameters, default values).
std::unique_ptr<const TNativeShape> shapeOf(TExternalMethod* M, std::int32_t Kind) {
  auto shape = std::make_unique<TNativeShape>();
  shape->Kind = Kind;
  shape->Name = M->Name;
  for (TIdentObject* p : M->FParams) {
    if (p->HasInitialValue || !p->DataType || dynamic_cast<TArrayObject*>(p)) return nullptr;
    shape->Params.push_back(
        {p->Name, p->DeclCol, p->DeclLine, p->ByRef, p->ReadOnly, p->DataType->LowerName, p->DataType->Hash});
  }
  if (M->IsFunction) {
    if (!M->Result || !M->DataType) return nullptr;
    shape->ResultLower = M->DataType->LowerName;
    shape->ResultHash = M->DataType->Hash;
  }
  return shape;
}

}  // namespace

TExternalMethod* TProgramParser::buildFromShape(const TNativeShape& Shape, TCallNativeMethod& CallProc) {
  // A native routine declares no types and sits in no unit: its names are the
  // global types. One this compile lacks is left to the parse to report.
  std::vector<TVpType*> types;
  types.reserve(Shape.Params.size() + 1);
  for (const TNativeShapeParam& p : Shape.Params) {
    types.push_back(c_->Types.Find(p.TypeLower, p.TypeHash));
    if (!types.back()) return nullptr;
  }
  TVpType* resultType = nullptr;
  if (!Shape.ResultLower.empty() && !(resultType = c_->Types.Find(Shape.ResultLower, Shape.ResultHash)))
    return nullptr;
  TExternalMethod* m = newNativeRoutine(Shape.Kind, Shape.Name, CallProc);
  for (std::size_t i = 0; i < Shape.Params.size(); ++i) {
    const TNativeShapeParam& p = Shape.Params[i];
    TTokenRec name;
    name.Text = p.Name;
    name.Col = p.Col;
    name.Line = p.Line;
    addParameter(m, name, types[i], p.ByRef, p.ReadOnly);
  }
  if (resultType) setResultType(m, resultType);
  return m;
}

TExternalMethod* TProgramParser::newNativeRoutine(std::int32_t Kind, const std::string& Name,
                                                  TCallNativeMethod& CallProc) {
  auto* m = new TExternalMethod(c_);
  m->SetName(Name);
  if (const auto* both = CallProc.target<TNativeWithDirect>()) m->Direct = both->Direct;
  if (const auto* nil = CallProc.target<TNativeTakingNil>()) {
    m->TakesNil = nil->NilParams.empty();
    m->TakesNilFor = nil->NilParams;
  }
  if (const auto* bare = CallProc.target<TNativeWithoutParams>(); bare && Kind != tcConstructor) {
    m->WithoutParams = bare->Call;
    m->TypedRead = bare->Typed;
  }
  m->OnCallMethod = std::move(CallProc);
  m->SetUnitName("External method " + m->Name);
  m->SetType(c_->VariantType);
  m->IsConstructor = Kind == tcConstructor;
  m->IsFunction = Kind == tcFunction;
  return m;
}

void TProgramParser::setResultType(TExternalMethod* M, TVpType* Type) {
  M->Result = M->AddHiddenParameter("Result", Type);
  M->DataType = Type;
}

TExternalMethod* TProgramParser::ParseNativeDeclaration(const std::string& MethodDecl, TCallNativeMethod CallProc) {
  TDeclarationCache& cache = declarationCache();
  const std::string key = TDeclarationCache::KeyOf(*c_, MethodDecl);
  if (const TNativeShape* shape = cache.Shape(key))
    if (TExternalMethod* m = buildFromShape(*shape, CallProc)) return m;
  std::unique_ptr<TTokensList> list = cache.Scan(*c_, key, MethodDecl);
  TScopedValue<TTokensList*> current(c_->Tokens, list.get());
  const std::int32_t kind = list->Count() > 0 ? list->Current().Code : tcEOF;
  if (kind != tcProcedure && kind != tcFunction && kind != tcConstructor && kind != tcDestructor) {
    c_->ErrorFlag = true;
    c_->ReportText("Добавление Метода " + MethodDecl + ". Ожидается function или procedure");
    return nullptr;
  }
  list->Next();
  if (list->Current().Code != tcIdentifier) {
    c_->ErrorFlag = true;
    c_->ReportText("Добавление Метода " + MethodDecl + ". Не найдено имя метода");
    return nullptr;
  }
  const bool clean = !c_->ErrorFlag;
  const std::int32_t messages = c_->Messages.Count();
  TExternalMethod* m = newNativeRoutine(kind, list->Current().Text, CallProc);
  list->Next();
  if (ParseParameterList(m) && m->IsFunction) {
    if (list->Current().Code != tcColon) {
      c_->ErrorFlag = true;
      c_->ReportText(m->UnitName() + " Не найден тип возвращаемого значения функции");
    } else if (list->PeekNext().Code != tcIdentifier) {
      c_->ErrorFlag = true;
      c_->ReportText(m->UnitName() + " Не верно указан тип возвращаемого значения функции");
    } else {
      list->Next();
      setResultType(m, c_->FindType(list->Current().Text, m));
      list->Next();
    }
  }
  if (clean && !c_->ErrorFlag && c_->Messages.Count() == messages)
    if (auto shape = shapeOf(m, kind)) cache.KeepShape(key, std::move(shape));
  return m;
}
