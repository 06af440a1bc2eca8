// TPanel: a container with raised or lowered bevels and a caption.
#pragma once

#include "platform/gui/win_control.h"

// Edge settings go through setters because they move the children as well as the look; a
// descendant that draws further edges must widen AdjustClientRect to match.
class TCustomPanel : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomPanel)
 public:
  explicit TCustomPanel(TComponent* AOwner);
  // Aligned children stay inside the border and the bevels.
  TRect AdjustClientRect(TRect R) override;

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TGraphicsBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TGraphicsBevelCut v);
  TGraphicsBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TGraphicsBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle v);
  // A plain field with no setter: assigning it does not invalidate the panel, so the caption moves
  // at the next paint.
  TVerticalAlignment VerticalAlignment = taVerticalCenter;
  bool FullRepaint = true;
  bool ParentBackground = true;

 protected:
  bool CaptionFollowsName() const override { return true; }
  void Paint() override;

 private:
  int bevelSize() const;
  TAlignment alignment_ = taCenter;
  // One raised outer bevel and no inner one, so a new panel's bevelSize is 1.
  TGraphicsBevelCut bevelInner_ = bvNone, bevelOuter_ = bvRaised;
  // At least 1, as SetBevelWidth clamps it.
  int bevelWidth_ = 1;
  TBorderStyle borderStyle_ = bsNone;
};

class TPanel : public TCustomPanel {
  VELKO_CLASS_DECLARE(TPanel)
 public:
  using TCustomPanel::TCustomPanel;
};
