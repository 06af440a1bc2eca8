#include "core/compiler.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/builtin_defs.h"
#include "core/call_nodes.h"
#include "core/ident_chars.h"
#include "core/value_objects.h"
#include "core/routine_tables.h"
#include "platform/classes/publish.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/ident_hash.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TVpCompiler, TComponent, nullptr)

namespace {
constexpr const char* kLanguageNames[] = {"slPPlus", "slPascal"};
constexpr const char* kAnsiNames[] = {"af1250", "af1251", "af1252", "af1253", "af1254",
                                      "af1255", "af1256", "af1257", "af1258"};
constexpr const char* kDosNames[] = {"df437", "df850", "df852", "df866", "df874"};
}  // namespace

constinit const TTypeInfo TI_TZoLanguage = EnumTypeInfo("TZoLanguage", kLanguageNames);
constinit const TTypeInfo TI_TvpAnsiFunction = EnumTypeInfo("TvpAnsiFunction", kAnsiNames);
constinit const TTypeInfo TI_TvpDOSFunction = EnumTypeInfo("TvpDOSFunction", kDosNames);

// The dialect and code pages are stored in the host's form text like any
// component property.
VELKO_PUBLISH(TVpCompiler) {
  P.Field("ZoLanguage", &TI_TZoLanguage, &TVpCompiler::ZoLanguage).Default = slPascal;
  P.Property("AsniFunciton", &TI_TvpAnsiFunction, &TVpCompiler::AsniFunciton, &TVpCompiler::SetAsniFunciton).Default =
      af1251;
  P.Property("DosFunction", &TI_TvpDOSFunction, &TVpCompiler::DosFunction, &TVpCompiler::SetDosFunction).Default =
      df866;
}

namespace {
std::vector<int>& builtInRanks() {
  static std::vector<int> ranks;
  return ranks;
}
}  // namespace

std::vector<TClassImpoerterClass>& BuiltInImporters() {
  static std::vector<TClassImpoerterClass> list;
  return list;
}

void AddBuiltInImporter(int Rank, TClassImpoerterClass Importer) {
  std::vector<int>& ranks = builtInRanks();
  auto at = std::upper_bound(ranks.begin(), ranks.end(), Rank);
  BuiltInImporters().insert(BuiltInImporters().begin() + (at - ranks.begin()), Importer);
  ranks.insert(at, Rank);
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

// The hash of a name's lower-case form. The imports hash thousands of names
// they keep no text of, so a short ASCII name is lowered on the stack rather
// than into a string of its own.
std::uint32_t lowerNameHash(std::string_view name) {
  char folded[64];
  if (name.size() > sizeof folded) return NameHash(LowerName(name));
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (static_cast<unsigned char>(c) >= 0x80) return NameHash(LowerName(name));
    folded[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  return NameHash(std::string_view(folded, name.size()));
}

// The name of an enumeration's value, as GetEnumName gives it, without a copy.
std::string_view enumName(PTypeInfo info, std::int64_t value) {
  if (!info->EnumNames || value < info->MinValue || value > info->MaxValue) return {};
  return info->EnumNames[value];
}

// Reads a native declaration text of the plain form that can wait for its
// first use: "procedure" or "function", a name, parameter groups (each names,
// optionally after var, out or const, and one type name), a function's result
// type and an optional ";", with blanks between. A word is taken as the
// scanner takes one (ASCII letters, "_" and digits, and the letters and digits
// of other scripts, so the Russian declarations qualify) but never with "$";
// every word must scan as the keyword or identifier the form wants, and every
// type must already be one of the compiler's. Building such a routine later
// then gives just what building it now would, without a message.
class TPlainDeclaration {
 public:
  TPlainDeclaration(const TVpCompiler& c, std::string_view text) : c_(c), text_(text) {}

  // The name of a text that starts "procedure" or "function" and a name, or
  // empty; reads no further.
  std::string_view Head() {
    const std::int32_t code = word();
    if (code != tcProcedure && code != tcFunction) return {};
    function_ = code == tcFunction;
    if (word() != tcIdentifier) return {};
    nameLower_ = lower_;
    nameHash_ = hash_;
    return last_;
  }
  // The routine's name as written, or empty when the text is not plain.
  std::string_view Name() {
    const std::string_view name = Head();
    if (name.empty()) return {};
    const bool function = function_;
    std::int32_t code;
    if (take('(') && !take(')')) {
      do {
        code = word();
        if (code == tcVar || code == tcOut || code == tcConst) code = word();
        if (code != tcIdentifier) return {};
        while (take(','))
          if (word() != tcIdentifier) return {};
        if (!take(':') || !typeName()) return {};
      } while (take(';'));
      if (!take(')')) return {};
    }
    if (take(':') != function || (function && !typeName())) return {};
    take(';');
    skipBlanks();
    return pos_ == text_.size() ? name : std::string_view();
  }
  // The lower-case name and its hash, after Name() took the text.
  const std::string& LowerOfName() const { return nameLower_; }
  std::uint32_t HashOfName() const { return nameHash_; }
  // The name alone, of a text that Name() took.
  std::string_view NameOf() {
    word();
    word();
    return last_;
  }

 private:
  void skipBlanks() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
  }
  bool take(char c) {
    skipBlanks();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // The next word's token code; tcUnknown when no plain word follows (a name
  // going on in characters this reader does not take).
  std::int32_t word() {
    skipBlanks();
    const std::size_t start = pos_;
    bool ascii = true;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (static_cast<unsigned char>(c) < 0x80) {
        if (c == '$') return tcUnknown;
        if (!(pos_ > start ? isNameChar(c) : isNameStart(c))) break;
        ++pos_;
        continue;
      }
      const UTF8Char ch = UTF8Decode(text_, pos_);
      if (!ch.valid || !IsWordCodePoint(ch.code)) return tcUnknown;
      ascii = false;
      pos_ += ch.length;
    }
    if (pos_ == start) return tcUnknown;
    last_ = text_.substr(start, pos_ - start);
    // An ASCII word is lowered in place in the one buffer every word of the
    // declaration reuses; a word with other characters is lowered whole.
    if (ascii) {
      lower_.assign(last_);
      for (char& c : lower_)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    } else {
      lower_ = LowerName(last_);
    }
    hash_ = NameHash(lower_);
    return WordCode(last_, lower_, hash_, c_.RussianKeywords);
  }
  bool typeName() { return word() == tcIdentifier && c_.Types.FindLower(lower_, hash_); }

  const TVpCompiler& c_;
  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view last_;
  std::string lower_;
  std::uint32_t hash_ = 0;
  std::string nameLower_;
  std::uint32_t nameHash_ = 0;
  bool function_ = false;
};


}  // namespace

