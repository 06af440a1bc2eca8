// The status bar: a row of panels (or one simple text) along the bottom of a
// form, painted through its canvas and the theme services; owner-drawn panels
// are painted by OnDrawPanel. With AutoHint it shows the application's hint.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/alignment.h"
#include "platform/classes/collection.h"
#include "platform/gui/win_control.h"

// Declared ahead because the panels point back to the bar while the bar holds the panels.
class TStatusBar;

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };
extern const TTypeInfo TI_TStatusPanelStyle, TI_TStatusPanelBevel, TI_TDrawPanelEvent;
using TDrawPanelEvent = TEvent<&TI_TDrawPanelEvent, void(TObject* StatusBar, TObject* Panel, const TRect& Rect)>;

// One cell of the row. It draws nothing itself: the bar's Paint reads its fields, and each setter
// reports the change so that the bar can repaint.
class TStatusPanel : public TCollectionItem {
  VELKO_CLASS_DECLARE(TStatusPanel)
 public:
  explicit TStatusPanel(TCollection* ACollection) : TCollectionItem(ACollection) {}
  void Assign(TPersistent* Source) override;
  TStatusBar* StatusBar() const;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  TStatusPanelBevel Bevel() const { return bevel_; }
  void SetBevel(TStatusPanelBevel Value);
  TStatusPanelStyle Style() const { return style_; }
  void SetStyle(TStatusPanelStyle Value);

 protected:
  // An empty text would leave the item nameless in a list, so the base class's name is used then.
  std::string GetDisplayName() override { return text_.empty() ? TCollectionItem::GetDisplayName() : text_; }

 private:
  std::string text_;
  int width_ = 50;
  TAlignment alignment_ = taLeftJustify;
  TStatusPanelBevel bevel_ = pbLowered;
  TStatusPanelStyle style_ = psText;
};

// Adds types to the general collection: items are created as TStatusPanel, which is what makes the
// casts in Add and Items valid.
class TStatusPanels : public TCollection {
  VELKO_CLASS_DECLARE(TStatusPanels)
 public:
  explicit TStatusPanels(TStatusBar* AOwner);
  TStatusPanel* Add() { return static_cast<TStatusPanel*>(TCollection::Add()); }
  TStatusPanel* Items(int Index) const;
  void SetItems(int Index, TStatusPanel* Value) { TCollection::SetItems(Index, Value); }
  TStatusBar* StatusBar() const { return owner_; }

 protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  // A back pointer that is not owned; the bar owns its collection through panels_, so nothing is
  // freed here.
  TStatusBar* owner_;
};

class TStatusBar : public TCustomControl {
  VELKO_CLASS_DECLARE(TStatusBar)
 public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;

  TStatusPanels* Panels() const { return panels_.get(); }
  // The bar's collection object is never replaced, so a pointer obtained from Panels() stays valid
  // after this call.
  void SetPanels(TStatusPanels* Value) { panels_->Assign(Value); }
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool Value);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& Value);
  bool AutoHint() const { return autoHint_; }
  void SetAutoHint(bool Value);
  bool SizeGrip() const { return sizeGrip_; }
  void SetSizeGrip(bool Value);

  // Called while painting, once for each psOwnerDraw panel reached, with the rectangle inside the
  // frame. The bar draws no text in such a panel.
  TDrawPanelEvent OnDrawPanel;
  // Called only while AutoHint is on; when assigned, it stands in for the bar's own display of the
  // hint.
  TNotifyEvent OnHint;

  // Where panel Index lies; the last panel reaches the right edge.
  TRect PanelRect(int Index) const;
  // The panel under X, or -1.
  int GetPanelIndexAt(int X, int Y) const;

 protected:
  // Shows either the simple text or the panels, never both.
  void Paint() override;
  TColor DefaultColor() const override { return clBtnFace; }

 private:
  friend class TStatusPanels;
  void applicationHint();
  std::unique_ptr<TStatusPanels> panels_;
  // The constructor sets simplePanel_ to true, so the false here is not what a finished bar starts
  // with.
  bool simplePanel_ = false, autoHint_ = false, sizeGrip_ = true;
  std::string simpleText_;
};
