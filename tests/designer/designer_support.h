// Shared by the designer tests: one application for the program, dialogs
// answered and recorded, and a design surface the tests press, drag and type
// on with real Qt events.
#pragma once

#include <QEvent>
#include <QPoint>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "platform/gui/form.h"

std::vector<TDialogRequest>& DialogLog();
// Handles pending messages a few times (posted work, deferred deletes).
void Settle();

// Mouse and keys on a host form, as the user gives them: a press goes to the
// native window under the point, and moves and the release follow it there
// (the toolkit's implicit grab). Points are in the host's client coordinates.
class TDesignSurface {
 public:
  explicit TDesignSurface(TCustomForm* Host);
  QWidget* Client() const { return client_; }
  void Press(QPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton Button = Qt::LeftButton);
  void Move(QPoint P, Qt::KeyboardModifiers Mods = {});
  void Release(QPoint P, Qt::KeyboardModifiers Mods = {}, Qt::MouseButton Button = Qt::LeftButton);
  void DoubleClick(QPoint P);
  void Click(QPoint P, Qt::KeyboardModifiers Mods = {}) {
    Press(P, Mods);
    Release(P, Mods);
  }
  void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers Mods = {}) {
    Press(From, Mods);
    Move(To, Mods);
    Release(To, Mods);
  }
  // Answers whether the form used the key up.
  bool Key(int QtKey, Qt::KeyboardModifiers Mods = {});

 private:
  void send(QEvent::Type Type, QPoint P, Qt::MouseButton Button, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Mods);
  TCustomForm* host_;
  QWidget* client_;
  QWidget* grabbed_ = nullptr;
  Qt::MouseButtons buttons_;
};