// Most native routines and constants of a compilation are never named by its
// program, so the plain routines and the constants wait in the global table
// by name and are built at the first lookup that reaches them (or when a host
// walks the whole table).
class TVpCompiler::TPendingGlobals final : public TLazyIdentSource {
 public:
  explicit TPendingGlobals(TVpCompiler& c) : c_(c) {}
  std::int32_t AddRoutine(const std::string& Decl, TCallNativeMethod Call) {
    routines_.push_back({Decl, std::move(Call)});
    return static_cast<std::int32_t>(routines_.size()) - 1;
  }
  // Constants take the tags below 0.
  std::int32_t AddConst(const std::string& Name, TVpType* Type, const Variant& Value) {
    consts_.push_back({Name, Type, Value});
    return -static_cast<std::int32_t>(consts_.size());
  }
  void Clear() {
    routines_.clear();
    consts_.clear();
    lastTypeName_.clear();
    lastType_ = nullptr;
  }
  // The type a constant names. Constants come in runs of one type (the colours,
  // an importer's codes), so the last type found is kept with its name: a type
  // once found stays the first of its name for the whole compilation.
  TVpType* ConstType(const std::string& Name) {
    if (lastType_ && Name == lastTypeName_) return lastType_;
    TVpType* found = c_.Types.Find(Name);
    if (found) {
      lastTypeName_ = Name;
      lastType_ = found;
    }
    return found;
  }
  TIdentObject* BuildIdent(std::int32_t Tag) override {
    // Built after the compilation ended (the IDE or the debugger looking a
    // name up), the object still joins the compilation's objects, which own
    // it like every other table entry.
    TScopedValue<bool> building(c_.Compiled, false);
    if (Tag < 0) {
      const TConst& k = consts_[static_cast<std::size_t>(-Tag - 1)];
      TIdentObject* made = new TIdentObject(&c_);
      made->Kind = ikConstant;
      made->Value = k.Value;
      made->SetName(k.Name);
      made->SetType(k.Type);
      return made;
    }
    TRoutine& r = routines_[static_cast<std::size_t>(Tag)];
    TExternalMethod* m = c_.parser_->ParseNativeDeclaration(r.Decl, std::move(r.Call));
    m->Implemented = true;
    return m;
  }
  // A routine of the built-in routine tables or of an importer. A test builds
  // every such declaration under the types of every host and proves it gives no
  // message, so the start reads only its kind and name and the rest waits for
  // the first use. A text of another kind, or a name already taken, goes the
  // way of any other declaration, with its messages.
  void AddProven(const std::string& Decl, TCallNativeMethod Call) {
    TPlainDeclaration head(c_, Decl);
    if (head.Head().empty() || c_.Globals.FindLower(head.LowerOfName(), head.HashOfName()))
      return c_.AddMethod(Decl, std::move(Call));
    c_.Globals.AddLazy(head.HashOfName(), this, AddRoutine(Decl, std::move(Call)));
  }
  bool HasLowerName(std::int32_t Tag, const std::string& Lower) const override {
    if (Tag < 0) return LowerName(consts_[static_cast<std::size_t>(-Tag - 1)].Name) == Lower;
    return LowerName(TPlainDeclaration(c_, routines_[static_cast<std::size_t>(Tag)].Decl).NameOf()) == Lower;
  }

