// Tab strips: TCustomTabControl paints a row (or rows) of tabs along one side
// through its canvas and the theme services, and shows the chosen page below
// them. TPageControl's tabs are its TTabSheet pages; TTabControl's are lines of
// text over one client area its children share.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/image_list.h"
#include "platform/gui/win_control.h"

class TCustomTabControl;
class TPageControl;
class TStrings;
class TItemStrings;

enum TTabStyle { tsTabs, tsButtons, tsFlatButtons };
enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
extern const TTypeInfo TI_TTabStyle, TI_TTabPosition;

extern const TTypeInfo TI_TTabChangingEvent, TI_TDrawTabEvent, TI_TTabGetImageEvent;
using TTabChangingEvent = TEvent<&TI_TTabChangingEvent, void(TObject* Sender, bool& AllowChange)>;
using TDrawTabEvent =
    TEvent<&TI_TDrawTabEvent, void(TObject* Control, std::int32_t TabIndex, const TRect& Rect, bool AActive)>;
using TTabGetImageEvent =
    TEvent<&TI_TTabGetImageEvent, void(TObject* Sender, std::int32_t TabIndex, std::int32_t& ImageIndex)>;

// A page of a tab control: its caption is the tab's text.
class TCustomPage : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomPage)
 public:
  explicit TCustomPage(TComponent* AOwner);
  ~TCustomPage() override;
  void SetParent(TWinControl* NewParent) override;

  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool Value);
  // Its place among the control's pages; -1 outside one.
  int PageIndex() const;
  void SetPageIndex(int Value);
  // Its place among the shown tabs; -1 while its tab is hidden.
  int TabIndex() const;
  TCustomTabControl* TabControl() const { return tabControl_; }

 protected:
  void TextChanged() override;
  TColor DefaultColor() const override { return clBtnFace; }

 private:
  friend class TCustomTabControl;
  TCustomTabControl* tabControl_ = nullptr;
  int imageIndex_ = -1;
  bool tabVisible_ = true;
};

class TTabSheet : public TCustomPage {
  VELKO_CLASS_DECLARE(TTabSheet)
 public:
  using TCustomPage::TCustomPage;
  TPageControl* PageControl() const;
  void SetPageControl(TPageControl* Value);
};

class TCustomTabControl : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomTabControl)
 public:
  explicit TCustomTabControl(TComponent* AOwner);
  ~TCustomTabControl() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  int PageCount() const { return int(pages_.size()); }
  // EListError out of range.
  TCustomPage* Page(int Index) const;
  // The chosen tab (its page, when the tabs are pages); -1 for none.
  int PageIndex() const { return pageIndex_; }
  void SetPageIndex(int Value);
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool Value);
  int TabHeight() const { return tabHeight_; }
  void SetTabHeight(int Value);
  int TabWidth() const { return tabWidth_; }
  void SetTabWidth(int Value);
  TTabPosition TabPosition() const { return tabPosition_; }
  void SetTabPosition(TTabPosition Value);
  TTabStyle Style() const { return style_; }
  void SetStyle(TTabStyle Value);
  bool ShowTabs() const { return showTabs_; }
  void SetShowTabs(bool Value);
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;
  TDrawTabEvent OnDrawTab;
  TTabGetImageEvent OnGetImageIndex;

  // The tabs shown and where they lie, in client coordinates.
  virtual int TabCount() const;
  TRect TabRect(int Index) const;
  int IndexOfTabAt(int X, int Y) const;
  // Where the pages (or the children) go: the client area without the strip.
  TRect DisplayRect() const;
  TRect AdjustClientRect(TRect R) override;
  // Asks OnChanging; false when it refuses.
  bool CanChange();
  int GetImageIndex(int TabIndex);

 protected:
  // Where the tabs come from: the pages whose tabs are shown by default.
  // tabSourceCount is how many choices PageIndex ranges over.
  virtual std::string tabCaption(int tabIndex) const;
  virtual int pageOfTab(int tabIndex) const;
  virtual int tabOfPage(int pageIndex) const;
  virtual int tabSourceCount() const { return PageCount(); }
  // Runs after the user or code moved to another tab; descendants follow it here.
  virtual void Change() { OnChange(this); }

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void ControlsAligned() override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void Loaded() override;
  bool TabStopDefault() const override { return true; }
  void tabsChanged();

 private:
  friend class TCustomPage;
  struct TTabPlace {
    int row = 0;
    TRect rect;
  };
  void addPage(TCustomPage* page);
  void removePage(TCustomPage* page);
  void movePage(TCustomPage* page, int index);
  void showPages();
  std::vector<TTabPlace> placeTabs() const;
  int tabExtent(int tabIndex) const;
  int stripRows() const;
  int rowHeight() const;
  bool vertical() const { return tabPosition_ == tpLeft || tabPosition_ == tpRight; }
  void paintTab(int tabIndex, const TRect& r, bool active);

  std::vector<TCustomPage*> pages_;
  int pageIndex_ = -1;
  int loadedPageIndex_ = -1;
  bool multiLine_ = false, showTabs_ = true;
  int tabHeight_ = 0, tabWidth_ = 0;
  TTabPosition tabPosition_ = tpTop;
  TTabStyle style_ = tsTabs;
  TCustomImageList* images_ = nullptr;
  TChangeLink imagesLink_;
};

class TPageControl : public TCustomTabControl {
  VELKO_CLASS_DECLARE(TPageControl)
 public:
  using TCustomTabControl::TCustomTabControl;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* Value);
  int ActivePageIndex() const { return PageIndex(); }
  void SetActivePageIndex(int Value) { SetPageIndex(Value); }
  TTabSheet* Pages(int Index) const;
  TTabSheet* AddTabSheet();
  void SelectNextPage(bool GoForward);
  TTabSheet* FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const;
};

class TTabControl : public TCustomTabControl {
  VELKO_CLASS_DECLARE(TTabControl)
 public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  TStrings* Tabs() const;
  void SetTabs(TStrings* Value);
  int TabIndex() const { return PageIndex(); }
  void SetTabIndex(int Value) { SetPageIndex(Value); }
  int TabCount() const override { return tabSourceCount(); }

 protected:
  std::string tabCaption(int tabIndex) const override;
  int pageOfTab(int tabIndex) const override { return tabIndex; }
  int tabOfPage(int pageIndex) const override { return pageIndex; }
  int tabSourceCount() const override;

 private:
  std::unique_ptr<TItemStrings> tabs_;
};
