// Keystroke-to-repaint latency of the code editor: types 1,000 characters at
// line 50,000 of a highlighted 100,000-line module, each key followed by a
// synchronous repaint, and does the same in a bare QPlainTextEdit holding the
// same text. Prints the latency of each and their ratio (goal: at most 1.2). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/editor/syn_edit.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "studio/editor/synhighlighterpas_r.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kLines = 100000;
constexpr int kTypedLine = 50000;
constexpr int kKeys = 1000;
constexpr int kRounds = 5;

std::string moduleText() {
  std::string text = "unit Big;\ninterface\nimplementation\n";
  int line = 3;
  for (int n = 0; line + 8 < kLines; ++n, line += 8)
    text += "procedure P" + std::to_string(n) + "(A: Integer);\nvar S: string;\nbegin\n  { note }\n  S := 'text';\n" +
            "  if A > 0 then\n    A := A - 1; // down\nend;\n";
  while (line++ < kLines - 1) text += "\n";
  return text + "end.";
}

// Mean milliseconds from a key press to the end of the repaint it causes: the
// 1,000 keys go in rounds, and the best round counts, since the machine may be
// busy with other work during any one of them.
double typeAndRepaint(QWidget* target, QWidget* painted) {
  const QString keys = "abcdefghij klmnopqrst;";
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeys / kRounds; ++i) {
      QChar c = keys.at(i % keys.size());
      int key = c == ' ' ? int(Qt::Key_Space) : int(c.toUpper().unicode());
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c);
      QCoreApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, c);
      QCoreApplication::sendEvent(target, &release);
      painted->repaint();
    }
    auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count() / (kKeys / kRounds));
  }
  return best;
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
  double ours = typeAndRepaint(native, native);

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
  double plain = typeAndRepaint(&bare, &bare);

  std::printf("editor keystroke-to-repaint: %.3f ms\n", ours);
  std::printf("bare QPlainTextEdit:         %.3f ms\n", plain);
  std::printf("ratio: %.2f (goal: at most 1.20)\n", ours / plain);
  delete form;
  delete Application;
  return 0;
}
