// Spin edits: an edit that holds a number between MinValue and MaxValue which
// the Up and Down keys (and the mouse wheel) step by Increment. TSpinEdit holds
// a whole number, TFloatSpinEdit one shown with DecimalPlaces decimals.
#pragma once

#include "platform/gui/edit.h"

// What the integer and the float kinds share: a value kept as a double, clamped
// to the range (a range with MaxValue <= MinValue clamps nothing), the text
// showing it and typed text read back when the user leaves the edit.
class TCustomFloatSpinEdit : public TCustomEdit {
  VELKO_CLASS_DECLARE(TCustomFloatSpinEdit)
 public:
  explicit TCustomFloatSpinEdit(TComponent* AOwner);

  double Value() const;
  void SetValue(double v);
  double MinValue() const { return minValue_; }
  void SetMinValue(double v);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double v);
  double Increment() const { return increment_; }
  void SetIncrement(double v) { increment_ = v; }
  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int v);
  // Whether the user may type into the edit; the keys and the wheel step either way.
  bool EditorEnabled = true;

  // Steps the value by Increment (Up) or back (not Up).
  void StepBy(bool Up);
  // The value the text stands for, clamped; the current value when the text
  // is no number.
  double GetLimitedValue(double v) const;
  std::string ValueToStr(double v) const;

  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  void DoExit() override;
  void Loaded() override;
  // Reads typed text into the value (an unreadable text restores the shown value).
  void readText();

 private:
  void show();
  double value_ = 0, minValue_ = 0, maxValue_ = 100, increment_ = 1;
  int decimalPlaces_ = 2;
};

class TFloatSpinEdit : public TCustomFloatSpinEdit {
  VELKO_CLASS_DECLARE(TFloatSpinEdit)
 public:
  using TCustomFloatSpinEdit::TCustomFloatSpinEdit;
};

class TCustomSpinEdit : public TCustomFloatSpinEdit {
  VELKO_CLASS_DECLARE(TCustomSpinEdit)
 public:
  explicit TCustomSpinEdit(TComponent* AOwner);
  int Value() const { return int(TCustomFloatSpinEdit::Value()); }
  void SetValue(int v) { TCustomFloatSpinEdit::SetValue(v); }
  int MinValue() const { return int(TCustomFloatSpinEdit::MinValue()); }
  void SetMinValue(int v) { TCustomFloatSpinEdit::SetMinValue(v); }
  int MaxValue() const { return int(TCustomFloatSpinEdit::MaxValue()); }
  void SetMaxValue(int v) { TCustomFloatSpinEdit::SetMaxValue(v); }
  int Increment() const { return int(TCustomFloatSpinEdit::Increment()); }
  void SetIncrement(int v) { TCustomFloatSpinEdit::SetIncrement(v); }
};

class TSpinEdit : public TCustomSpinEdit {
  VELKO_CLASS_DECLARE(TSpinEdit)
 public:
  using TCustomSpinEdit::TCustomSpinEdit;
};
