// TLabeledEdit: an edit with a label of its own beside it. The label sits in
// the edit's parent at LabelPosition, LabelSpacing pixels away, and moves,
// shows and hides with the edit.
#pragma once

#include "platform/gui/edit.h"
#include "platform/gui/label.h"

enum TLabelPosition { lpAbove, lpBelow, lpLeft, lpRight };
extern const TTypeInfo TI_TLabelPosition;

// The label of a labelled edit (written inside the edit in object text).
class TBoundLabel : public TCustomLabel {
  VELKO_CLASS_DECLARE(TBoundLabel)
 public:
  explicit TBoundLabel(TComponent* AOwner);

 protected:
  // The label shows its edit's name, not its own.
  bool CaptionFollowsName() const override { return false; }
};

class TCustomLabeledEdit : public TCustomEdit {
  VELKO_CLASS_DECLARE(TCustomLabeledEdit)
 public:
  explicit TCustomLabeledEdit(TComponent* AOwner);

  TBoundLabel* EditLabel() const { return label_; }
  TLabelPosition LabelPosition() const { return labelPosition_; }
  void SetLabelPosition(TLabelPosition v);
  int LabelSpacing() const { return labelSpacing_; }
  void SetLabelSpacing(int v);
  void SetParent(TWinControl* NewParent) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // In a design the label reads the edit's name until its caption is set.
  void SetName(const std::string& NewName) override;
  // The label goes with the edit: nothing touches it from here on.
  void BeforeDestruction() override {
    label_ = nullptr;
    TCustomEdit::BeforeDestruction();
  }

 protected:
  void BoundsChanged(bool ClientSizeChanged) override;
  void VisibleChanged() override;
  void Loaded() override;

 private:
  void placeLabel();
  TBoundLabel* label_;
  TLabelPosition labelPosition_ = lpAbove;
  int labelSpacing_ = 3;
};

class TLabeledEdit : public TCustomLabeledEdit {
  VELKO_CLASS_DECLARE(TLabeledEdit)
 public:
  using TCustomLabeledEdit::TCustomLabeledEdit;
};
