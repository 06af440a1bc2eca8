// Non-visual tiles: a component that is no control (a dataset, a timer, a
// dialog) shows on the design surface as a 32 x 32 tile with its name in a
// label below. Selecting, moving, copying and deleting the tile act on its
// component; moving it keeps the component's design position in step. The tile
// belongs to its component and goes with it.
#pragma once

#include <memory>

#include "platform/gui/label.h"
#include "platform/gui/win_control.h"

class TBitmap;
class TDesignerManager;
class TNonVisual;

// The name label of a tile: a sibling of the tile, centred below it, as wide as
// its text.
class TComponentCaption : public TLabel {
  VELKO_CLASS_DECLARE(TComponentCaption)
 public:
  explicit TComponentCaption(TComponent* AOwner);
  // Takes its text's size and the place below its tile whatever is asked.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
};

class TNonVisual : public TCustomControl {
  VELKO_CLASS_DECLARE(TNonVisual)
 public:
  TNonVisual(TComponent* AComponent, TDesignerManager* AManager);
  ~TNonVisual() override;

  TComponent* Component() const { return component_; }
  void SetComponent(TComponent* AComponent);
  TComponentCaption* Caption() const { return caption_; }
  TDesignerManager* Manager() const { return manager_; }
  TBitmap* Icon() const { return icon_.get(); }
  // The caption follows the component's name.
  void UpdateCaption();
  // Centres the caption under a tile at (Left, Top).
  void PositionCaption(int Left, int Top);

  // Keeps 32 x 32 and stores a move in the component's design position.
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void SetParent(TWinControl* NewParent) override;

  // The tile of a component (owned by it); nullptr when it has none.
  static TNonVisual* TileOf(TComponent* AComponent);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Paint() override;

 private:
  TComponent* component_ = nullptr;
  TComponentCaption* caption_ = nullptr;
  TDesignerManager* manager_;
  std::unique_ptr<TBitmap> icon_;
};
