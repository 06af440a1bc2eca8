// The window of a plain Qt peer program: once it has been painted it prints a
// line on the output and closes, as our programs do with --demo, so that
// bench_startup times each program to its first painted window.
#pragma once

#include <QMetaObject>
#include <QWidget>
#include <cstdio>

template <class Base>
class TClosesWhenPainted : public Base {
 protected:
  void paintEvent(QPaintEvent* Event) override {
    Base::paintEvent(Event);
    if (painted_) return;
    painted_ = true;
    std::printf("Dialog: shown\n");
    std::fflush(stdout);
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }

 private:
  bool painted_ = false;
};
