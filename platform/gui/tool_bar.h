// Tool bars: TToolBar lays its TToolButton children out in rows (wrapping
// where asked or where they no longer fit) and the buttons paint themselves
// through the theme services: push, check (alone or in groups), drop-down,
// button-drop, separator and divider styles, with images and captions.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/image_list.h"
#include "platform/gui/win_control.h"

class TToolBar;
class TPopupMenu;
class TMenuItem;

enum TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider, tbsButtonDrop };
extern const TTypeInfo TI_TToolButtonStyle;

class TToolButton : public TGraphicControl {
  VELKO_CLASS_DECLARE(TToolButton)
 public:
  explicit TToolButton(TComponent* AOwner);
  ~TToolButton() override;
  void SetParent(TWinControl* NewParent) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Click() override;
  // Takes the action's picture too.
  void ActionChanged() override;

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle Value);
  bool Down() const { return down_; }
  void SetDown(bool Value);
  bool Grouped() const { return grouped_; }
  void SetGrouped(bool Value) { grouped_ = Value; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool Value) { allowAllUp_ = Value; }
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  bool Wrap() const { return wrap_; }
  void SetWrap(bool Value);
  bool Indeterminate() const { return indeterminate_; }
  void SetIndeterminate(bool Value);
  bool Marked() const { return marked_; }
  void SetMarked(bool Value);
  TPopupMenu* DropdownMenu() const { return dropdownMenu_; }
  void SetDropdownMenu(TPopupMenu* Value);
  TToolBar* ToolBar() const { return toolBar_; }
  // The part of a drop-down button that opens its menu.
  TRect DropDownRect() const;
  // Its place in the bar's row of buttons.
  int Index() const;
  // Where the bar would put it: its size for the bar's settings.
  void GetPreferredSize(int& W, int& H) const;

  TNotifyEvent OnArrowClick;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void TextChanged() override;

 private:
  friend class TToolBar;
  void dropDown();
  bool isCheck() const { return style_ == tbsCheck; }
  bool isSeparator() const { return style_ == tbsSeparator || style_ == tbsDivider; }
  TToolBar* toolBar_ = nullptr;
  TToolButtonStyle style_ = tbsButton;
  bool down_ = false, grouped_ = false, allowAllUp_ = false, wrap_ = false, indeterminate_ = false, marked_ = false;
  bool pressed_ = false, hot_ = false;
  int imageIndex_ = -1;
  TPopupMenu* dropdownMenu_ = nullptr;
};

class TToolBar : public TCustomControl {
  VELKO_CLASS_DECLARE(TToolBar)
 public:
  explicit TToolBar(TComponent* AOwner);
  ~TToolBar() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  int ButtonCount() const { return int(buttons_.size()); }
  // EListError out of range.
  TToolButton* Buttons(int Index) const;
  int ButtonHeight() const { return buttonHeight_; }
  void SetButtonHeight(int Value);
  int ButtonWidth() const { return buttonWidth_; }
  void SetButtonWidth(int Value);
  bool ShowCaptions() const { return showCaptions_; }
  void SetShowCaptions(bool Value);
  // Captions beside the images rather than under them.
  bool List() const { return list_; }
  void SetList(bool Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  bool Wrapable() const { return wrapable_; }
  void SetWrapable(bool Value);
  int Indent() const { return indent_; }
  void SetIndent(int Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);
  TCustomImageList* DisabledImages() const { return disabledImages_; }
  void SetDisabledImages(TCustomImageList* Value);
  TCustomImageList* HotImages() const { return hotImages_; }
  void SetHotImages(TCustomImageList* Value);
  int RowCount() const { return rowCount_; }

  // Places the buttons: rows from the left edge after Indent.
  void LayoutButtons();

 protected:
  void Paint() override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void Loaded() override;
  void FontChanged() override;

 private:
  friend class TToolButton;
  void addButton(TToolButton* button);
  void removeButton(TToolButton* button);
  // Releases the other down buttons of the group around Button.
  void groupClicked(TToolButton* button);

  std::vector<TToolButton*> buttons_;
  int buttonHeight_ = 22, buttonWidth_ = 23, indent_ = 1, rowCount_ = 1;
  bool showCaptions_ = false, list_ = false, flat_ = true, wrapable_ = true, layingOut_ = false;
  TCustomImageList* images_ = nullptr;
  TCustomImageList* disabledImages_ = nullptr;
  TCustomImageList* hotImages_ = nullptr;
  TChangeLink imagesLink_, disabledImagesLink_, hotImagesLink_;
};
