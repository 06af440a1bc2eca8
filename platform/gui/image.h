// TImage: shows a picture, as it is, centred, stretched or scaled in
// proportion. Its Canvas draws on the picture's bitmap (made the size of the
// image when the picture is empty).
#pragma once

#include <memory>

#include "platform/gui/control.h"

class TPicture;

class TCustomImage : public TGraphicControl {
  VELKO_CLASS_DECLARE(TCustomImage)
 public:
  explicit TCustomImage(TComponent* AOwner);
  ~TCustomImage() override;

  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* v);
  // The picture's bitmap's canvas; drawing replaces a picture of another kind
  // by a bitmap.
  TCanvas* ImageCanvas();
  bool Center() const { return center_; }
  void SetCenter(bool v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Proportional() const { return proportional_; }
  void SetProportional(bool v);
  bool Transparent = false;

  // Where the picture is drawn in the control.
  TRect DestRect() const;
  void Paint() override;

 private:
  void pictureChanged(TObject*) { Invalidate(); }
  std::unique_ptr<TPicture> picture_;
  bool center_ = false, stretch_ = false, proportional_ = false;
};

class TImage : public TCustomImage {
  VELKO_CLASS_DECLARE(TImage)
 public:
  using TCustomImage::TCustomImage;
};
