/*
 * Starts one application for the whole test program and turns mouse and key calls into Qt events
 * sent straight to widgets. Dialog requests are logged and given the default answer, so they don't
 * wait for a user. Mouse calls end in send, which prefers the widget grabbed by Press until
 * Release lets it go.
 */
#include "tests/designer/designer_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/gui/application.h"
#include "platform/gui/qt/qt_adapter.h"

namespace {
class DesignerEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    new TApplication(nullptr);
    SetDialogResponder([](const TDialogRequest& r, TDialogAnswer& a) {
      DialogLog().push_back(r);
      a = DefaultDialogAnswer(r);
      return true;
    });
  }
  void TearDown() override {
    SetDialogResponder(nullptr);
    delete Application;
  }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new DesignerEnvironment);
}  // namespace

std::vector<TDialogRequest>& DialogLog() {
  // Nothing here empties the log, so requests of earlier tests stay until a caller clears them.
  static std::vector<TDialogRequest> log;
  return log;
}

void Settle() {
  for (int i = 0; i < 3; ++i) {
    Application->ProcessMessages();
    // Deferred deletes are requested explicitly, because Qt may leave them pending outside a
    // running event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TDesignSurface::TDesignSurface(TCustomForm* Host) : host_(Host), client_(ClientWidgetOf(Host->Handle())) {}

void TDesignSurface::send(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                          Qt::KeyboardModifiers Mods) {
  QWidget* target = grabbed_ ? grabbed_ : client_->childAt(P);
  if (!target) target = client_;
  QPoint local = target->mapFrom(client_, P);
  QMouseEvent event(Type, QPointF(local), QPointF(target->mapToGlobal(local)), Button, Buttons, Mods);
  QCoreApplication::sendEvent(target, &event);
}

void TDesignSurface::Press(QPoint P, Qt::KeyboardModifiers Mods, Qt::MouseButton Button) {
  grabbed_ = nullptr;
  buttons_ = Button;
  send(QEvent::MouseButtonPress, P, Button, buttons_, Mods);
  // Looked up after the press was handled, as that may have changed which widget lies under the
  // point.
  grabbed_ = client_->childAt(P) ? client_->childAt(P) : client_;
}

void TDesignSurface::Move(QPoint P, Qt::KeyboardModifiers Mods) {
  send(QEvent::MouseMove, P, Qt::NoButton, buttons_, Mods);
}

void TDesignSurface::Release(QPoint P, Qt::KeyboardModifiers Mods, Qt::MouseButton Button) {
  // Qt's release event lists only the buttons still down, so the state is cleared before sending.
  buttons_ = {};
  send(QEvent::MouseButtonRelease, P, Button, buttons_, Mods);
  grabbed_ = nullptr;
}

void TDesignSurface::DoubleClick(QPoint P) {
  Press(P);
  Release(P);
  send(QEvent::MouseButtonDblClick, P, Qt::LeftButton, Qt::LeftButton, {});
  // The double click bypasses Press, so the grab is set here for the second release.
  grabbed_ = client_->childAt(P) ? client_->childAt(P) : client_;
  Release(P);
}

bool TDesignSurface::Key(int QtKey, Qt::KeyboardModifiers Mods) {
  QKeyEvent event(QEvent::KeyPress, QtKey, Mods);
  QWidget* form = dynamic_cast<QWidget*>(host_->Handle());
  return QCoreApplication::sendEvent(form, &event) && event.isAccepted();
}