 private:
  struct TRoutine {
    std::string Decl;
    TCallNativeMethod Call;
  };
  struct TConst {
    std::string Name;
    TVpType* Type;
    Variant Value;
  };
  TVpCompiler& c_;
  std::vector<TRoutine> routines_;
  std::vector<TConst> consts_;
  std::string lastTypeName_;
  TVpType* lastType_ = nullptr;
};

// The constants of the native enumerations: thousands are registered and a
// program names a few, so each waits in the global table by name and is built
// at the first lookup that reaches it, or when its type's values are listed.
class TVpCompiler::TPendingEnumValues final : public TLazyIdentSource {
 public:
  explicit TPendingEnumValues(TVpCompiler& c) : c_(c) {}
  // The values of Info, from its least to its greatest, take tags one after
  // another; answers the first. Listed: the values are Type's, which lists
  // them among its values.
  std::int32_t Add(TVpType* Type, PTypeInfo Info, bool Listed) {
    const std::int32_t first = nextTag_;
    enums_.push_back({Type, Info, first, Listed});
    nextTag_ += static_cast<std::int32_t>(std::max<std::int64_t>(0, Info->MaxValue - Info->MinValue + 1));
    return first;
  }
  void Clear() {
    enums_.clear();
    nextTag_ = 0;
  }
  TIdentObject* BuildIdent(std::int32_t Tag) override {
    const TEnum& e = enumOf(Tag);
    const std::int64_t ordinal = e.Info->MinValue + (Tag - e.FirstTag);
    const std::size_t slot = static_cast<std::size_t>(ordinal - e.Type->MinValue);
    // The table and the type's list of values share one object.
    if (e.Listed)
      if (TIdentObject* made = e.Type->Values.Built(slot)) return made;
    TScopedValue<bool> building(c_.Compiled, false);
    TIdentObject* made = new TIdentObject(&c_);
    made->SetName(enumName(e.Info, ordinal));
    made->Kind = ikConstant;
    made->Value = Variant(static_cast<int>(ordinal));
    made->SetType(e.Type);
    if (e.Listed) e.Type->Values.Fill(slot, made);
    return made;
  }
  bool HasLowerName(std::int32_t Tag, const std::string& Lower) const override {
    const TEnum& e = enumOf(Tag);
    return LowerName(enumName(e.Info, e.Info->MinValue + (Tag - e.FirstTag))) == Lower;
  }

 private:
  // One enumeration's values: thousands are registered, so they are kept by
  // their type rather than one by one.
  struct TEnum {
    TVpType* Type;
    PTypeInfo Info;
    std::int32_t FirstTag;
    bool Listed;
  };
  const TEnum& enumOf(std::int32_t Tag) const {
    const auto after = std::upper_bound(enums_.begin(), enums_.end(), Tag,
                                        [](std::int32_t tag, const TEnum& e) { return tag < e.FirstTag; });
    return *(after - 1);
  }
  TVpCompiler& c_;
  std::vector<TEnum> enums_;
  std::int32_t nextTag_ = 0;
};

TVpCompiler::TVpCompiler(TComponent* AOwner)
    : TComponent(AOwner),
      TRunState(this, this),
      Types(this),
      parser_(std::make_unique<TProgramParser>(*this)),
      pending_(std::make_unique<TPendingGlobals>(*this)),
      enumValues_(std::make_unique<TPendingEnumValues>(*this)) {
  SetAsniFunciton(af1251);
  SetDosFunction(df866);
}

TVpCompiler::~TVpCompiler() { Clear(); }

// --- reporting ---------------------------------------------------------------

void TVpCompiler::addMessage(std::int32_t ACol, std::int32_t ALine, const std::string& AUnitName, std::int32_t Code,
                             const std::string& Argument, std::int32_t AKind) {
  Messages.Add(new TVpCompilerMessage(ACol, ALine, AUnitName, Code, Argument, AKind, ZoLanguage));
  if (recordingImports_) importReports_.push_back({TImportReport::irMessage, {}, {}});
}

void TVpCompiler::DoMessage(const std::string& AUnitName, const std::string& Text) {
  if (recordingImports_) {
    importReports_.push_back({TImportReport::irProgress, AUnitName, Text});
    return;
  }
  if (!OnCompilerMessage) return;
  std::int32_t line = 1, col = 1;
  if (Tokens && Tokens->Count() > 0) {
    line = Tokens->Current().Line + 1;
    col = Tokens->Current().Col + 1;
  }
  addMessage(col, line, AUnitName, 0, Text, mkInformation);
  OnCompilerMessage(AUnitName.empty() ? Text : AUnitName + ": " + Text);
}

