// The edit box a tree or list view puts over an item's text while the user
// renames it.
#pragma once

#include <functional>

#include "platform/gui/edit.h"

class TInPlaceEditor : public TEdit {
 public:
  // Owned by Host, so it goes with the host even before its queued release.
  // Finish(Cancel) ends the edit: Return keeps the text, Escape drops it,
  // leaving the editor keeps it.
  TInPlaceEditor(TWinControl* Host, std::function<void(bool Cancel)> Finish);
  // Hides the editor and frees it once the event that ended the edit has
  // returned (that may be the editor's own key handler).
  void Release();
  // Asked before a key changes the text (typing, deleting, cutting,
  // pasting): false drops the key. The host may give the editor another text
  // meanwhile, which the key then changes.
  std::function<bool()> BeforeChange;
  // Keys the host takes while the editor is open (a grid's moves to another
  // cell): HostWants says which, ToHost hands one over.
  std::function<bool(Word Key, TShiftState Shift)> HostWants;
  std::function<void(Word& Key, TShiftState Shift)> ToHost;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  void DoExit() override;

 private:
  std::function<void(bool Cancel)> finish_;
  bool released_ = false;
};
