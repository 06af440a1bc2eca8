/*
 * Prepares the ground the grid tests stand on. A global test environment creates the application
 * before the first test, with a fixed style and font, and frees it after the last one. The grid
 * fixture shows a bare grid on a form, and its screenshots and the pixel reader let tests compare
 * painted colours. Settle links these steps: it drains the event queue so that layout and painting
 * are finished before anything is read.
 */
#include "tests/controls/grid_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QWidget>

#include "platform/classes/publish.h"
#include "platform/gui/application.h"

using namespace Published;

VELKO_CLASS_DEFINE(TTestXGrid, TCustomXGrid, nullptr)
VELKO_PUBLISH(TTestXGrid) {
  using G = TCustomXGrid;
  // Publishes the properties under which form text can read and write this grid.
  P.List({
      Property<G>("Columns", ClassTypeInfo(TxGridColumns::StaticClass()), &G::Columns, &G::SetColumns),
      Property<G>("DefaultColWidth", &TI_LongInt, &G::DefaultColWidth, &G::SetDefaultColWidth).Default(64),
  });
}

namespace {
class GridEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    QApplication::setStyle("Fusion");
    QFont font("DejaVu Sans");
    font.setPixelSize(13);
    QApplication::setFont(font);
  }
  void TearDown() override { delete Application; }
};

// Registration happens while statics are initialised, before the tests run. Googletest takes
// ownership of the environment, so it is not deleted here.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new GridEnvironment);
}  // namespace

TGridOnForm::TGridOnForm(int Width, int Height) {
  Form->SetBounds(10, 10, Width + 40, Height + 40);
  Grid->SetParent(Form.get());
  Grid->SetBounds(0, 0, Width, Height);
  Grid->SetScrollbars(ssNone);
  // Without the native frame the client area is the whole window.
  Grid->SetBorderStyle(bsNone);
  Form->Show();
  Settle();
}

QImage TGridOnForm::Shot() {
  Settle();
  return dynamic_cast<QWidget*>(Grid->Handle())->grab().toImage();
}

TColor PixelAt(const QImage& Image, int X, int Y) {
  QColor c = Image.pixelColor(X, Y);
  return RGBToColor(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}

void Settle() {
  // Handling one event can post others, hence several rounds. Deferred deletes are sent explicitly
  // because ordinary event processing may leave them waiting.
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}