void TVpCompiler::ReportText(const std::string& Text) {
  if (recordingImports_) importReports_.push_back({TImportReport::irText, {}, Text});
  else if (OnCompilerMessage) OnCompilerMessage(Text);
}

void TVpCompiler::Error(const std::string& UnitText, std::int32_t Code, const std::string& Param) {
  ErrorFlag = true;
  std::int32_t line = 0, col = 0;
  if (Tokens && Tokens->Count() > 0) {
    line = Tokens->Current().Line + 1;
    col = Tokens->Current().Col + 1;
  }
  addMessage(col, line, UnitText, Code, Param, mkError);
  passLastMessage();
}

void TVpCompiler::Hint(const std::string& UnitText, const std::string& Text) {
  addMessage(Tokens->Current().Col + 1, Tokens->Current().Line + 1, UnitText, msgOwnText, Text, mkHint);
  passLastMessage();
}

void TVpCompiler::ReportAt(TIdentObject* Ident, std::int32_t Kind, const std::string& Text) {
  if (Kind == mkError) ErrorFlag = true;
  addMessage(Ident->DeclCol + 1, Ident->DeclLine + 1, Ident->UnitName(), msgOwnText, Text, Kind);
  passLastMessage();
}

void TVpCompiler::passLastMessage() {
  if (recordingImports_) {
    importReports_.back().Passed = true;
    return;
  }
  if (OnError) OnError(static_cast<TVpCompilerMessage*>(Messages.GetItem(Messages.Count() - 1)));
}

// --- life cycle --------------------------------------------------------------

void TVpCompiler::Clear() {
  ClearClassData();
  Compiled = false;
  Units.Clear();
  Globals.Clear();
  pending_->Clear();
  enumValues_->Clear();
  FormClasses.clear();
  Tokens = nullptr;
  Types.Clear();
  Messages.Clear();
  AllObjects.Clear();
  ErrorFlag = false;
  MainProgram = nullptr;
  Importers.Clear();
  // Bridge classes are registered anew by every compilation, so the registry
  // starts empty each time instead of growing with every compile check.
  EventHandlers.Clear();
  IntegerType = Int64Type = BooleanType = VariantType = ArrayType = IDispatchType = ExtendedType = nullptr;
  CharType = StringType = PointerType = SetType = nullptr;
  LineCount = 0;
  parser_->Reset();
  importReports_.clear();
  importsPrepared_ = false;
}

bool TVpCompiler::runImports() {
  // The platform's decimal separator comes back however the imports end.
  TScopedValue<char> separator(FormatSettings().DecimalSeparator);
  auto report = [this](const std::string& text) { DoMessage("", text); };
  auto phase = [&](const char* text, bool (TVpCompiler::*run)()) {
    report(text);
    if (!(this->*run)() || ErrorFlag) return false;
    report("OK");
    return true;
  };
  report("Подготовка к компиляции");
  return phase("Импорт типов", &TVpCompiler::typePhase) &&
         phase("Импорт свойств типов", &TVpCompiler::typeMemberPhase) &&
         phase("Импорт констант", &TVpCompiler::constantPhase) &&
         phase("Импорт переменных", &TVpCompiler::variablePhase) &&
         phase("Импорт объектов", &TVpCompiler::objectPhase) && phase("Импорт методов", &TVpCompiler::routinePhase);
}

bool TVpCompiler::PrepareImports() {
  Clear();
  {
    TScopedValue<bool> recording(recordingImports_, true);
    importsPassed_ = runImports();
  }
  importsPrepared_ = true;
  return importsPassed_;
}

// The prepared imports' reports, passed on as the compile's own: the messages
// they recorded move behind the progress texts that came before them.
void TVpCompiler::giveImportReports() {
  std::vector<TObject*> recorded;
  for (int i = 0; i < Messages.Count(); ++i) recorded.push_back(Messages.GetItem(i));
  while (Messages.Count() > 0) Messages.Delete(Messages.Count() - 1);
  std::size_t next = 0;
  for (const TImportReport& r : importReports_) switch (r.Kind) {
      case TImportReport::irProgress: DoMessage(r.Unit, r.Text); break;
      case TImportReport::irText: ReportText(r.Text); break;
      case TImportReport::irMessage:
        Messages.Add(recorded[next++]);
        if (r.Passed) passLastMessage();
        break;
    }
  importReports_.clear();
}

