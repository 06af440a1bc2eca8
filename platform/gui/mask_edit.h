// TMaskEdit: an edit whose text follows an edit mask: literals stand in their
// places, typed characters go into the input places that accept them (in the
// mask's letter case), and leaving the edit with a required place blank
// raises EDBEditError.
#pragma once

#include "platform/gui/edit.h"
#include "platform/rtl/edit_mask.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EDBEditError, Exception)

class TCustomMaskEdit : public TCustomEdit {
  VELKO_CLASS_DECLARE(TCustomMaskEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);
  std::string EditMask() const { return editMask_; }
  void SetEditMask(const std::string& v);
  bool IsMasked() const { return !mask_.items.empty(); }
  // The text as shown, literals and blanks included.
  std::string EditText() const { return GetText(); }
  void SetText(const std::string& v) override;
  // Raises EDBEditError when a required place is blank.
  void ValidateEdit();

 protected:
  void UTF8KeyPress(std::string& UTF8Key) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;

 private:
  // Puts Typed into the first input place at or after Place; answers the place
  // after it, or -1 when no place takes it.
  int typeAt(int Place, char32_t Typed);
  std::string editMask_;
  TEditMask mask_;
};

class TMaskEdit : public TCustomMaskEdit {
  VELKO_CLASS_DECLARE(TMaskEdit)
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};
