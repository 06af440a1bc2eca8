/*
 * Runs a rename edit whose keys pass through the host before they reach the text. Return, Escape
 * or losing focus calls finish_, and Release then hides the editor and queues its deletion.
 */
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
  // Set before hiding, which can make the editor lose focus; DoExit would otherwise finish the
  // edit a second time.
  released_ = true;
  SetVisible(false);
  // A reference instead of a pointer, since the host may destroy the editor before the queued call
  // runs.
  std::int64_t ref = LiveObjects::RefOf(this);
  WidgetSet().QueueCall([ref] {
    // A released editor is freed once its events are done.
    if (TObject* e = LiveObjects::Resolve(ref)) delete static_cast<TComponent*>(e);
  });
}

namespace {
// Keys that change the text without typing a character.
bool changesText(Word Key, TShiftState Shift) {
  if (Key == VK_BACK || Key == VK_DELETE) return Shift.Empty() || Shift == TShiftState{ssShift};
  return (Shift == TShiftState{ssCtrl} && (Key == 'V' || Key == 'X')) ||
         (Shift == TShiftState{ssShift} && Key == VK_INSERT);
}
}  // namespace

void TInPlaceEditor::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN || Key == VK_ESCAPE) {
    bool cancel = Key == VK_ESCAPE;
    Key = 0;
    if (!released_) finish_(cancel);
    return;
  }
  if (!released_ && HostWants && ToHost && HostWants(Key, Shift)) {
    // The host gets a copy and Key is cleared first, so the key goes no further here.
    Word hostKey = Key;
    Key = 0;
    ToHost(hostKey, Shift);
    return;
  }
  std::weak_ptr<bool> alive = AliveToken();
  TEdit::KeyDown(Key, Shift);
  // The inherited handler may destroy the editor, so the token is tested before any member is
  // read.
  if (alive.expired() || Key == 0 || released_ || !BeforeChange || !changesText(Key, Shift)) return;
  if (!BeforeChange()) Key = 0;
}

void TInPlaceEditor::UTF8KeyPress(std::string& UTF8Key) {
  std::weak_ptr<bool> alive = AliveToken();
  TEdit::UTF8KeyPress(UTF8Key);
  // Control characters are skipped. The unsigned cast keeps UTF-8 lead bytes such as 0xC3 from
  // counting as negative.
  if (alive.expired() || UTF8Key.empty() || std::uint8_t(UTF8Key[0]) < 32 || released_ || !BeforeChange) return;
  if (!BeforeChange()) UTF8Key.clear();
}

bool TInPlaceEditor::WantsKey(Word Key, TShiftState Shift) {
  return Key == VK_RETURN || Key == VK_ESCAPE || (HostWants && HostWants(Key, Shift)) || TEdit::WantsKey(Key, Shift);
}

void TInPlaceEditor::DoExit() {
  TEdit::DoExit();
  if (!released_) finish_(false);
}