bool TVpCompiler::Compile() {
  bool imported;
  if (importsPrepared_) {
    // Whatever happens below, a later compile imports anew.
    importsPrepared_ = false;
    giveImportReports();
    imported = importsPassed_;
  } else {
    Clear();
    imported = runImports();
  }
  Tracing = static_cast<bool>(OnExecuteInstruction);
  StackLimit = NativeStackLimit();
  // The platform's decimal separator comes back however the compilation ends.
  std::optional<TScopedValue<char>> separator(std::in_place, FormatSettings().DecimalSeparator);
  auto report = [this](const std::string& text) { DoMessage("", text); };
  bool parsed = false;
  std::chrono::steady_clock::time_point start;
  if (imported) {
    if (OnGetUnitSource) {
      report("Запуск процесса компиляции");
      start = std::chrono::steady_clock::now();
      FormatSettings().DecimalSeparator = '.';
      parsed = true;
      parseMainProgram();
    } else {
      report("Исходный код программы не найден");
    }
  }

  if (ErrorFlag) {
    DoMessage(MainProgram ? MainProgram->Name : std::string(), "Компиляция не возможна из-за ошибок");
    return false;
  }
  Compiled = true;
  std::string text = "Компиляция завершена успешно. Обработано модулей: " + std::to_string(Units.Count()) +
                     ". Обработано строк: " + std::to_string(LineCount + 1);
  if (parsed) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    separator.reset();  // the time shows with the platform's own separator
    text += "  (" + FloatToStr(static_cast<double>(ms.count()) / 1000.0) + " сек)";
  }
  DoMessage(MainProgram ? MainProgram->Name : std::string("Программа нет найдена"), text);
  return true;
}

void TVpCompiler::Run(Variant& Result) {
  StackLimit = NativeStackLimit();
  MainProgram->GetValue(Result);
}

void TVpCompiler::parseMainProgram() {
  MainProgram = new TUnitProc(this);
  Units.Add(MainProgram);
  MainProgram->Tokens = ScanText(OnGetUnitSource("!"), "", true);
  Tokens = MainProgram->Tokens.get();
  parser_->ParseProgram();
}

// --- phases ------------------------------------------------------------------

bool TVpCompiler::typePhase() {
  for (const TBuiltInType& t : BuiltInTypes()) AddSimpleType(t.Name, t.BaseType);
  IntegerType = Types.Find("Integer");
  Int64Type = Types.Find("Int64");
  BooleanType = Types.Find("Boolean");
  VariantType = Types.Find("Variant");
  ArrayType = Types.Find("Array");
  IDispatchType = Types.Find("IDispatch");
  ExtendedType = Types.Find("Расширенное");
  CharType = Types.Find("Char");
  StringType = Types.Find("String");
  PointerType = Types.Find("Pointer");
  SetType = Types.Find("Set");
  if (OnAddSimpleType) OnAddSimpleType([this](const std::string& n, TzoBaseType b) { return AddSimpleType(n, b); });
  for (TClassImpoerterClass importer : BuiltInImporters()) AddImporter(importer);
  if (OnAddClassImporter) OnAddClassImporter([this](TClassImpoerterClass c) { AddImporter(c); });
  if (OnAddTypeInfo) OnAddTypeInfo([this](PTypeInfo ti, const std::string& n) { return AddType(ti, n); });
  if (OnAddClass) OnAddClass([this](TClass c, const std::string& alt) { return AddClass(c, alt); });
  return !ErrorFlag;
}

bool TVpCompiler::typeMemberPhase() {
  const std::int32_t count = Types.Count();
  for (std::int32_t i = 0; i < count; ++i) {
    TVpType* t = Types.GetItem(i);
    if (t->Importer) {
      if (t->Importer->ImportsMembersWhenUsed()) t->Members.ImportWhenUsed(t);
      else t->Importer->ImportTypeProps(t);
    }
    if (OnAddTypeProp) OnAddTypeProp(t);
    if (ErrorFlag) {
      Error(t->Importer ? t->Importer->ClassName() : std::string(), msgOwnText, "Ошибка при импорте типов");
      return false;
    }
  }
  return true;
}

bool TVpCompiler::constantPhase() {
  for (const TBuiltInConst& c : BuiltInConsts()) AddConst(c.Name, c.TypeName, c.Value);
  for (const TColorName& c : ColorNames()) AddConst(c.Name, "TColor", Variant(c.Value));
  if (OnAddConst)
    OnAddConst([this](const std::string& n, const std::string& t, const Variant& v) { AddConst(n, t, v); });
  return !ErrorFlag;
}

bool TVpCompiler::variablePhase() {
  AddSysVar(
      "DecimalSeparator", "Char", [](Variant& v) { v = Variant(std::string(1, FormatSettings().DecimalSeparator)); },
      [](const Variant& v) {
        const std::string s = v.toString();
        if (!s.empty()) FormatSettings().DecimalSeparator = s[0];
      });
  return !ErrorFlag;
}

bool TVpCompiler::objectPhase() {
  if (OnAddObject) OnAddObject([this](const std::string& n, TObject* o) { AddObject(n, o); });
  return !ErrorFlag;
}

