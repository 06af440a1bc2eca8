#include "platform/gui/in_place_editor.h"

#include <cstdint>
#include <utility>

#include "platform/gui/keys.h"
#include "platform/gui/widget_set.h"

TInPlaceEditor::TInPlaceEditor(TWinControl* Host, std::function<void(bool Cancel)> Finish)
    : TEdit(Host), finish_(std::move(Finish)) {
  SetParent(Host);
}

void TInPlaceEditor::Release() {
  released_ = true;
  SetVisible(false);
  std::int64_t ref = LiveObjects::RefOf(this);
  WidgetSet().QueueCall([ref] {
    // A released editor is freed once its events are done.
    if (TObject* e = LiveObjects::Resolve(ref)) delete static_cast<TComponent*>(e);
  });
}

void TInPlaceEditor::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    bool cancel = Key == VK_ESCAPE;
    Key = 0;
    if (!released_) finish_(cancel);
    return;
  }
  TEdit::KeyDown(Key, Shift);
}

bool TInPlaceEditor::WantsKey(Word Key, TShiftState Shift) {
  return Key == VK_RETURN || Key == VK_ESCAPE || TEdit::WantsKey(Key, Shift);
}

void TInPlaceEditor::DoExit() {
  TEdit::DoExit();
  if (!released_) finish_(false);
}
