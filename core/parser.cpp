#include "core/parser.h"

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/vpcompil.h"

TProgramParser::TProgramParser(TVpCompiler& Compiler) : c_(&Compiler), tokens_(Compiler.Tokens) {}

void TProgramParser::Reset() {
  withObjects_.clear();
  loopDepth_ = 0;
  scriptCallsBuilt_ = 0;
}

bool TProgramParser::atDeclarationEquals() const {
  return code() == tcAssign || (c_->ZoLanguage == slPascal && code() == tcEqual);
}

// --- reporting ---------------------------------------------------------------

std::string TProgramParser::unitOf(TVpCustomProc* Scope) { return Scope ? Scope->UnitName : std::string(); }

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

namespace {

// Every compile in a process registers the same native declaration texts, so
// each is scanned once per keyword set and dialect and later compiles take a
// copy of its tokens. A text with scan problems is scanned anew each time, so
// its errors are reported by every compile.
std::unique_ptr<TTokensList> scanDeclaration(TVpCompiler& Compiler, const std::string& Text) {
  static std::mutex lock;
  // Kept to the end of the process and never torn down: nothing observable
  // depends on freeing it at exit.
  static auto& scanned = *new std::unordered_map<std::string, std::unique_ptr<const TTokensList>>;
  std::string key;
  key.reserve(Text.size() + 2);
  key += Compiler.RussianKeywords ? 'r' : 'l';
  key += static_cast<char>('0' + static_cast<int>(Compiler.ZoLanguage));
  key += Text;
  {
    std::lock_guard guard(lock);
    if (auto found = scanned.find(key); found != scanned.end()) return std::make_unique<TTokensList>(*found->second);
  }
  std::unique_ptr<TTokensList> list = Compiler.ScanText(Text, "External method");
  if (list->Problems.empty()) {
    std::lock_guard guard(lock);
    scanned.emplace(std::move(key), std::make_unique<TTokensList>(*list));
  }
  return list;
}

}  // namespace

TExternalMethod* TProgramParser::ParseNativeDeclaration(const std::string& MethodDecl, TCallNativeMethod CallProc) {
  std::unique_ptr<TTokensList> list = scanDeclaration(*c_, MethodDecl);
  TVpCompiler::CurrentTokens current(c_, list.get());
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
  auto* m = new TExternalMethod(c_);
  m->SetName(list->Current().Text);
  m->OnCallMethod = std::move(CallProc);
  m->UnitName = "External method " + m->Name;
  m->SetType(c_->VariantType);
  m->IsConstructor = kind == tcConstructor;
  m->IsFunction = kind == tcFunction;
  list->Next();
  if (ParseParameterList(m) && m->IsFunction) {
    if (list->Current().Code != tcColon) {
      c_->ErrorFlag = true;
      c_->ReportText(m->UnitName + " Не найден тип возвращаемого значения функции");
    } else if (list->PeekNext().Code != tcIdentifier) {
      c_->ErrorFlag = true;
      c_->ReportText(m->UnitName + " Не верно указан тип возвращаемого значения функции");
    } else {
      list->Next();
      TVpType* t = c_->FindType(list->Current().Text, m);
      m->Result = m->AddHiddenParameter("Result", t);
      m->DataType = t;
      list->Next();
    }
  }
  return m;
}