bool TVpCompiler::routinePhase() {
  const TAddMethodProc proven = [this](const std::string& decl, TCallNativeMethod call) {
    pending_->AddProven(decl, std::move(call));
  };
  for (TMethodsDef* table : MethodsDefList()) table->AddMethods(proven);
  if (OnAddMethod)
    OnAddMethod([this](const std::string& decl, TCallNativeMethod call) { AddMethod(decl, std::move(call)); });
  return !ErrorFlag;
}

// --- registration ------------------------------------------------------------

TVpType* TVpCompiler::AddSimpleType(const std::string& AName, TzoBaseType ABaseType) {
  return Types.AddSimpleType(AName, ABaseType);
}

TVpType* TVpCompiler::AddType(PTypeInfo ATypeInfo, const std::string& WithName) {
  if (!ATypeInfo) return nullptr;
  const std::string name = WithName.empty() ? std::string(ATypeInfo->Name ? ATypeInfo->Name : "") : WithName;
  TzoBaseType base;
  switch (ATypeInfo->Kind) {
    case tkInteger: base = btInt; break;
    case tkEnumeration: base = btEnum; break;
    case tkSet: base = btSet; break;
    case tkMethod: base = btEvent; break;
    case tkArray: base = btArray; break;
    case tkInterface: base = btIntf; break;
    default: return nullptr;
  }
  const std::int32_t before = Types.Count();
  TVpType* t = Types.AddType(name, base, ATypeInfo, nullptr, nullptr);
  const bool added = Types.Count() > before;
  if (base == btEnum) {
    if (added) {
      t->MinValue = ATypeInfo->MinValue;
      t->MaxValue = ATypeInfo->MaxValue;
    }
    std::int32_t tag = enumValues_->Add(t, ATypeInfo, added);
    if (added && ATypeInfo->MinValue <= ATypeInfo->MaxValue)
      t->Values.Await(enumValues_.get(), tag, static_cast<std::size_t>(ATypeInfo->MaxValue - ATypeInfo->MinValue + 1));
    for (std::int64_t v = ATypeInfo->MinValue; v <= ATypeInfo->MaxValue; ++v, ++tag)
      Globals.AddLazy(lowerNameHash(enumName(ATypeInfo, v)), enumValues_.get(), tag);
  } else if (base == btSet && added && ATypeInfo->CompType) {
    t->MinValue = ATypeInfo->CompType->MinValue;
    t->MaxValue = ATypeInfo->CompType->MaxValue;
  }
  return t;
}

TVpType* TVpCompiler::AddClass(TClass AClass, const std::string& AltClassName) {
  // Each name is lowered once, for the lookup and the new descriptor alike.
  std::string lower = LowerName(AClass->name);
  const std::uint32_t hash = NameHash(lower);
  TVpType* t = Types.FindLower(lower, hash);
  if (!t) {
    // The parent's descriptor, made first when it has none yet.
    TVpType* parent = AClass->parent ? AddClass(AClass->parent, "") : nullptr;
    // Nothing reads a class descriptor's type record, so none is made for it:
    // the published part it would make is built when a program first reads one.
    t = Types.AddType(AClass->name, std::move(lower), hash, btClass, nullptr, parent, AClass);
  }
  if (AltClassName.empty()) return t;
  std::string altLower = LowerName(AltClassName);
  const std::uint32_t altHash = NameHash(altLower);
  if (!Types.FindLower(altLower, altHash)) {
    TVpType* alt = Types.AddType(AltClassName, std::move(altLower), altHash, btClass, t->TypeInfo, t->Parent, AClass);
    // The alternative name must show the members registered for the class name.
    alt->AliasOf = t;
  }
  return t;
}

TVpType* TVpCompiler::AddRecordType(const std::string& AName, std::int32_t ASize) {
  TVpType* t = Types.AddType(AName, btRecord, nullptr, nullptr, nullptr);
  t->RecordSize = ASize;
  return t;
}

TIdentObject* TVpCompiler::addGlobal(TIdentObject* Ident, const std::string& AName, TVpType* AType) {
  Ident->SetName(AName);
  Ident->SetType(AType);
  Globals.Add(Ident);
  return Ident;
}

void TVpCompiler::AddConst(const std::string& ConstName, const std::string& ATypeName, const Variant& AValue) {
  std::string lower = LowerName(ConstName);
  const std::uint32_t hash = NameHash(lower);
  if (Globals.FindLower(lower, hash)) return Error("External AddConst", msgIdentifierRedeclared, ConstName);
  // A constant of a known type waits for its first use; an unknown type is
  // reported now.
  if (TVpType* type = pending_->ConstType(ATypeName)) {
    Globals.AddLazy(hash, pending_.get(), pending_->AddConst(ConstName, type, AValue));
    return;
  }
  TIdentObject* c = new TIdentObject(this);
  c->Kind = ikConstant;
  c->Value = AValue;
  addGlobal(c, ConstName, FindType(ATypeName));
}

void TVpCompiler::AddEventHandler(PTypeInfo ATypeInfo, TVpEventHandlerClass AHandlerClass) {
  AddType(ATypeInfo, "");
  EventHandlers.Add(new TVpEventHandlerReg(ATypeInfo, AHandlerClass));
}

