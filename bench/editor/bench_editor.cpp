// Keystroke-to-repaint latency of the code editor: types 1,000 characters at
// line 50,000 of a highlighted 100,000-line module, each key followed by a
// synchronous repaint, and does the same in a bare QPlainTextEdit holding the
// same text, the two in alternating rounds of 100 keys. Prints the median and
// range of each one's latency and the median round-by-round ratio (goal: at
// most 1.2). Runs on the offscreen platform unless QT_QPA_PLATFORM says
// otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/editor/syn_edit.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "studio/editor/plain_dialect_highlighter.h"
#include "bench/support/rounds.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kLines = 100000;
constexpr int kTypedLine = 50000;
constexpr int kRounds = 10;
constexpr int kKeysPerRound = 100;

std::string moduleText() {
  std::string text = "unit Big;\ninterface\nimplementation\n";
  int line = 3;
  for (int n = 0; line + 8 < kLines; ++n, line += 8)
    text += "procedure P" + std::to_string(n) + "(A: Integer);\nvar S: string;\nbegin\n  { note }\n  S := 'text';\n" +
            "  if A > 0 then\n    A := A - 1; // down\nend;\n";
  while (line++ < kLines - 1) text += "\n";
  return text + "end.";
}

// A round of keys typed into Target, each followed by a repaint of Painted.
void typeAndRepaint(QWidget* target, QWidget* painted, int& typed) {
  const QString keys = "abcdefghij klmnopqrst;";
  for (int i = 0; i < kKeysPerRound; ++i, ++typed) {
    QChar c = keys.at(typed % keys.size());
    int key = c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, c);
    QCoreApplication::sendEvent(target, &release);
    painted->repaint();
  }
}
}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  (void)argc, (void)argv;
  new TApplication(nullptr);
  const std::string text = moduleText();

  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 900, 700);
  auto* highlighter = new TSynRPasSyn(form);
  auto* edit = new TSynEdit(form);
  edit->SetParent(form);
  edit->SetAlign(alClient);
  edit->SetHighlighter(highlighter);
  edit->SetText(text);
  form->Show();
  edit->SetCaretXY({5, kTypedLine});
  edit->EnsureCursorPosVisible();
  SettleEvents();
  auto* native = dynamic_cast<QPlainTextEdit*>(edit->Handle());

  QPlainTextEdit bare;
  bare.resize(900, 700);
  bare.setLineWrapMode(QPlainTextEdit::NoWrap);
  bare.setPlainText(QString::fromStdString(text));
  bare.show();
  QTextCursor c(bare.document()->findBlockByNumber(kTypedLine - 1));
  c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
  bare.setTextCursor(c);
  bare.ensureCursorVisible();
  SettleEvents();

  int typedOurs = 0, typedBare = 0;
  const std::vector<TRoundTimes> times =
      TimeInRounds(kRounds, {Timed([&] { typeAndRepaint(native, native, typedOurs); }),
                             Timed([&] { typeAndRepaint(&bare, &bare, typedBare); })});
  const double perKey = 1000.0 / kKeysPerRound;
  std::printf("keystroke-to-repaint, %d alternating rounds of %d keys: median (range) per key\n", kRounds,
              kKeysPerRound);
  std::printf("  editor               %s\n", RoundSummary(times[0], perKey, "ms").c_str());
  std::printf("  bare QPlainTextEdit  %s\n", RoundSummary(times[1], perKey, "ms").c_str());
  std::printf("  ratio %s (goal: at most 1.20)\n", RatioSummary(times[0], times[1]).c_str());
  delete form;         // the round ends by closing what it made, as a program does
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
