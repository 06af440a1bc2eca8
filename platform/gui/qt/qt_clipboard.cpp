// The desktop's clipboard for Clipboard().
#include <QClipboard>
#include <QGuiApplication>

#include "platform/classes/clipboard.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

namespace {
// Carries text between the program's strings and the desktop's clipboard, asking Qt for the
// clipboard at each call and keeping no copy of its own.
class TQtClipboard : public TClipboard {
 public:
  std::string AsText() override { return FromQString(QGuiApplication::clipboard()->text()); }
  void SetAsText(const std::string& Value) override { QGuiApplication::clipboard()->setText(ToQString(Value)); }
};
}  // namespace

TClipboard* NewQtClipboard() { return new TQtClipboard; }