void TVpCompiler::AddVar(const std::string& AName, const std::string& ATypeName) {
  if (IsIdentifierDeclared(AName, 0)) return Error("External AddVar", msgIdentifierRedeclared, AName);
  TVpType* t = FindType(ATypeName);
  TIdentObject* v = IdentClassForType(t);
  v->Kind = ikVariable;
  addGlobal(v, AName, t);
}

void TVpCompiler::AddSysVar(const std::string& AName, const std::string& ATypeName, TSysVarObject::Getter Getter,
                            TSysVarObject::Setter Setter) {
  if (IsIdentifierDeclared(AName, 0)) return Error("External AddVar", msgIdentifierRedeclared, AName);
  addGlobal(new TSysVarObject(this, std::move(Getter), std::move(Setter)), AName, FindType(ATypeName));
}

void TVpCompiler::AddMethod(const std::string& MethodDecl, TCallNativeMethod CallProc) {
  TPlainDeclaration plain(*this, MethodDecl);
  if (const std::string_view name = plain.Name(); !name.empty()) {
    const std::uint32_t hash = plain.HashOfName();
    if (Globals.FindLower(plain.LowerOfName(), hash)) {
      ReportText("External method " + std::string(name) + " Идентификатор с таким имененем уже существует");
      ErrorFlag = true;
    }
    Globals.AddLazy(hash, pending_.get(), pending_->AddRoutine(MethodDecl, std::move(CallProc)));
    return;
  }
  TExternalMethod* m = parser_->ParseNativeDeclaration(MethodDecl, std::move(CallProc));
  if (!m) return;
  m->Implemented = true;
  if (IsIdentifierDeclared(m->Name, m->Hash)) {
    ReportText(m->UnitName() + " Идентификатор с таким имененем уже существует");
    ErrorFlag = true;
  }
  Globals.Add(m);
}

void TVpCompiler::AddObject(const std::string& ObjName, TObject* AObject) {
  if (IsIdentifierDeclared(ObjName, 0)) {
    ErrorFlag = true;
    ReportText("[Ошибка] Добавление объекта с именем " + ObjName + ". Идентификатор с таким именем уже существует");
    return;
  }
  TVpType* t = Types.Find(AObject->ClassName());
  if (!t) t = AddClass(AObject->ClassType(), "");
  TIdentObject* v = new TIdentObject(this);
  v->Kind = ikVariable;
  v->Value = Variant(static_cast<long long>(LiveObjects::RefOf(AObject)));
  addGlobal(v, ObjName, t);
}

void TVpCompiler::AddImporter(TClassImpoerterClass AClass) {
  TObject* made = AClass && AClass->createPlain ? AClass->createPlain() : nullptr;
  auto* importer = dynamic_cast<TClassImporter*>(made);
  if (!importer) {
    delete made;  // what is not an importer goes at once
    throw EInvalidCast(std::string("Not an importer class: ") + (AClass ? AClass->name : "nil"));
  }
  importer->Compiler = this;
  Importers.Add(importer);
  importer->AddSimpleTypes([this](const std::string& n, TzoBaseType b) { return AddSimpleType(n, b); });
  importer->AddTypeInfos([this](PTypeInfo ti, const std::string& n) { return AddType(ti, n); });
  importer->AddClasses([this](TClass c, const std::string& alt) { return AddClass(c, alt); },
                       [this](const std::string& n, std::int32_t size) { return AddRecordType(n, size); });
  importer->AddConsts([this](const std::string& n, const std::string& t, const Variant& v) { AddConst(n, t, v); });
  importer->AddEventHandlers([this](PTypeInfo ti, TVpEventHandlerClass c) { AddEventHandler(ti, c); });
  importer->AddMethods(
      [this](const std::string& d, TCallNativeMethod call) { pending_->AddProven(d, std::move(call)); });
  importer->AddVars([this](const std::string& n, const std::string& t) { AddVar(n, t); });
  importer->AddObjects([this](const std::string& n, TObject* o) { AddObject(n, o); });
}

TVpEventHandlerClass TVpCompiler::FindEventHandlerClass(PTypeInfo ATypeInfo) const {
  for (int i = 0; i < EventHandlers.Count(); ++i) {
    auto* reg = static_cast<TVpEventHandlerReg*>(EventHandlers.GetItem(i));
    if (reg->TypeInfo == ATypeInfo) return reg->HandlerClass;
  }
  return nullptr;
}

// --- lookups -----------------------------------------------------------------

