// Splitters. TSplitter sits between an aligned control and the rest of its
// parent; dragging it (or MoveSplitter) resizes that control, asking
// OnCanResize first and keeping MinSize. TPairSplitter holds two sides,
// TPairSplitterSide containers, split at Position.
#pragma once

#include "platform/gui/win_control.h"

enum TPairSplitterType { pstHorizontal, pstVertical };
extern const TTypeInfo TI_TPairSplitterType;

class TCustomSplitter : public TGraphicControl {
  VELKO_CLASS_DECLARE(TCustomSplitter)
 public:
  explicit TCustomSplitter(TComponent* AOwner);
  int MinSize = 30;
  bool AutoSnap = true;
  bool Beveled = false;
  TCanResizeEvent OnCanResize;
  TNotifyEvent OnMoved;

  // The control the splitter resizes: the sibling aligned to the same side
  // whose edge touches the splitter (nullptr: none).
  TControl* ResizeControl() const;
  // Resizes that control by Offset pixels towards the splitter's free side.
  void MoveSplitter(int Offset);
  void Paint() override;
  // A splitter turned from a side to the top or bottom (or back) keeps its
  // thickness: its width and height change places and its cursor turns. Not
  // while it is read, as the stored size is the one wanted.
  void SetAlign(TAlign v);

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  bool horizontal() const { return Align() == alTop || Align() == alBottom; }
  bool dragging_ = false;
  int dragStart_ = 0;
};

class TSplitter : public TCustomSplitter {
  VELKO_CLASS_DECLARE(TSplitter)
 public:
  using TCustomSplitter::TCustomSplitter;
};

class TPairSplitter;

class TPairSplitterSide : public TCustomControl {
  VELKO_CLASS_DECLARE(TPairSplitterSide)
 public:
  explicit TPairSplitterSide(TComponent* AOwner);
  ~TPairSplitterSide() override;
  TPairSplitter* Splitter() const;
  void SetParent(TWinControl* NewParent) override;
};

class TCustomPairSplitter : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomPairSplitter)
 public:
  explicit TCustomPairSplitter(TComponent* AOwner);
  ~TCustomPairSplitter() override;
  // The two sides, made when the splitter gets its parent, or after reading
  // when the object text brought none. They are owned by the splitter's
  // owner and named there like any other component, so they are stored and
  // read back with the form.
  TPairSplitterSide* Sides(int Index);
  int Position() const { return position_; }
  void SetPosition(int v);
  TPairSplitterType SplitterType() const { return splitterType_; }
  void SetSplitterType(TPairSplitterType v);

  void AddSide(TPairSplitterSide* Side);
  void RemoveSide(TPairSplitterSide* Side);
  void SetParent(TWinControl* NewParent) override;

 protected:
  void Loaded() override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

 private:
  void placeSides();
  void makeSide();
  TPairSplitterSide* sides_[2] = {nullptr, nullptr};
  int position_ = 45;
  TPairSplitterType splitterType_ = pstHorizontal;
  bool dragging_ = false;
};

class TPairSplitter : public TCustomPairSplitter {
  VELKO_CLASS_DECLARE(TPairSplitter)
 public:
  using TCustomPairSplitter::TCustomPairSplitter;
};
