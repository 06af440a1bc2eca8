// Creates, shows and frees a form with 200 controls (buttons, edits, labels and
// check boxes on four panels), and the same window made with Qt Widgets
// directly, and prints the best time of several runs for each. Runs on the
// offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/check_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/form.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "bench/support/best_time.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kPerKind = 50;
constexpr int kRuns = 20;

void libraryCycle() {
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 800, 600);
  for (int p = 0; p < 4; ++p) {
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    panel->SetBounds(0, p * 150, 800, 150);
    for (int i = 0; i < kPerKind; ++i) {
      TControl* c = p == 0   ? static_cast<TControl*>(new TButton(form))
                    : p == 1 ? static_cast<TControl*>(new TEdit(form))
                    : p == 2 ? static_cast<TControl*>(new TLabel(form))
                             : static_cast<TControl*>(new TCheckBox(form));
      c->SetBounds((i % 10) * 78 + 4, (i / 10) * 28 + 4, 74, 24);
      c->SetCaption("Item " + std::to_string(i));
      c->SetParent(panel);
    }
  }
  form->Show();
  SettleEvents();
  delete form;  // the round ends by closing what it made, as a program does
  SettleEvents();
}

void qtCycle() {
  auto* window = new QWidget;
  window->setGeometry(0, 0, 800, 600);
  for (int p = 0; p < 4; ++p) {
    auto* panel = new QWidget(window);
    panel->setGeometry(0, p * 150, 800, 150);
    for (int i = 0; i < kPerKind; ++i) {
      QString text = QString("Item %1").arg(i);
      QWidget* w = p == 0   ? static_cast<QWidget*>(new QPushButton(text, panel))
                   : p == 1 ? static_cast<QWidget*>(new QLineEdit(text, panel))
                   : p == 2 ? static_cast<QWidget*>(new QLabel(text, panel))
                            : static_cast<QWidget*>(new QCheckBox(text, panel));
      w->setGeometry((i % 10) * 78 + 4, (i / 10) * 28 + 4, 74, 24);
    }
  }
  window->show();
  SettleEvents();
  delete window;  // the round ends by closing what it made, as a program does
  SettleEvents();
}
}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication app(nullptr);
  libraryCycle();
  qtCycle();
  double lib = BestMs(kRuns, libraryCycle);
  double qt = BestMs(kRuns, qtCycle);
  std::printf("form with %d controls, create + show + free, best of %d:\n", 4 * kPerKind, kRuns);
  std::printf("  class library: %8.2f ms\n", lib);
  std::printf("  plain Qt:      %8.2f ms\n", qt);
  std::printf("  ratio:         %8.2f\n", lib / qt);
  return 0;
}
