// Controls that only show something: TStaticText (a caption in a window of its
// own, with a border), TShape (a filled and outlined figure) and TBevel (a
// raised or lowered box or line).
#pragma once

#include <memory>

#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"

// Forward declarations are enough here because the header only holds and returns pointers; code
// that uses a brush or pen must include the full type itself.
class TBrush;
class TPen;

enum TShapeType {
  stRectangle,
  stSquare,
  stRoundRect,
  stRoundSquare,
  stEllipse,
  stCircle,
  stSquaredDiamond,
  stDiamond,
  stTriangle,
  stTriangleLeft,
  stTriangleRight,
  stTriangleDown,
  stStar,
  stStarDown
};
// Both bevel enums are unscoped and share the prefix bs, so a new shape and a new style can't have
// the same name.
enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };
extern const TTypeInfo TI_TShapeType, TI_TBevelShape, TI_TBevelStyle;

class TStaticText : public TCustomControl {
  VELKO_CLASS_DECLARE(TStaticText)
 public:
  explicit TStaticText(TComponent* AOwner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment v);
  TStaticBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TStaticBorderStyle v);
  // ShowAccelChar and Transparent are plain fields: assigning one runs no setter, so the
  // assignment by itself asks for no repaint.
  bool ShowAccelChar = true;
  bool Transparent = true;

 protected:
  bool CaptionFollowsName() const override { return true; }
  void Paint() override;
  void TextChanged() override;

 private:
  TAlignment alignment_ = taLeftJustify;
  TStaticBorderStyle borderStyle_ = sbsNone;
};

class TShape : public TGraphicControl {
  VELKO_CLASS_DECLARE(TShape)
 public:
  explicit TShape(TComponent* AOwner);
  // Must be defined where TBrush and TPen are complete types, since the unique_ptr members delete
  // them there.
  ~TShape() override;
  TBrush* Brush() const { return brush_.get(); }
  void SetBrush(TBrush* v);
  TPen* Pen() const { return pen_.get(); }
  void SetPen(TPen* v);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType v);
  void Paint() override;

 private:
  // Takes a sender so that it fits a change notification, and ignores it: whatever changed, the
  // whole figure is repainted.
  void styleChanged(TObject*) { Invalidate(); }
  std::unique_ptr<TBrush> brush_;
  std::unique_ptr<TPen> pen_;
  TShapeType shape_ = stRectangle;
};

class TBevel : public TGraphicControl {
  VELKO_CLASS_DECLARE(TBevel)
 public:
  explicit TBevel(TComponent* AOwner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape v);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle v);
  void Paint() override;

 private:
  TBevelShape shape_ = bsBox;
  // A fresh bevel is thus a lowered box.
  TBevelStyle style_ = bsLowered;
};
