// The one Qt application of the process, made on first need. Scaling is off so
// that one pixel of ours is one pixel on screen (96 pixels per inch).
#include <QApplication>
#include <cstdlib>

#include "platform/gui/qt/qt_convert.h"

void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "velko";
  static char* argv[] = {name, nullptr};
  setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
  QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Floor);
  // Lives until the process ends: Qt objects may be released as late as that.
  new QApplication(argc, argv);
}
