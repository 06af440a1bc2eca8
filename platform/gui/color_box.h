// Colour boxes: a combo box (TColorBox) and a list box (TColorListBox) whose
// items are colour names drawn beside a swatch of their colour. Which colours
// are listed follows Style; an item's colour is read from its name, so items a
// program adds by name work the same as the listed ones.
#pragma once

#include <string>

#include "platform/gui/combo_box.h"
#include "platform/gui/list_box.h"

enum TColorBoxStyles {
  cbStandardColors,
  cbExtendedColors,
  cbSystemColors,
  cbIncludeNone,
  cbIncludeDefault,
  cbCustomColor,
  cbPrettyNames,
  cbCustomColors
};
using TColorBoxStyle = TSetOf<TColorBoxStyles>;
extern const TTypeInfo TI_TColorBoxStyles, TI_TColorBoxStyle;

// The colour an item's name stands for ("clRed", or "Red" when pretty), clBlack
// for a name that is no colour.
TColor ColorOfItemName(const std::string& Name);

class TCustomColorBox : public TCustomComboBox {
  VELKO_CLASS_DECLARE(TCustomColorBox)
 public:
  explicit TCustomColorBox(TComponent* AOwner);
  TColorBoxStyle Style() const { return style_; }
  void SetStyle(TColorBoxStyle v);
  // The colour of the chosen item; set, it chooses the item of that colour
  // (none when the list lacks it, and the colour is still answered).
  TColor Selected() const;
  void SetSelected(TColor v);
  TColor DefaultColorColor = clBlack;
  TColor NoneColorColor = clBlack;
  int ColorCount() const;
  TColor Colors(int Index) const;
  std::string ColorNames(int Index) const;

  void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) override;

 protected:
  void Loaded() override;

 private:
  TColorBoxStyle style_;
  TColor selected_ = clBlack;
};

class TColorBox : public TCustomColorBox {
  VELKO_CLASS_DECLARE(TColorBox)
 public:
  using TCustomColorBox::TCustomColorBox;
};

class TCustomColorListBox : public TCustomListBox {
  VELKO_CLASS_DECLARE(TCustomColorListBox)
 public:
  explicit TCustomColorListBox(TComponent* AOwner);
  TColorBoxStyle Style() const { return style_; }
  void SetStyle(TColorBoxStyle v);
  TColor Selected() const;
  void SetSelected(TColor v);
  int ColorCount() const;
  TColor Colors(int Index) const;
  std::string ColorNames(int Index) const;

  void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) override;

 protected:
  void Loaded() override;

 private:
  TColorBoxStyle style_;
  TColor selected_ = clBlack;
};

class TColorListBox : public TCustomColorListBox {
  VELKO_CLASS_DECLARE(TColorListBox)
 public:
  using TCustomColorListBox::TCustomColorListBox;
};
