// The surfaces a TCanvas draws on: an image's pixels, or a window during its
// paint. Each has a painter ready for the next drawing operation and an
// identifier that serves as the canvas's device handle.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <cstdint>
#include <optional>

class TRasterImage;

class TCanvasDevice {
 public:
  TCanvasDevice();
  virtual ~TCanvasDevice();
  TCanvasDevice(const TCanvasDevice&) = delete;
  TCanvasDevice& operator=(const TCanvasDevice&) = delete;

  // The painter for the next drawing operation; a clip that text drawing
  // left in force is dropped first.
  QPainter& Painter() {
    QPainter& p = painter();
    if (textClip_) DropTextClip();
    return p;
  }
  // Text drawing that clips its texts to a strip as wide as their rectangle
  // and of unbounded height leaves the strip in force, so that the next texts
  // of the same width (the cells of a grid column) need not set up a clip
  // again, which costs a pass over the whole surface's height. Only texts
  // shown to stay inside their rectangle's height use it.
  QPainter& TextPainter() { return painter(); }
  const std::optional<QRect>& TextClip() const { return textClip_; }
  void SetTextClip(const QRect& Strip) {
    painter().setClipRect(Strip, Qt::ReplaceClip);
    textClip_ = Strip;
  }
  void DropTextClip() {
    if (!textClip_) return;
    textClip_.reset();
    painter().setClipRect(QRect(), Qt::NoClip);
  }
  // The pixels, with painting finished first; nullptr for a window.
  virtual QImage* Image() = 0;
  // After each drawing operation.
  virtual void Drawn() {}
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  std::uint32_t Id() const { return id_; }
  // Set once a canvas switches the painter's clip off: a clip switched off can
  // be switched on again, so text drawing must then keep the painter's clip.
  bool ClipSwitchedOff = false;
  // The live device with that identifier, or nullptr.
  static TCanvasDevice* Find(std::uint32_t Id);

 protected:
  virtual QPainter& painter() = 0;
  // The painter was ended: no clip of its is in force any more.
  void painterEnded() { textClip_.reset(); }

 private:
  std::uint32_t id_;
  std::optional<QRect> textClip_;
};

// Draws into a raster image; painting ends whenever the pixels are needed.
class TImageDevice : public TCanvasDevice {
 public:
  TImageDevice(QImage& image, TRasterImage* owner) : image_(image), owner_(owner) {}
  ~TImageDevice() override { End(); }
  QImage* Image() override;
  void Drawn() override;
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void End();

 protected:
  QPainter& painter() override;

 private:
  QImage& image_;
  TRasterImage* owner_;
  std::optional<QPainter> painter_;
};

// A window while it paints: the painter belongs to the paint event.
class TPainterDevice : public TCanvasDevice {
 public:
  TPainterDevice(QPainter& painter, int width, int height) : painter_(painter), width_(width), height_(height) {}
  // The painter goes on without this device: no clip of its stays behind.
  ~TPainterDevice() override { DropTextClip(); }
  QImage* Image() override { return nullptr; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

 protected:
  QPainter& painter() override { return painter_; }

 private:
  QPainter& painter_;
  int width_, height_;
};
