// The window of the amounts example made with Qt Widgets directly: shown, and
// once it has been painted a line on the output and closed, as the example does
// with --demo. bench_startup compares LumoRun's start-up with this one.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "bench/startup/closes_when_painted.h"

using TWindow = TClosesWhenPainted<QWidget>;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TWindow window;
  window.setWindowTitle(QString::fromUtf8("Сумма прописью"));
  window.setFixedSize(460, 172);
  auto* label = new QLabel(QString::fromUtf8("Сумма:"), &window);
  label->setGeometry(12, 16, 48, 15);
  auto* edit = new QLineEdit(QStringLiteral("1234,50"), &window);
  edit->setGeometry(80, 12, 160, 23);
  auto* check = new QCheckBox(QString::fromUtf8("Кратко (руб., коп.)"), &window);
  check->setGeometry(256, 14, 180, 19);
  auto* convert = new QPushButton(QString::fromUtf8("Прописью"), &window);
  convert->setGeometry(80, 48, 160, 28);
  auto* result = new QLabel(&window);
  result->setGeometry(12, 88, 436, 40);
  result->setWordWrap(true);
  auto* close = new QPushButton(QString::fromUtf8("Закрыть"), &window);
  close->setGeometry(348, 134, 100, 28);
  window.show();
  return app.exec();
}
