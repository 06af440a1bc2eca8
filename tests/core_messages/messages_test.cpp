/*
 * Checks the single line a compiler message prints from its kind, code, argument, language and
 * position. A table runs one message per case through GetText, and separate tests cover an empty
 * unit name and the presence of a text for the error codes.
 */
#include <gtest/gtest.h>

#include "core/compiler_messages.h"

namespace {

struct Case {
  std::int32_t kind;
  std::int32_t code;
  const char* argument;
  TZoLanguage lang;
  const char* line;  // GetText of a message in Unit1 at line 3, column 7
};

class MessageTable : public ::testing::TestWithParam<Case> {};

TEST_P(MessageTable, PrintsOneLine) {
  const Case& c = GetParam();
  // The constructor takes the column before the line, while the printed form puts the line first:
  // 7, 3 shows as (3,7).
  TVpCompilerMessage m(7, 3, "Unit1", c.code, c.argument, c.kind, c.lang);
  EXPECT_EQ(m.GetText(), c.line);
  EXPECT_EQ(m.Kind, c.kind);
  EXPECT_EQ(m.Code, c.code);
}

// For an error the code picks the text, and the argument appears only where that text has a place
// for it: code 7 drops "whatever". Code 18 also depends on the language, ':=' for slPascal and '='
// for slPPlus. Hints, warnings and information print the argument itself, whatever the code. The
// unknown kind 7 leaves nothing after the position.
INSTANTIATE_TEST_SUITE_P(
    KindsAndCodes, MessageTable,
    ::testing::Values(
        Case{mkError, 0, "Foo", slPascal, "[Ошибка] Unit1(3,7): Неизвестный идентификатор 'Foo'"},
        Case{mkError, 7, "whatever", slPascal, "[Ошибка] Unit1(3,7): Ожидается ';'"},
        Case{mkError, 18, "", slPascal, "[Ошибка] Unit1(3,7): Ожидается ':='"},
        Case{mkError, 18, "", slPPlus, "[Ошибка] Unit1(3,7): Ожидается '='"},
        Case{mkError, 55, "Foo", slPascal, "[Ошибка] Unit1(3,7): Ожидается функция вместо процедуры Foo"},
        Case{mkError, 56, "Foo", slPascal, "[Ошибка] Unit1(3,7): Ожидается процедура вместо функции Foo"},
        Case{mkError, 51, "String", slPascal,
             "[Ошибка] Unit1(3,7): Множество не может использовать значение с типом String"},
        Case{mkError, 32, "L1", slPascal, "[Ошибка] Unit1(3,7): Label '%s' not set"},
        Case{mkError, 38, "Ожидается '..'", slPascal, "[Ошибка] Unit1(3,7): Ожидается '..'"},
        // The argument is put in as it is, even when it looks like a format.
        Case{mkError, 10, "%s%d", slPascal, "[Ошибка] Unit1(3,7): Идентификатор '%s%d' объявлен повторно"},
        Case{mkError, 58, "x", slPascal, "[Ошибка] Unit1(3,7): "},
        Case{mkHint, 38, "Переменная не используется", slPascal, "[Подсказка] Unit1(3,7): Переменная не используется"},
        Case{mkWarning, 5, "Осторожно", slPascal, "[Предупреждение] Unit1(3,7): Осторожно"},
        Case{mkInformation, 0, "Импорт типов", slPascal, "Unit1(3,7): Импорт типов"},
        Case{7, 0, "lost", slPascal, "Unit1(3,7): "}));

// With an empty unit name the line goes straight from the kind's prefix, if there is one, to the
// position.
TEST(CompilerMessage, WithoutUnitName) {
  EXPECT_EQ(TVpCompilerMessage(1, 1, "", 0, "OK", mkInformation, slPascal).GetText(), "(1,1): OK");
  EXPECT_EQ(TVpCompilerMessage(0, 0, "", 10, "ssShift", mkError, slPascal).GetText(),
            "[Ошибка] (0,0): Идентификатор 'ssShift' объявлен повторно");
}

TEST(CompilerMessage, EveryCodeHasItsText) {
  for (std::int32_t code = 0; code <= kMaxMessageCode; ++code) {
    if (code == 38) continue;  // its text is the argument
    // The argument is empty, so what is found here comes from the code's own text; the loop
    // includes kMaxMessageCode itself.
    EXPECT_FALSE(ErrorMessageText(code, "", slPascal).empty()) << code;
  }
}

}  // namespace
