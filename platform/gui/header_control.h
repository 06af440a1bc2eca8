// The header control: a row of sections (column titles) painted through the
// theme services; a click on a section reports it, dragging the edge between
// two sections resizes the left one within its limits.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/alignment.h"
#include "platform/classes/collection.h"
#include "platform/gui/image_list.h"
#include "platform/gui/win_control.h"

// Holds a header's column titles as a collection of sections, each with its own text, width,
// limits and flags. The control owns the collection, and the collection keeps a plain pointer back
// to the control. Positions are worked out on request instead of stored, so a change of width or
// visibility leaves no saved coordinates to correct. The mouse handlers share two section indexes
// that last from one event to the next.
class TCustomHeaderControl;

extern const TTypeInfo TI_TCustomSectionNotifyEvent;
using TCustomSectionNotifyEvent =
    TEvent<&TI_TCustomSectionNotifyEvent, void(TObject* HeaderControl, TObject* Section)>;

class THeaderSection : public TCollectionItem {
  VELKO_CLASS_DECLARE(THeaderSection)
 public:
  explicit THeaderSection(TCollection* ACollection) : TCollectionItem(ACollection) {}
  void Assign(TPersistent* Source) override;

  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  int Width() const { return width_; }
  void SetWidth(int Value);
  int MinWidth() const { return minWidth_; }
  void SetMinWidth(int Value);
  int MaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int Value);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment Value);
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  bool AllowClick() const { return allowClick_; }
  // Only stores the flag; nothing is reported to the collection from here.
  void SetAllowClick(bool Value) { allowClick_ = Value; }
  // Where the section starts and ends in the control.
  int Left() const;
  // A hidden section takes no room but keeps its width: with Left 100 and width 50 the right edge
  // is 150 when visible and 100 when hidden.
  int Right() const { return Left() + (visible_ ? width_ : 0); }

 protected:
  std::string GetDisplayName() override { return text_.empty() ? TCollectionItem::GetDisplayName() : text_; }

 private:
  std::string text_;
  // An image index of -1 lies outside every image list, and a list draws nothing for such an
  // index.
  int width_ = 50, minWidth_ = 0, maxWidth_ = 10000, imageIndex_ = -1;
  TAlignment alignment_ = taLeftJustify;
  bool visible_ = true, allowClick_ = true;
};

class THeaderSections : public TCollection {
  VELKO_CLASS_DECLARE(THeaderSections)
 public:
  explicit THeaderSections(TCustomHeaderControl* AOwner);
  THeaderSection* Add() { return static_cast<THeaderSection*>(TCollection::Add()); }
  // The cast is unchecked, so the collection must hold nothing but THeaderSection items.
  THeaderSection* Items(int Index) const { return static_cast<THeaderSection*>(TCollection::Items(Index)); }

 protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem* Item) override;

 private:
  // Not owned: the control holds this collection through sections_.
  TCustomHeaderControl* owner_;
};

class TCustomHeaderControl : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomHeaderControl)
 public:
  explicit TCustomHeaderControl(TComponent* AOwner);
  ~TCustomHeaderControl() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  THeaderSections* Sections() const { return sections_.get(); }
  // Fills the existing collection, so pointers got from Sections() stay valid and Value stays the
  // caller's.
  void SetSections(THeaderSections* Value) { sections_->Assign(Value); }
  TCustomImageList* Images() const { return images_; }
  void SetImages(TCustomImageList* Value);

  TCustomSectionNotifyEvent OnSectionClick, OnSectionResize, OnSectionTrack;

  // The section under (X, Y), or -1.
  int GetSectionAt(int X, int Y) const;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  // The section whose right edge lies within a few pixels of X, or -1.
  int edgeAt(int X) const;
  std::unique_ptr<THeaderSections> sections_;
  // Not owned, so it has to be dropped when the list is destroyed first.
  TCustomImageList* images_ = nullptr;
  TChangeLink imagesLink_;
  // Section indexes; -1 stands for none because 0 is a valid section.
  int resizing_ = -1, pressed_ = -1;
};

class THeaderControl : public TCustomHeaderControl {
  VELKO_CLASS_DECLARE(THeaderControl)
 public:
  using TCustomHeaderControl::TCustomHeaderControl;
};
