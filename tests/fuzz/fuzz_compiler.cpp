// Compiles random token streams: each input byte picks one token from a
// vocabulary of every keyword, a few names a prelude declares, literals and
// symbols, so the parser meets near-programs rather than line noise. Compiling
// must end with a result or a stack overflow report, never a crash or a hang.
#include <array>
#include <cstdint>
#include <string>

#include "core/compiler.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

// The position of a word is its meaning in an input, so inserting or moving one changes the
// program that a saved input stands for. The list has 123 entries, fewer than the 256 values of a
// byte, so each of them can be reached: byte 2 gives begin, and so do 125 and 248. Entries past
// the 256th could not be picked at all.
constexpr std::array kWords = {"and",
                               "array",
                               "begin",
                               "case",
                               "const",
                               "div",
                               "do",
                               "downto",
                               "else",
                               "elseif",
                               "end",
                               "for",
                               "function",
                               "if",
                               "in",
                               "mod",
                               "not",
                               "of",
                               "or",
                               "procedure",
                               "method",
                               "program",
                               "repeat",
                               "record",
                               "set",
                               "shl",
                               "shr",
                               "then",
                               "to",
                               "type",
                               "until",
                               "break",
                               "continue",
                               "exit",
                               "uses",
                               "var",
                               "while",
                               "with",
                               "xor",
                               "class",
                               "constructor",
                               "destructor",
                               "inherited",
                               "private",
                               "public",
                               "property",
                               "as",
                               "is",
                               "unit",
                               "try",
                               "except",
                               "on",
                               "finally",
                               "forward",
                               "interface",
                               "implementation",
                               "initialization",
                               "out",
                               "nil",
                               "false",
                               "true",
                               "начало",
                               "конец",
                               "если",
                               "тогда",
                               "иначе",
                               "для",
                               "пока",
                               "выполнять",
                               "I",
                               "J",
                               "S",
                               "B",
                               "A",
                               "E",
                               "F",
                               "P",
                               "Integer",
                               "String",
                               "Boolean",
                               "Variant",
                               "Exception",
                               "Print",
                               "0",
                               "1",
                               "255",
                               "300",
                               "3000000000",
                               "1.5",
                               "'x'",
                               "'text'",
                               "#13",
                               "$FF",
                               ";",
                               ",",
                               ".",
                               ":",
                               "(",
                               ")",
                               "[",
                               "]",
                               ":=",
                               "=",
                               "==",
                               "<>",
                               "<",
                               "<=",
                               ">",
                               ">=",
                               "+",
                               "-",
                               "*",
                               "/",
                               "++",
                               "--",
                               "+=",
                               "-=",
                               "..",
                               "@",
                               "^",
                               "<<",
                               ">>",
                               "\n"};

// Gives the one-letter names of the vocabulary a declaration, each spelt as it is there, so that
// random tokens can form expressions and calls that get past name lookup. It stops after the
// function P without a main begin, which lets the tokens go on with declarations or open the body
// themselves. The closing blank keeps the first token apart from it.
constexpr const char* kPrelude =
    "program F; type T = (T0, T1); var I, J: Integer; S: String; B: Boolean; A: array[0..3] of Integer; "
    "E: set of 0..9; function P(X: Integer; var Y: Integer): Integer; begin Result := X; end; ";

}  // namespace

// Builds the whole source text first and hands it to the compiler through a callback. The outcome
// of the compilation is not looked at: a rejected program is as good as an accepted one, and a run
// fails by crashing, hanging or letting out an exception other than the one caught below.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An input without bytes has no mode byte to read. One byte is enough: the compiler then gets
  // the bare prelude or an empty text.
  if (size == 0) return 0;
  // The first byte chooses the dialect, the keywords and whether the prelude comes first.
  const std::uint8_t mode = data[0];
  // The three bits are independent: mode 5 means slPascal, Russian keywords off and the prelude
  // first, while mode 2 means slPPlus, Russian keywords on and no prelude.
  std::string text = mode & 4 ? kPrelude : "";
  for (std::size_t i = 1; i < size; ++i) {
    // The remainder keeps any byte inside the list. Bytes 69, 101, 83 and 93 become "I := 0 ;", an
    // assignment to a variable of the prelude.
    text += kWords[data[i] % kWords.size()];
    // Without the blank, neighbours would fuse into other tokens. With it < followed by = stays
    // two tokens, and <= comes from its own entry.
    text += ' ';
  }
  TVpCompiler c(nullptr);
  c.ZoLanguage = mode & 1 ? slPascal : slPPlus;
  c.RussianKeywords = (mode & 2) != 0;
  // The generated program is served under the name "!"; a unit named after uses gets an empty
  // source, so this callback takes nothing from disk. It holds text by reference, which works
  // because text is declared before the compiler and outlives it.
  c.OnGetUnitSource = [&](const std::string& name) { return name == "!" ? text : std::string(); };
  c.OnCompilerMessage = [](const std::string&) {};
  // Print is in the vocabulary but not in the prelude, so it is registered here in every mode. The
  // body does nothing, since the program is compiled and not run.
  c.OnAddMethod = [](const TAddMethodProc& add) {
    add("procedure Print(V: Variant)", [](TObject*, Variant&) { return Variant(); });
  };
  try {
    // Callbacks and options have to be in place by now. Any exception but EStackOverflow leaves
    // the function and ends the process, which is how the fuzzer sees a failure.
    c.Compile();
  } catch (const EStackOverflow&) {
    // Nesting deeper than the stack allows is reported this way.
  }
  return 0;
}
