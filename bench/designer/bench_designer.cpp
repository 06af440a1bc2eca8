// Drags 500 selected buttons on a designed form over 200 mouse moves (live
// mode, grid step 8, each move one grid step), and moves 500 plain Qt child
// widgets by the same steps in a QWidget of its own, painting after each step
// in both. Prints the frames per second of each and their ratio (the goal is
// at least half the plain loop's rate). Runs on the offscreen platform unless
// QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "platform/gui/qt/qt_adapter.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "bench/support/settle_events.h"

namespace {
constexpr int kControls = 500;
constexpr int kMoves = 200;
constexpr int kStep = 8;

void sendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons buttons) {
  QMouseEvent e(type, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::LeftButton, buttons, {});
  QCoreApplication::sendEvent(w, &e);
}

double designerFps() {
  TDesignerManager manager(nullptr);
  TCustomForm* form = manager.NewForm();
  form->SetBounds(0, 0, 1000, 800);
  std::vector<TButton*> buttons;
  for (int i = 0; i < kControls; ++i) {
    auto* b = new TButton(form);
    b->SetName("Button" + std::to_string(i + 1));
    b->SetBounds((i % 25) * 36 + 8, (i / 25) * 32 + 8, 32, 24);
    b->SetParent(form);
    buttons.push_back(b);
  }
  form->Show();
  SettleEvents();
  TDesignerHook* designer = manager.FindDesigner(form);
  for (TButton* b : buttons) designer->Selection()->Add(b);
  // The mouse stays with the pressed button (the toolkit's grab), so each
  // point is given in that button's coordinates as it is then.
  QWidget* client = ClientWidgetOf(form->Handle());
  QWidget* grabbed = dynamic_cast<QWidget*>(buttons[0]->Handle());
  auto at = [&](QPoint host) { return grabbed->mapFrom(client, host); };
  sendMouse(grabbed, QEvent::MouseButtonPress, at({16, 16}), Qt::LeftButton);
  auto t0 = std::chrono::steady_clock::now();
  for (int m = 1; m <= kMoves; ++m) {
    // Back and forth by one grid step, so the controls stay on the form.
    sendMouse(grabbed, QEvent::MouseMove, at({m % 2 ? 16 + kStep : 16, 16}), Qt::LeftButton);
    SettleEvents();
  }
  auto t1 = std::chrono::steady_clock::now();
  sendMouse(grabbed, QEvent::MouseButtonRelease, at({16, 16}), {});
  manager.CloseAllDesigners();
  SettleEvents();
  return kMoves / std::chrono::duration<double>(t1 - t0).count();
}

double plainFps() {
  QWidget window;
  window.resize(1000, 800);
  std::vector<QPushButton*> children;
  for (int i = 0; i < kControls; ++i) {
    auto* b = new QPushButton("B", &window);
    b->setGeometry((i % 25) * 36 + 8, (i / 25) * 32 + 8, 32, 24);
    children.push_back(b);
  }
  window.show();
  SettleEvents();
  auto t0 = std::chrono::steady_clock::now();
  for (int m = 1; m <= kMoves; ++m) {
    int d = (m % 2 ? 1 : -1) * kStep;
    for (QPushButton* b : children) b->move(b->x() + d, b->y());
    SettleEvents();
  }
  auto t1 = std::chrono::steady_clock::now();
  return kMoves / std::chrono::duration<double>(t1 - t0).count();
}
}  // namespace

int main() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  new TApplication(nullptr);
  double plain = plainFps();
  double designed = designerFps();
  std::printf("plain QWidget loop: %.1f frames/s\n", plain);
  std::printf("designer drag:      %.1f frames/s\n", designed);
  std::printf("ratio: %.2f (goal: at least 0.50)\n", designed / plain);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
