// Visible properties changed while a form is shown reach the screen without
// anything else happening (no resize, no other paint): the pixels on screen
// after the change equal what the control paints when asked afresh.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <functional>

#include "platform/gui/form.h"
#include "platform/classes/colors.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "platform/gui/static_controls.h"
#include "tests/gui/gui_test_support.h"

namespace {
// What the screen shows of a widget now: the window system's copy, which only
// a repaint brings up to date.
QImage onScreen(QWidget* W) {
  QWidget* window = W->window();
  QPoint at = W->mapTo(window, QPoint(0, 0));
  QPixmap shot = window->screen()->grabWindow(window->winId(), at.x(), at.y(), W->width(), W->height());
  return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

QImage rendered(QWidget* W) { return W->grab().toImage().convertToFormat(QImage::Format_RGB32); }

struct TChange {
  const char* Name;
  std::function<TControl*(TForm*)> Make;
  std::function<void(TControl*)> Change;
};
}  // namespace

TEST(Repaint, RunTimeChangesOfVisiblePropertiesReachTheScreen) {
  auto panel = [](TForm* F) -> TControl* {
    auto* p = new TPanel(F);
    p->SetParent(F);
    p->SetBounds(10, 10, 200, 60);
    p->SetCaption("");
    return p;
  };
  auto staticText = [](TForm* F) -> TControl* {
    auto* t = new TStaticText(F);
    t->SetParent(F);
    t->SetBounds(10, 10, 200, 40);
    return t;
  };
  auto label = [](TForm* F) -> TControl* {
    auto* l = new TLabel(F);
    l->SetParent(F);
    l->SetBounds(10, 10, 200, 40);
    l->SetAutoSize(false);
    return l;
  };
  const TChange changes[] = {
      {"panel caption", panel, [](TControl* C) { C->SetCaption("Поиск: abc"); }},
      {"panel colour", panel, [](TControl* C) { C->SetColor(clRed); }},
      {"panel font", panel,
       [](TControl* C) {
         C->SetCaption("Text");
         C->Font()->SetSize(20);
       }},
      {"panel bounds", panel, [](TControl* C) { C->SetBounds(30, 20, 120, 50); }},
      {"static text caption", staticText, [](TControl* C) { C->SetCaption("Поиск"); }},
      {"label caption", label, [](TControl* C) { C->SetCaption("Поиск"); }},
  };
  for (const TChange& change : changes) {
    SCOPED_TRACE(change.Name);
    TForm form(nullptr);
    form.SetBounds(40, 40, 300, 120);
    TControl* control = change.Make(&form);
    form.Show();
    Settle();
    auto* windowed = dynamic_cast<TWinControl*>(control);
    QWidget* widget = NativeWidget(windowed ? windowed : &form);
    QImage before = onScreen(widget);
    change.Change(control);
    Settle();
    QImage after = onScreen(widget), fresh = rendered(widget);
    EXPECT_NE(after, before);
    EXPECT_EQ(after, fresh);
  }
}
