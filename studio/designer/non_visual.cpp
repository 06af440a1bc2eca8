/*
 * Stands in for a component without a visual form by a fixed-size tile and a separate caption
 * label. SetComponent links the tile to its component, and from then on SetBounds writes each move
 * into the component's design info and takes the caption along. Paint draws the icon and also
 * picks up a changed component name. Notification clears the links when the component or the
 * caption goes away, which is why the other methods test both for null.
 */
#include "studio/designer/non_visual.h"

#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "studio/designer/design_info.h"
#include "studio/designer/designer_manager.h"

VELKO_CLASS_DEFINE(TComponentCaption, TLabel, nullptr)
VELKO_CLASS_DEFINE(TNonVisual, TCustomControl, nullptr)

namespace {
constexpr int tileSize = 32;
}

TComponentCaption::TComponentCaption(TComponent* AOwner) : TLabel(AOwner) { SetParentFont(false); }

void TComponentCaption::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  auto* tile = dynamic_cast<TNonVisual*>(Owner());
  if (!tile) return TLabel::SetBounds(ALeft, ATop, AWidth, AHeight);
  TCanvas measure;
  measure.Font()->Assign(Font());
  int width = measure.TextWidth(Caption());
  int height = measure.TextHeight("W");
  // Half the difference in width centres the text: 60 pixels wide starts 14 left of the tile, 20
  // pixels wide starts 6 to its right. The offset 34 leaves two pixels below the 32 pixel tile.
  TLabel::SetBounds(tile->Left() - (width - tileSize) / 2, tile->Top() + 34, width, height);
}

TNonVisual::TNonVisual(TComponent* AComponent, TDesignerManager* AManager)
    : TCustomControl(AComponent), manager_(AManager), icon_(new TBitmap) {
  caption_ = new TComponentCaption(this);
  SetTabStop(false);
  TCustomControl::SetBounds(Left(), Top(), tileSize, tileSize);
}

TNonVisual::~TNonVisual() = default;

TNonVisual* TNonVisual::TileOf(TComponent* AComponent) {
  // The null test sits in the loop condition, so a null component simply gives nullptr.
  for (int i = 0; AComponent && i < AComponent->ComponentCount(); ++i)
    if (auto* tile = dynamic_cast<TNonVisual*>(AComponent->Components(i))) return tile;
  return nullptr;
}

void TNonVisual::SetComponent(TComponent* AComponent) {
  component_ = AComponent;
  if (!component_) return;
  // Makes the component's end reach Notification, which resets component_.
  component_->FreeNotification(this);
  if (caption_) caption_->SetCaption(component_->Name());
  if (manager_ && manager_->OnGetIcon) {
    manager_->OnGetIcon(component_, icon_.get());
    Invalidate();
  }
}

void TNonVisual::UpdateCaption() {
  // Paint calls this each time, so an unchanged name has to return before anything is set or
  // moved.
  if (!caption_ || !component_ || caption_->Caption() == component_->Name()) return;
  caption_->SetCaption(component_->Name());
  PositionCaption(Left(), Top());
}

void TNonVisual::PositionCaption(int Left, int Top) {
  if (!caption_) return;
  caption_->SetBoundsRect(
      Bounds(Left - (caption_->Width() - tileSize) / 2, Top + 34, caption_->Width(), caption_->Height()));
}

void TNonVisual::SetBounds(int ALeft, int ATop, int, int) {
  // The tile has to move first, because the caption works out its place from the tile's Left and
  // Top.
  TCustomControl::SetBounds(ALeft, ATop, tileSize, tileSize);
  if (component_) component_->SetDesignInfo(MakeDesignInfo(ALeft, ATop));
  PositionCaption(ALeft, ATop);
}

void TNonVisual::SetParent(TWinControl* NewParent) {
  TCustomControl::SetParent(NewParent);
  if (caption_) caption_->SetParent(NewParent);
}

void TNonVisual::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == caption_) caption_ = nullptr;
  // The component owns the tile and frees it right after this.
  if (AComponent == component_) component_ = nullptr;
}

void TNonVisual::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(ClientRect());
  // Centres the icon: one of 24 pixels starts at 4, and one larger than the tile gets a negative
  // start.
  c->Draw((tileSize - icon_->Width()) / 2, (tileSize - icon_->Height()) / 2, icon_.get());
  c->Pen()->SetColor(clWhite);
  c->MoveTo(0, 31);
  c->LineTo(0, 0);
  c->LineTo(31, 0);
  c->Pen()->SetColor(TColor(0x808080));
  c->MoveTo(31, 1);
  c->LineTo(31, 31);
  c->LineTo(1, 31);
  UpdateCaption();
}
