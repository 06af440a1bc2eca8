// The surfaces a TCanvas draws on: an image's pixels, or a window during its
// paint. Each has a painter ready for the next drawing operation and an
// identifier that serves as the canvas's device handle.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <optional>

class TRasterImage;

class TCanvasDevice {
 public:
  TCanvasDevice();
  virtual ~TCanvasDevice();
  TCanvasDevice(const TCanvasDevice&) = delete;
  TCanvasDevice& operator=(const TCanvasDevice&) = delete;

  virtual QPainter& Painter() = 0;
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

 private:
  std::uint32_t id_;
};

// Draws into a raster image; painting ends whenever the pixels are needed.
class TImageDevice : public TCanvasDevice {
 public:
  TImageDevice(QImage& image, TRasterImage* owner) : image_(image), owner_(owner) {}
  ~TImageDevice() override { End(); }
  QPainter& Painter() override;
  QImage* Image() override;
  void Drawn() override;
  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }
  void End();

 private:
  QImage& image_;
  TRasterImage* owner_;
  std::optional<QPainter> painter_;
};

// A window while it paints: the painter belongs to the paint event.
class TPainterDevice : public TCanvasDevice {
 public:
  TPainterDevice(QPainter& painter, int width, int height) : painter_(painter), width_(width), height_(height) {}
  QPainter& Painter() override { return painter_; }
  QImage* Image() override { return nullptr; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }

 private:
  QPainter& painter_;
  int width_, height_;
};
