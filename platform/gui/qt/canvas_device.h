// The surfaces a TCanvas draws on: an image's pixels, or a window during its
// paint. Each has a painter ready for the next drawing operation and an
// identifier that serves as the canvas's device handle.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRect>
#include <cstdint>
#include <optional>
#include <vector>

class TRasterImage;

class TCanvasDevice {
 public:
  TCanvasDevice();
  virtual ~TCanvasDevice();
  TCanvasDevice(const TCanvasDevice&) = delete;
  TCanvasDevice& operator=(const TCanvasDevice&) = delete;

  // The painter for the next drawing operation; glyphs still held back are
  // drawn and a clip that text drawing left in force is dropped first.
  QPainter& Painter() {
    QPainter& p = painter();
    DrawHeldGlyphs();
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
    DrawHeldGlyphs();
    painter().setClipRect(Strip, Qt::ReplaceClip);
    textClip_ = Strip;
  }
  void DropTextClip() {
    DrawHeldGlyphs();
    if (!textClip_) return;
    textClip_.reset();
    painter().setClipRect(QRect(), Qt::NoClip);
  }
  // A window's paint draws the texts put together from glyphs (the cells of
  // a grid column: one font, one colour, one clip) in one glyph drawing: each
  // drawing costs a setup that outweighs a short text's few glyphs. Glyphs
  // are held back while the texts that follow draw in the same font, pen and
  // clip, and drawn before anything else is; they land on the pixels they
  // would have one text at a time. Only devices whose painter nothing but the
  // canvas uses while they live may hold glyphs back.
  bool HoldsGlyphs() const { return holdsGlyphs_; }
  void SetHoldsGlyphs(bool Value) {
    if (!Value) DrawHeldGlyphs();
    holdsGlyphs_ = Value;
  }
  // Holds back glyphs at positions from Origin, to be drawn with the painter's
  // current pen, and draws the ones held so far first when those differ in
  // font or pen.
  void HoldGlyphs(const QRawFont& Font, const quint32* Indexes, const QPointF* Positions, int Count,
                  const QPointF& Origin);
  void DrawHeldGlyphs() {
    if (!heldGlyphs_.indexes.empty()) drawHeldGlyphs();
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
  struct THeldGlyphs {
    QRawFont font;
    QPen pen;
    bool antialiased = false;
    std::vector<quint32> indexes;
    std::vector<QPointF> positions;
  };
  void drawHeldGlyphs();
  std::uint32_t id_;
  std::optional<QRect> textClip_;
  bool holdsGlyphs_ = false;
  THeldGlyphs heldGlyphs_;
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
  // The painter goes on without this device: no glyphs or clip of its stay behind.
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