namespace {

// The type of that name in the scope chain, the used units or the globals.
TVpType* typeNamed(TVpCompiler* c, const std::string& lower, std::uint32_t hash, TVpCustomProc* scope) {
  for (TVpCustomProc* s = scope; s; s = EnclosingScope(s))
    if (TVpType* t = s->DeclaredTypes() ? s->DeclaredTypes()->Find(lower, hash) : nullptr) return t;
  if (const auto* units = UsedUnitsOf(scope))
    for (TVpCustomProc* u : *units)
      if (TVpType* t = u->DeclaredTypes() ? u->DeclaredTypes()->Find(lower, hash) : nullptr) return t;
  return c->Types.Find(lower, hash);
}

}  // namespace

bool TVpCompiler::IsIdentifierDeclared(std::string_view Name, std::uint32_t Hash, TVpCustomProc* Scope) {
  const std::string lower = LowerName(Name);
  if (Hash == 0) Hash = NameHash(lower);
  for (TVpCustomProc* s = Scope; s; s = EnclosingScope(s))
    if (s->Declarations.FindLower(lower, Hash)) return true;
  if (const auto* units = UsedUnitsOf(Scope))
    for (TVpCustomProc* u : *units)
      if (u->Declarations.FindLower(lower, Hash)) return true;
  return Globals.FindLower(lower, Hash) != nullptr;
}

TIdentObject* TVpCompiler::LookupIdentifier(std::string_view Name, std::uint32_t Hash, TVpCustomProc* Scope) {
  const std::string lower = LowerName(Name);
  if (Hash == 0) Hash = NameHash(lower);
  TIdentObject* found = nullptr;
  for (TVpCustomProc* s = Scope; s && !found; s = EnclosingScope(s)) found = s->Declarations.FindLower(lower, Hash);
  if (!found)
    if (const auto* units = UsedUnitsOf(Scope))
      for (TVpCustomProc* u : *units) {
        // A unit's own name stands for the unit (a qualified name follows).
        found = u->HasName(lower, Hash) ? u : u->Declarations.FindLower(lower, Hash);
        if (found) break;
      }
  if (found) {
    found->Used = true;
    return found;
  }
  return Globals.FindLower(lower, Hash);
}

bool TVpCompiler::IsTypeDeclared(std::string_view Name, TVpCustomProc* Scope) {
  const std::string lower = LowerName(Name);
  return typeNamed(this, lower, NameHash(lower), Scope) != nullptr;
}

TVpType* TVpCompiler::FindType(std::string_view Name, TVpCustomProc* Scope, bool Report) {
  const std::string lower = LowerName(Name);
  if (TVpType* t = typeNamed(this, lower, NameHash(lower), Scope)) return t;
  if (Report) Error(Scope ? Scope->UnitName() : std::string(), msgUnknownType, std::string(Name));
  return VariantType;
}

TIdentObject* TVpCompiler::IdentClassForType(TVpType* AType) {
  switch (AType ? AType->BaseType : btVariant) {
    case btInt: return new TIntegerObject(this);
    case btString: return new TStringObject(this);
    case btEnum: return new TEnumObject(this);
    case btClass:
      return AType->IsRecord ? static_cast<TIdentObject*>(new TScriptRecord(this)) : new TIdentObject(this);
    case btArray: return new TArrayObject(this);
    case btSet: return new TSetObject(this);
    case btRecord: return new TRecObject(this);
    case btPointer: return new TAdresExpression(this);
    case btPointerProc: return new TPointerProc(this);
    default: return new TIdentObject(this);
  }
}

TVpType* TVpCompiler::FindFormClass(std::string_view Name, std::uint32_t Hash) const {
  const std::string lower = LowerName(Name);
  if (Hash == 0) Hash = NameHash(lower);
  for (TVpType* t : FormClasses)
    if (t->Hash == Hash && t->LowerName == lower) return t;
  return nullptr;
}

TIdentObject* TVpCompiler::FindFormMethod(std::string_view ClassName, std::string_view MethodName) const {
  TVpType* t = FindFormClass(ClassName);
  if (!t || t->BaseType != btClass) return nullptr;
  TIdentObject* m = t->Members.Find(MethodName);
  return m && m->Kind == ikRoutine ? m : nullptr;
}

void TVpCompiler::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent != this) FreeClassData(AComponent);
  TComponent::Notification(AComponent, Operation);
}

// --- scanning ----------------------------------------------------------------

std::unique_ptr<TTokensList> TVpCompiler::ScanText(std::string Text, const std::string& AUnitName, bool OnDemand) {
  auto scanner = std::make_unique<TVpParser>(RussianKeywords, ZoLanguage);
  scanner->TakeText(std::move(Text));
  if (OnDemand && !scanner->HasProblems()) return TTokensList::OnDemand(std::move(scanner));
  std::unique_ptr<TTokensList> list = scanner->Tokenize();
  if (!list->Problems.empty()) {
    TScopedValue<TTokensList*> current(Tokens, list.get());
    for (const TScanProblem& p : list->Problems) {
      list->Index = p.Index;
      Error(AUnitName, p.Code, p.Param);
    }
    list->Index = 0;
  }
  return list;
}
