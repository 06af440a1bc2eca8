#include "platform/classes/clipboard.h"

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TClipboard, TPersistent, nullptr)
VELKO_PUBLISH(TClipboard) {}

namespace {
// Holds text for this process only.
class TTextClipboard : public TClipboard {
 public:
  std::string AsText() override { return text_; }
  void SetAsText(const std::string& Value) override { text_ = Value; }

 private:
  std::string text_;
};

TClipboard*& current() {
  static TClipboard* clipboard = new TTextClipboard;
  return clipboard;
}
}  // namespace

TClipboard* Clipboard() { return current(); }

TClipboard* SetClipboard(TClipboard* NewClipboard) {
  TClipboard* old = current();
  current() = NewClipboard;
  return old;
}
