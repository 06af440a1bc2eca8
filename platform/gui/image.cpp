/*
 * Paints a picture inside a control's bounds, with the target rectangle worked out afresh at each
 * paint from the picture's size and three layout flags. Changes to the picture or a flag only
 * invalidate the control, and the drawing follows in Paint.
 */
#include "platform/gui/image.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomImage, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TImage, TCustomImage, nullptr)

VELKO_PUBLISH(TCustomImage) {}
VELKO_PUBLISH(TImage) {
  using I = TCustomImage;
  // clang-format off
  P.List({
      Align, Anchors, AutoSize, BorderSpacing,
      Property("Center", &TI_Boolean, &I::Center, &I::SetCenter).Default(0),
      Constraints, DragCursor, DragMode, Enabled, ParentShowHint,
      Property("Picture", ClassTypeInfo(TPicture::StaticClass()), &I::Picture, &I::SetPicture),
      PopupMenu,
      Property("Proportional", &TI_Boolean, &I::Proportional, &I::SetProportional).Default(0),
      ShowHint,
      Property("Stretch", &TI_Boolean, &I::Stretch, &I::SetStretch).Default(0),
      Field("Transparent", &TI_Boolean, &I::Transparent).Default(0),
      Visible,
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown,
      OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnResize,
      OnStartDrag,
  });
  // clang-format on
}

TCustomImage::TCustomImage(TComponent* AOwner) : TGraphicControl(AOwner), picture_(std::make_unique<TPicture>()) {
  SetBounds(0, 0, 90, 90);
  picture_->OnChange = TNotifyEvent::Of<&TCustomImage::pictureChanged>(this);
}

TCustomImage::~TCustomImage() = default;

void TCustomImage::SetPicture(TPicture* v) { picture_->Assign(v); }

TCanvas* TCustomImage::ImageCanvas() {
  // Read before Bitmap(), which may put a bitmap in place of the graphic and so change the answer.
  const bool empty = !picture_->Graphic() || picture_->Graphic()->Empty();
  TBitmap* bitmap = picture_->Bitmap();
  if (empty) bitmap->SetSize(Width(), Height());
  Invalidate();
  return bitmap->Canvas();
}

void TCustomImage::SetCenter(bool v) {
  center_ = v;
  Invalidate();
}

void TCustomImage::SetStretch(bool v) {
  stretch_ = v;
  Invalidate();
}

void TCustomImage::SetProportional(bool v) {
  proportional_ = v;
  Invalidate();
}

TRect TCustomImage::DestRect() const {
  int w = picture_->Width(), h = picture_->Height();
  const int cw = Width(), ch = Height();
  // Also keeps the divisions below from dividing by zero.
  if (w <= 0 || h <= 0) return Rect(0, 0, 0, 0);
  // Proportional alone only shrinks a picture that is too large; together with stretch it enlarges
  // a small one too.
  if (stretch_ || (proportional_ && (w > cw || h > ch))) {
    if (proportional_) {
      // The larger scale that keeps both sides inside.
      if (std::int64_t(cw) * h > std::int64_t(ch) * w) w = int(std::int64_t(w) * ch / h), h = ch;
      else h = int(std::int64_t(h) * cw / w), w = cw;
    } else {
      w = cw;
      h = ch;
    }
  }
  // Negative for a centred picture larger than the control, which crops both sides alike: 200 wide
  // in 90 starts at -55.
  const int x = center_ ? (cw - w) / 2 : 0, y = center_ ? (ch - h) / 2 : 0;
  return Rect(x, y, x + w, y + h);
}

void TCustomImage::Paint() {
  TGraphic* g = picture_->Graphic();
  if (!g || g->Empty()) return;
  Canvas()->StretchDraw(DestRect(), g);
}
