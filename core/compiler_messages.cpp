/*
 * Builds the text of compiler messages and their one-line printed form. The TVpCompilerMessage
 * constructor settles the text once: messageText picks by kind, and for errors ErrorMessageText
 * picks by code, either composing the text itself or taking a row of the code table. GetText later
 * only joins the stored parts, so a message no longer needs the language it was built with.
 * Functions here report an unknown kind or code with an empty string and raise nothing of their
 * own.
 */
#include "core/compiler_messages.h"

#include <string_view>
#include <utility>

namespace {

// How an error text uses its argument.
enum class Arg { Ignored, Inserted };

// One row per message code, found by position: row 12 is the text of code 12. A new code needs its
// row at exactly that index and a higher kMaxMessageCode. If only the maximum grows, the rows left
// over are zero-initialised, which gives an empty text and an ignored argument.
struct CodeText {
  std::string_view text;
  Arg arg;
};

// The assignment, own-text and function-expected codes build their text in
// ErrorMessageText.
constexpr CodeText kCodeTexts[kMaxMessageCode + 1] = {
    /* 0 */ {"Неизвестный идентификатор '%s'", Arg::Inserted},
    /* 1 */ {"Ожидается идентификатор", Arg::Ignored},
    /* 2 */ {"Ошибка в комментарии", Arg::Ignored},
    /* 3 */ {"Ошибочная строка", Arg::Ignored},
    /* 4 */ {"Ошибочный символ", Arg::Ignored},
    /* 5 */ {"Синтаксическая ошибка", Arg::Ignored},
    /* 6 */ {"Неожиданный конец файла", Arg::Ignored},
    /* 7 */ {"Ожидается ';'", Arg::Ignored},
    /* 8 */ {"Ожидается 'BEGIN'", Arg::Ignored},
    /* 9 */ {"Ожидается '.'", Arg::Ignored},
    /* 10 */ {"Идентификатор '%S' объявлен повторно", Arg::Inserted},
    /* 11 */ {"Ожидается ':'", Arg::Ignored},
    /* 12 */ {"Неизвестный тип '%S'", Arg::Inserted},
    /* 13 */ {"Ожидается ')'", Arg::Ignored},
    /* 14 */ {"Несовместимые типы '%S'", Arg::Inserted},
    /* 15 */ {"Ожидается указание типа", Arg::Ignored},
    /* 16 */ {"Тип '%S' объявлен повторно", Arg::Inserted},
    /* 17 */ {"Внешняя ошибка '%S'", Arg::Inserted},
    /* 18 */ {"", Arg::Ignored},
    /* 19 */ {"Ожидается 'THEN'", Arg::Ignored},
    /* 20 */ {"Ожидается 'DO'", Arg::Ignored},
    /* 21 */ {"Нет Result", Arg::Ignored},
    /* 22 */ {"Ожидается '('", Arg::Ignored},
    /* 23 */ {"Ожидается ','", Arg::Ignored},
    /* 24 */ {"Ожидается 'TO'", Arg::Ignored},
    /* 25 */ {"Ожидается 'IS'", Arg::Ignored},
    /* 26 */ {"Ожидается 'OF'", Arg::Ignored},
    /* 27 */ {"Ожидается ']'", Arg::Ignored},
    /* 28 */ {"Ожидается переменная", Arg::Ignored},
    /* 29 */ {"Ожидается константа", Arg::Ignored},
    /* 30 */ {"Ожидается строка", Arg::Ignored},
    /* 31 */ {"Ожидается 'END'", Arg::Ignored},
    /* 32 */ {"Label '%s' not set", Arg::Ignored},
    /* 33 */ {"Ожидается '['", Arg::Ignored},
    /* 34 */ {"Свойство '%S' только для записи", Arg::Inserted},
    /* 35 */ {"Свойство '%S' только для чтения", Arg::Inserted},
    /* 36 */ {"Переменная или параметр '%S' только для чтения", Arg::Inserted},
    /* 37 */ {"Ожидается тип класса", Arg::Ignored},
    /* 38 */ {"", Arg::Ignored},
    /* 39 */ {"Деление на 0", Arg::Ignored},
    /* 40 */ {"Математическая ошибка", Arg::Ignored},
    /* 41 */ {"Неверное количество параметров", Arg::Ignored},
    /* 42 */ {"Выражение возвращает неподходящий тип для данной операции", Arg::Ignored},
    /* 43 */ {"Оператор не применим к данному типу опреанда", Arg::Ignored},
    /* 44 */ {"Неверный тип параметра", Arg::Ignored},
    /* 45 */ {"Вызываемый метод не имеет параметров", Arg::Ignored},
    /* 46 */ {"Значение не может быть передано поссылке, требуется идентификатор", Arg::Ignored},
    /* 47 */ {"Метод '%S' в объявлении класса не найден", Arg::Inserted},
    /* 48 */ {"Ожидается Except или Finally", Arg::Ignored},
    /* 49 */ {"Ожидается Until", Arg::Ignored},
    /* 50 */ {"Инструкция Break применена вне цикла", Arg::Ignored},
    /* 51 */ {"Множество не может использовать значение с типом %S", Arg::Inserted},
    /* 52 */ {"Инструкция Continue применена вне цикла", Arg::Ignored},
    /* 53 */ {"Перекрестная ссылка модулей", Arg::Ignored},
    /* 54 */ {"Ожидается адрес метода", Arg::Ignored},
    /* 55 */ {"Ожидается функция вместо процедуры ", Arg::Ignored},
    /* 56 */ {"Ожидается процедура вместо функции %S", Arg::Inserted},
    /* 57 */ {"Ожидается Read", Arg::Ignored},
};

// Replaces the first marker only, looking for the lower-case form before the upper-case one. The
// argument is not scanned again, so a marker inside it stays as it is. Code 12 with "TFoo" gives
// "Неизвестный тип 'TFoo'"; a text without a marker comes back unchanged.
std::string insertArgument(std::string_view text, const std::string& argument) {
  std::string s(text);
  std::size_t at = s.find("%s");
  if (at == std::string::npos) at = s.find("%S");
  if (at != std::string::npos) s.replace(at, 2, argument);
  return s;
}

// Information and unknown kinds yield an empty view, which GetText takes as the sign to leave out
// the brackets. The views point at string literals, so they stay valid after the return.
std::string_view kindWord(std::int32_t kind) {
  switch (kind) {
    case mkError: return "Ошибка";
    case mkWarning: return "Предупреждение";
    case mkHint: return "Подсказка";
    default: return {};
  }
}

// Only errors consult the code and the language. For the other three known kinds the code is
// stored in the message but has no effect on its text.
std::string messageText(std::int32_t kind, std::int32_t code, const std::string& argument, TZoLanguage language) {
  switch (kind) {
    case mkError: return ErrorMessageText(code, argument, language);
    case mkInformation:
    case mkWarning:
    case mkHint: return argument;
    default: return {};
  }
}

}  // namespace

