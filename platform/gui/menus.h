// Menus: TMenuItem trees under a main menu (a form's menu bar) or a pop-up menu.
// Items own their sub-items; a menu's items are written in object text as the
// menu's children, nested.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/stdctrl_types.h"
#include "platform/rtl/sysutils_exceptions.h"

class TMenu;
class TCustomImageList;

VELKO_EXCEPTION(EMenuError, Exception)
class TBitmap;
class TCustomForm;

class TCanvas;
extern const TTypeInfo TI_TMenuDrawItemEvent, TI_TMenuMeasureItemEvent;
// State: a TOwnerDrawState set as its ordinal.
using TMenuDrawItemEvent =
    TEvent<&TI_TMenuDrawItemEvent, void(TObject* Sender, TObject* ACanvas, TRect ARect, std::uint32_t AState)>;
using TMenuMeasureItemEvent =
    TEvent<&TI_TMenuMeasureItemEvent, void(TObject* Sender, TObject* ACanvas, int& AWidth, int& AHeight)>;

class VELKO_SHARED TMenuItem : public TLCLComponent {
  VELKO_CLASS_DECLARE(TMenuItem)
 public:
  explicit TMenuItem(TComponent* AOwner);
  ~TMenuItem() override;

  // Runs OnClick (or the action) and, with AutoCheck, toggles Checked.
  void Click();
  TMenuItem* Find(const std::string& ACaption) const;
  bool HasIcon() const { return HasBitmap() || ImageIndex >= 0; }
  bool HasBitmap() const;
  void Add(TMenuItem* Item);
  void AddSeparator();
  void Insert(int Index, TMenuItem* Item);
  // Takes the item out without freeing it.
  void Delete(int Index);
  void Remove(TMenuItem* Item);
  // Frees every sub-item.
  void Clear();
  int IndexOf(const TMenuItem* Item) const;
  int IndexOfCaption(const std::string& ACaption) const;
  int VisibleIndexOf(const TMenuItem* Item) const;
  bool IsCheckItem() const { return Checked() || RadioItem || AutoCheck || ShowAlwaysCheckable; }
  bool IsLine() const { return caption_ == "-"; }
  bool IsInMenuBar() const;
  int Count() const { return int(items_.size()); }
  TMenuItem* Items(int Index) const;
  TMenuItem* Parent() const { return parent_; }
  TMenu* Menu() const;
  int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }
  void SetMenuIndex(int Value);

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  bool Default() const { return default_; }
  void SetDefault(bool v);
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut v);
  TShortCut ShortCutKey2() const { return shortCut2_; }
  void SetShortCutKey2(TShortCut v);
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& v) { hint_ = v; }
  bool AutoCheck = false;
  bool RadioItem = false;
  bool RightJustify = false;
  bool ShowAlwaysCheckable = false;
  int GroupIndex = 0;
  int ImageIndex = -1;
  TGlyphShowMode GlyphShowMode = gsmApplication;
  TBitmap* Bitmap();
  void SetBitmap(TBitmap* v);
  TCustomImageList* SubMenuImages() const { return subMenuImages_; }
  void SetSubMenuImages(TCustomImageList* v);
  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* v);
  void ActionChanged();

  TNotifyEvent OnClick;
  TMenuDrawItemEvent OnDrawItem;
  TMenuMeasureItemEvent OnMeasureItem;

  // Items of an OwnerDraw menu with an OnDrawItem handler are drawn and measured
  // by their handlers, on ACanvas set up with the menu font; ARect is the item's
  // rectangle in ACanvas's coordinates.
  bool IsOwnerDrawn() const;
  void DrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState);
  // AWidth and AHeight come in as the native size of the item.
  void MeasureItem(TCanvas* ACanvas, int& AWidth, int& AHeight);

  // The menu this item tree hangs from (set on the root item).
  void SetMenu(TMenu* v) { menu_ = v; }
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return true; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void changed();
  std::vector<TMenuItem*> items_;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;
  std::string caption_;
  std::string hint_;
  bool checked_ = false, enabled_ = true, visible_ = true, default_ = false;
  TShortCut shortCut_ = 0, shortCut2_ = 0;
  std::unique_ptr<TBitmap> bitmap_;
  TCustomImageList* subMenuImages_ = nullptr;
  TBasicAction* action_ = nullptr;
};

class VELKO_SHARED TMenu : public TLCLComponent {
  VELKO_CLASS_DECLARE(TMenu)
 public:
  explicit TMenu(TComponent* AOwner);
  ~TMenu() override;
  // The invisible root whose sub-items are the menu's items.
  TMenuItem* Items() const { return items_.get(); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* v);
  bool OwnerDraw = false;
  bool ParentBiDiMode = true;
  TBiDiMode BiDiMode = bdLeftToRight;
  // The enabled item with this shortcut, searched depth first, or nullptr.
  TMenuItem* FindItemByShortCut(TShortCut ShortCut) const;
  // Clicks the item with this shortcut; answers whether there was one.
  bool IsShortCut(TShortCut ShortCut);
  // An item changed: whoever shows the menu shows it anew.
  virtual void MenuChanged() {}
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  std::unique_ptr<TMenuItem> items_;
  TCustomImageList* images_ = nullptr;
};

class TMainMenu : public TMenu {
  VELKO_CLASS_DECLARE(TMainMenu)
 public:
  using TMenu::TMenu;
  ~TMainMenu() override;
  void MenuChanged() override;
  // The forms showing this menu.
  void AttachForm(TCustomForm* Form);
  void DetachForm(TCustomForm* Form);
  TNotifyEvent OnChange;

 private:
  std::vector<TCustomForm*> forms_;
};

class TPopupMenu : public TMenu {
  VELKO_CLASS_DECLARE(TPopupMenu)
 public:
  using TMenu::TMenu;
  // Shows the menu at screen position (X, Y); OnPopup runs first.
  void Popup(int X, int Y);
  // The menu closed (chosen or dismissed).
  void DoClose() { OnClose(this); }
  TComponent* PopupComponent = nullptr;
  TPoint PopupPoint;
  TPopupAlignment Alignment = paLeft;
  bool AutoPopup = true;
  TTrackButton TrackButton = tbRightButton;
  TNotifyEvent OnPopup, OnClose;
};
