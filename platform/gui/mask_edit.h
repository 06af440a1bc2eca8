// TMaskEdit: a single-line editor whose text follows an edit mask: literals
// stay in their places, a typed character goes into the next input place from
// the caret when that place accepts it (in the place's letter case), and
// Backspace and Delete blank a place instead of closing the gap. Without a
// mask it is a plain edit.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/edit.h"
#include "platform/rtl/edit_mask.h"

class TCustomMaskEdit : public TCustomEdit {
  VELKO_CLASS_DECLARE(TCustomMaskEdit)
 public:
  using TCustomEdit::TCustomEdit;

  const std::string& EditMask() const { return editMask_; }
  // Lays the text out through the new mask.
  void SetEditMask(const std::string& v);
  bool IsMasked() const { return !mask_.items.empty(); }

 protected:
  void UTF8KeyPress(std::string& UTF8Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

 private:
  // The text one string a mask place (a shorter text is filled with blanks).
  std::vector<std::string> places();
  void setPlaces(const std::vector<std::string>& Places, int Caret);
  std::string editMask_;
  TEditMask mask_;
};

class TMaskEdit : public TCustomMaskEdit {
  VELKO_CLASS_DECLARE(TMaskEdit)
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
