// The forms bar: one window becomes a tabbed workspace. Every form put on the
// bar is embedded (no border, filling its host control), one is shown at a
// time, and the bar draws a strip of tabs with the forms' icons and captions,
// a close icon on the tab under the mouse, a home button after the last tab
// and a system button at the right end.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/win_control.h"

class TCustomForm;
class TCustomImageList;
class TBasicAction;
class TBitmap;
class TPopupMenu;
class TTimer;

enum TFormBarBorder { fbbLeft, fbbTop, fbbRight, fbbBottom };
using TFormBarBorders = TSetOf<TFormBarBorder>;
extern const TTypeInfo TI_TFormBarBorder, TI_TFormBarBorders;

// One form on the bar.
class TFormItem : public TObject {
  VELKO_CLASS_DECLARE(TFormItem)
 public:
  TFormItem(TCustomForm* AForm, int AIconIndex) : Form(AForm), IconIndex(AIconIndex) {}
  TCustomForm* Form;
  // Into the bar's ImageList; -1 none.
  int IconIndex;
  // Focused again when the form is shown again; nullptr none.
  TWinControl* ActiveControl = nullptr;
};

class TCustomFormsBar : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomFormsBar)
 public:
  explicit TCustomFormsBar(TComponent* AOwner);
  ~TCustomFormsBar() override;
  void BeforeDestruction() override;

  // A form already on the bar is left alone by every operation that puts one on it.
  void AddForm(TCustomForm* AForm, int IconIndex = -1);
  void InsertForm(TCustomForm* AForm, TCustomForm* AfterForm, int IconIndex = -1);
  // AForm goes after ParentForm, which stays disabled until AForm leaves the bar.
  void InsertFormWithParent(TCustomForm* AForm, TCustomForm* ParentForm);
  void ReplaceForm(TCustomForm* NewForm, TCustomForm* OldForm, int IconIndex = -1);
  void RemoveForm(TCustomForm* AForm);
  void ActivateForm(TCustomForm* AForm);
  // Closes the enabled forms from the last tab on; stops at the first form
  // that stays on the bar.
  void CloseAll();
  void SetActiveControl(TCustomForm* AForm, TWinControl* AWinControl);

  int FormCount() const { return int(items_.size()); }
  // nullptr outside 0 .. FormCount - 1.
  TCustomForm* GetForm(int Index) const;
  TFormItem* Items(int Index) const { return items_.at(Index).get(); }
  TCustomForm* ActiveForm() const { return activeForm_; }
  bool FocusTimerEnabled() const;
  void SetFocusTimerEnabled(bool v);

  TFont* HighLightFont() const { return highLightFont_.get(); }
  void SetHighLightFont(TFont* v);
  bool CloseBtn = true;
  bool SysButton() const { return sysButton_; }
  void SetSysButton(bool v);
  bool HomeButton() const { return homeButton_; }
  void SetHomeButton(bool v);
  int ItemDefaultWidth = 200;
  TColor MildeLineColor = TColor(0x808080);
  TCustomImageList* ImageList() const { return imageList_; }
  void SetImageList(TCustomImageList* v);
  bool WrapText = false;
  int HomeIconIndex() const { return homeIconIndex_; }
  void SetHomeIconIndex(int v);
  int SysIconIndex() const { return sysIconIndex_; }
  void SetSysIconIndex(int v);
  TBasicAction* HomeAction() const { return homeAction_; }
  void SetHomeAction(TBasicAction* v);
  TFormBarBorders FormsBarBorders() const { return formsBarBorders_; }
  void SetFormsBarBorders(TFormBarBorders v);
  bool Native() const { return native_; }
  void SetNative(bool v);
  TWinControl* FormsParent() const { return formsParent_; }
  void SetFormsParent(TWinControl* v);
  TPopupMenu* DropDownMenu() const { return dropDownMenu_; }
  void SetDropDownMenu(TPopupMenu* v);
  TNotifyEvent OnCloseBtnDown, OnSysButtonClick, OnHomeButtonClick;

  // The home action's image index becomes the home icon.
  void ActionChanged() override;

  // Geometry, in client coordinates.
  TRect TabRect(int Index);
  TRect HomeButtonRect();
  TRect SysButtonRect();
  // The close icon of a tab rectangle; ForClick: as mouse presses hit it.
  TRect CloseIconRect(TRect TabR, bool ForClick) const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseLeave() override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TRect area();
  TRect itemsArea();
  int indexOf(const TCustomForm* AForm) const;
  // The tab under the point, -1 none.
  int tabAt(TPoint P);
  // Puts the item at Index (after the form asked for a free notification) and shows it.
  void putForm(int Index, TCustomForm* AForm, int IconIndex);
  void dropFromHistory(const TComponent* AForm);
  void homeClick();
  void focusTimer(TObject* Sender);
  bool designing() const { return ComponentState().Contains(csDesigning); }
  int closeState_ = 0;
  std::vector<std::unique_ptr<TFormItem>> items_;
  std::unique_ptr<TFont> highLightFont_;
  TCustomForm* hotForm_ = nullptr;
  TCustomForm* activeForm_ = nullptr;
  bool sysButton_ = true, homeButton_ = true, native_ = false;
  TCustomImageList* imageList_ = nullptr;
  int homeState_ = 0, sysState_ = 0;
  int homeIconIndex_ = -1, sysIconIndex_ = -1;
  std::vector<TCustomForm*> history_;
  TBasicAction* homeAction_ = nullptr;
  TFormBarBorders formsBarBorders_;
  TWinControl* formsParent_ = nullptr;
  TPopupMenu* dropDownMenu_ = nullptr;
  std::unique_ptr<TBitmap> closeIcon_;
  TTimer* focusTimer_;
};

class TFormsBar : public TCustomFormsBar {
  VELKO_CLASS_DECLARE(TFormsBar)
 public:
  using TCustomFormsBar::TCustomFormsBar;
  int GetFormCount() const { return FormCount(); }
};
