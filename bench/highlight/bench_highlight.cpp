// bench_highlight: colours a generated 100,000-line module from scratch, once
// with the extended-dialect highlighter (every line's range, then every line's
// tokens and attributes, as an editor painting the whole text would ask) and
// once with a QSyntaxHighlighter that colours keywords, comments, strings and
// numbers by regular expressions over a QTextDocument holding the same text.
// Prints both times and the ratio (goal: within 2).
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/editor/highlighted_lines.h"
#include "studio/editor/extended_dialect_highlighter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 100000;

std::vector<std::string> makeModule() {
  const char* const routine[] = {"// Totals of the orders of one customer",
                                 "function OrderTotal(Customer: Integer; const Name: string): Double;",
                                 "var",
                                 "  I, Count: Integer; { the number of orders }",
                                 "  Sum: Double;",
                                 "begin",
                                 "  Sum := 0; Count := 0;",
                                 "  for I := 1 to 100 do",
                                 "    if Orders[I].Customer = Customer then",
                                 "      Sum := Sum + Orders[I].Amount * 1.2e+1",
                                 "    else",
                                 "      Count := Count + 1;",
                                 "    end;",
                                 "  end;",
                                 "  (* a note",
                                 "     over two lines *)",
                                 "  ShowMessage('Customer ' + Name + ': ' + FloatToStr(Sum));",
                                 "  Result := Sum;",
                                 "end;",
                                 ""};
  std::vector<std::string> lines = {"unit Orders;", "interface", "implementation"};
  // The size is tested only between whole routines of 20 lines, so the loop overshoots: 3 heading
  // lines plus 5000 routines make 100,003.
  while (static_cast<int>(lines.size()) < kLines)
    for (const char* line : routine) lines.push_back(line);
  // Cuts the overshoot, here the last routine's final three lines; the closing "end." then comes
  // on top of kLines, giving 100,001 lines.
  lines.resize(kLines);
  lines.push_back("end.");
  return lines;
}

// Where two rules cover the same characters, the later setFormat replaces the earlier one, so the
// order of the passes in highlightBlock decides the final colouring.
class TRegexHighlighter : public QSyntaxHighlighter {
 public:
  explicit TRegexHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    keywords_.setPattern(
        "\\b(begin|end|function|procedure|var|const|type|if|then|else|for|to|do|while|repeat|until|unit|"
        "interface|implementation|uses|class|record|of|and|or|not|div|mod|result)\\b");
    keywords_.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    // The optional fraction and exponent let "1.2e+1" match as one number instead of several
    // pieces.
    numbers_.setPattern("\\b[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?\\b");
    strings_.setPattern("'[^']*'");
    lineComment_.setPattern("//[^\\n]*");
    // Matches within a single block only, which suffices because the generated brace comments
    // close on their own line.
    braceComment_.setPattern("\\{[^}]*\\}");
    keyFormat_.setFontWeight(700);
    commentFormat_.setFontItalic(true);
  }

 protected:
  void highlightBlock(const QString& text) override {
    apply(text, keywords_, keyFormat_);
    apply(text, numbers_, plainFormat_);
    // plainFormat_ is never changed from its default, so this pass clears the bold from keywords
    // that stand inside a string.
    apply(text, strings_, plainFormat_);
    apply(text, lineComment_, commentFormat_);
    apply(text, braceComment_, commentFormat_);
    // "(* ... *)" over lines, carried in the block state.
    int start = previousBlockState() == 1 ? 0 : static_cast<int>(text.indexOf("(*"));
    // Assumes that no comment stays open; the loop sets 1 again if one does, and the next block
    // reads that through previousBlockState.
    setCurrentBlockState(0);
    while (start >= 0) {
      const int end = static_cast<int>(text.indexOf("*)", start));
      if (end < 0) {
        // For "  (* a note" this colours 9 characters from position 2. The next line then starts
        // at 0, finds its "*)" at 20 and colours 22 characters, closer included.
        setFormat(start, static_cast<int>(text.length()) - start, commentFormat_);
        setCurrentBlockState(1);
        break;
      }
      setFormat(start, end + 2 - start, commentFormat_);
      start = static_cast<int>(text.indexOf("(*", end + 2));
    }
  }

 private:
  void apply(const QString& text, const QRegularExpression& expression, const QTextCharFormat& format) {
    auto matches = expression.globalMatch(text);
    while (matches.hasNext()) {
      const auto match = matches.next();
      setFormat(static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength()), format);
    }
  }

  QRegularExpression keywords_, numbers_, strings_, lineComment_, braceComment_;
  QTextCharFormat keyFormat_, commentFormat_, plainFormat_;
};

template <class F>
double best(F run) {
  // A start value in seconds far above any real round, so the first round always replaces it. The
  // minimum is kept because other load on the machine can only lengthen a round.
  double t = 1e9;
  for (int round = 0; round < 3; ++round) {
    const auto start = Clock::now();
    // Objects local to the callable are destroyed before the clock is read again, so their
    // teardown counts too.
    run();
    t = std::min(t, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a value the user has set; it must run before the application object, which
  // picks its platform when constructed.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  const std::vector<std::string> module = makeModule();

  std::size_t tokens = 0;
  const double ours = best([&] {
    // Built anew in each round, so no round profits from lines an earlier one has already worked
    // out.
    TSynVPasSyn highlighter(nullptr);
    TSynHighlightedLines lines(highlighter);
    lines.SetText(module);
    // Without the reset the printed count would add up all three rounds.
    tokens = 0;
    for (int i = 0; i < lines.Count(); ++i) tokens += lines.Tokens(i).size();
  });

  // Joined and converted once, outside the timed callables, so Qt's time does not include the
  // conversion from UTF-8.
  QString text;
  for (const std::string& line : module) {
    text += QString::fromStdString(line);
    text += '\n';
  }
  const double qt = best([&] {
    QTextDocument document;
    document.setPlainText(text);
    TRegexHighlighter highlighter(&document);
    highlighter.rehighlight();  // attaching only schedules the colouring
  });
  // The document's own set-up, timed alone, is taken off Qt's time.
  const double setup = best([&] {
    // These must stay the same statements that open the Qt round above, or the subtraction would
    // remove the wrong cost.
    QTextDocument document;
    document.setPlainText(text);
  });

  std::printf("highlight %d lines (%zu tokens)\n", kLines, tokens);
  std::printf("  ours (ranges + tokens)     %8.3f s\n", ours);
  std::printf("  QSyntaxHighlighter (regex) %8.3f s\n", qt - setup);
  // With 0.30 s for ours, 0.50 s for Qt and 0.30 s of set-up, this prints 0.30 / 0.20 = 1.50.
  std::printf("  ratio ours/Qt              %8.2f (goal: within 2)\n", ours / (qt - setup));
  return 0;
}
