// Colour boxes: a combo box (TColorBox) and a list box (TColorListBox) whose
// items are colour names drawn beside a swatch of their colour. Which colours
// are listed follows Style; an item's colour is read from its name, so items a
// program adds by name work the same as the listed ones.
#pragma once

#include <memory>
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

// The first item of a style with cbCustomColor: choosing it lets the user pick
// any colour, which the item then stands for.
extern const char* const CustomColorItemName;

// The colour an item's name stands for ("clRed", or "Red" when pretty), clBlack
// for a name that is no colour.
TColor ColorOfItemName(const std::string& Name);
// The names of the colours a style lists, in the platform's order (the custom
// item first).
void FillColorItems(TStrings* Items, TColorBoxStyle Style);
// The first item from First on of that colour, or -1.
int IndexOfColorItem(TStrings* Items, TColor Color, int First = 0);
// An item as both boxes draw it: a framed swatch of Color, then the name.
void DrawColorItem(TCanvas* Canvas, TCanvasDevice* Device, TColor Background, const std::string& Name, TColor Color,
                   const TRect& ARect, TOwnerDrawState State);
// Asks the user for a colour through the colour dialog, starting at Color;
// false (Color unchanged) when the dialog is cancelled.
bool PickColor(TColor& Color);

// What both boxes add to their kind of list (Base: a combo or list box).
template <class Base>
class TColorItemsOf : public Base {
 public:
  explicit TColorItemsOf(TComponent* AOwner) : Base(AOwner) {}
  TColorBoxStyle Style() const { return style_; }
  void SetStyle(TColorBoxStyle v) {
    const TColor keep = Selected();
    style_ = v;
    FillColorItems(this->Items(), style_);
    SetSelected(keep);
  }
  // The colour of the chosen item; set, it chooses the item of that colour
  // (with none listed, the custom item takes it, or no item is chosen and the
  // colour is still answered).
  TColor Selected() const { return this->ItemIndex() >= 0 ? Colors(this->ItemIndex()) : selected_; }
  void SetSelected(TColor v) {
    selected_ = v;
    int index = IndexOfColorItem(this->Items(), v, hasCustomItem() ? 1 : 0);
    if (index < 0 && hasCustomItem()) {
      customColor_ = v;
      index = 0;
      this->Invalidate();
    }
    this->SetItemIndex(index);
  }
  int ColorCount() const { return this->Items()->Count(); }
  TColor Colors(int Index) const {
    return Index == 0 && hasCustomItem() ? customColor_ : ColorOfItemName(this->Items()->Get(Index));
  }
  std::string ColorNames(int Index) const { return this->Items()->Get(Index); }

  void WidgetDrawItem(TCanvasDevice* Device, int Index, const TRect& ARect, TOwnerDrawState State) override {
    if (this->OnDrawItem.Assigned() || Index < 0 || Index >= this->Items()->Count())
      return Base::WidgetDrawItem(Device, Index, ARect, State);
    this->Canvas()->Font()->Assign(this->Font());
    DrawColorItem(this->Canvas(), Device, this->BackgroundColor(), this->Items()->Get(Index), Colors(Index), ARect,
                  State);
  }
  // The user chose an item: the custom one first asks for its colour.
  void WidgetSelectionChanged() override {
    std::weak_ptr<bool> alive = this->AliveToken();
    if (this->ItemIndex() == 0 && hasCustomItem() && PickColor(customColor_) && !alive.expired()) this->Invalidate();
    if (!alive.expired()) Base::WidgetSelectionChanged();
  }

 protected:
  void fillDefault(TColorBoxStyle Default) {
    style_ = Default;
    FillColorItems(this->Items(), style_);
  }
  void Loaded() override {
    Base::Loaded();
    SetSelected(selected_);
  }

 private:
  bool hasCustomItem() const {
    return style_.Contains(cbCustomColor) && this->Items()->Count() > 0 &&
           this->Items()->Get(0) == CustomColorItemName;
  }
  TColorBoxStyle style_;
  TColor selected_ = clBlack;
  TColor customColor_ = clBlack;
};

class TCustomColorBox : public TColorItemsOf<TCustomComboBox> {
  VELKO_CLASS_DECLARE(TCustomColorBox)
 public:
  explicit TCustomColorBox(TComponent* AOwner);
  TColor DefaultColorColor = clBlack;
  TColor NoneColorColor = clBlack;
};

class TColorBox : public TCustomColorBox {
  VELKO_CLASS_DECLARE(TColorBox)
 public:
  using TCustomColorBox::TCustomColorBox;
};

class TCustomColorListBox : public TColorItemsOf<TCustomListBox> {
  VELKO_CLASS_DECLARE(TCustomColorListBox)
 public:
  explicit TCustomColorListBox(TComponent* AOwner);
};

class TColorListBox : public TCustomColorListBox {
  VELKO_CLASS_DECLARE(TColorListBox)
 public:
  using TCustomColorListBox::TCustomColorListBox;
};