// The range check must come before the table is indexed, as codes arrive as plain integers. Three
// codes return before the lookup: 18 depends on the dialect (':=' for slPascal, '=' otherwise), 38
// is the argument itself, and 55 appends the argument to a row whose text already ends in a space.
std::string ErrorMessageText(std::int32_t Code, const std::string& Argument, TZoLanguage Language) {
  if (Code < 0 || Code > kMaxMessageCode) return {};
  switch (Code) {
    case msgAssignExpected: return Language == slPascal ? "Ожидается ':='" : "Ожидается '='";
    case msgOwnText: return Argument;
    case msgFunctionExpected: return std::string(kCodeTexts[msgFunctionExpected].text) + Argument;
    default: break;
  }
  const CodeText& ct = kCodeTexts[Code];
  return ct.arg == Arg::Inserted ? insertArgument(ct.text, Argument) : std::string(ct.text);
}

// Text is built from the parameters rather than from the members, so it does not depend on the
// order in which the members are initialised.
TVpCompilerMessage::TVpCompilerMessage(std::int32_t ACol, std::int32_t ALine, std::string AUnitName,
                                       std::int32_t ACode, const std::string& Argument, std::int32_t AKind,
                                       TZoLanguage Language)
    : Line(ALine),
      Col(ACol),
      UnitName(std::move(AUnitName)),
      Kind(AKind),
      Code(ACode),
      Text(messageText(AKind, ACode, Argument, Language)) {}

std::string TVpCompilerMessage::GetText() const {
  std::string s;
  const std::string_view word = kindWord(Kind);
  if (!word.empty()) {
    s += '[';
    s += word;
    s += "] ";
  }
  s += UnitName;
  s += '(';
  s += std::to_string(Line);
  s += ',';
  s += std::to_string(Col);
  s += "): ";
  s += Text;
  return s;
}
