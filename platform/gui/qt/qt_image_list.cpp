// The pixel side of the image list: cutting added images to the list's size,
// drawing them with effects, and the binary form of object text.
#include <QPainter>
#include <cstring>

#include "platform/gui/canvas.h"
#include "platform/gui/image_list.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
// Gives a copy in ARGB32 with transparent pixels set to 0, or a null image when there is nothing
// to read. Callers may change it without touching the bitmap.
QImage pixelsOf(TCustomBitmap* image) {
  if (!image || image->Empty()) return {};
  image->Data().EndPaint();
  QImage img = image->Data().Image.convertToFormat(QImage::Format_ARGB32);
  if (image->Transparent()) {
    // rgb() sets the alpha byte to 255; masking it off on both sides compares the colours alone.
    QRgb key = ToQColor(image->TransparentColor()).rgb() & 0xFFFFFF;
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  return img;
}

void setPixels(TCustomBitmap* image, const QImage& pixels) {
  image->SetSize(pixels.width(), pixels.height());
  image->Data().EndPaint();
  image->Data().Image = pixels.convertToFormat(RasterFormat);
  image->ImageChanged();
}

std::unique_ptr<TBitmap> bitmapOf(const QImage& pixels) {
  auto bmp = std::make_unique<TBitmap>();
  setPixels(bmp.get(), pixels);
  return bmp;
}

// The weights add up to 32, so white stays 255 and the result never leaves 0 to 255. Pure red
// gives 255 * 11 / 32 = 87.
int gray(QRgb c) { return (qRed(c) * 11 + qGreen(c) * 16 + qBlue(c) * 5) / 32; }

// The image as DrawEffect shows it.
QImage withEffect(QImage img, TGraphicsDrawEffect effect) {
  if (effect == gdeNormal) return img;
  // img came by value, and scanLine detaches it from shared data, so the caller's image keeps its
  // pixels.
  for (int y = 0; y < img.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      QRgb c = line[x];
      int a = qAlpha(c), g = gray(c);
      switch (effect) {
        case gdeDisabled: {
          // Greyed, lightened and half transparent, as disabled glyphs look.
          int v = 128 + g / 2;
          // v runs from 128 for black to 128 + 255 / 2 = 255 for white; an opaque alpha of 255
          // becomes 127.
          line[x] = qRgba(v, v, v, a / 2);
          break;
        }
        case gdeHighlighted:
          // Capped, as 230 + 48 = 278 would not fit a byte.
          line[x] = qRgba(std::min(255, qRed(c) + 48), std::min(255, qGreen(c) + 48), std::min(255, qBlue(c) + 48), a);
          break;
        // Only the shape remains, in one grey with the old alpha.
        case gdeShadowed: line[x] = qRgba(128, 128, 128, a); break;
        case gde1Bit: {
          int v = g < 128 ? 0 : 255;
          line[x] = qRgba(v, v, v, a < 128 ? 0 : 255);
          break;
        }
        default: break;
      }
    }
  }
  return img;
}

// Lowest byte first on every machine: 258 is written as 2, 1, 0, 0.
void put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

std::uint32_t get32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // Goes through uint8_t because char may be signed, and a byte from 128 up would otherwise spread
  // its sign over the higher bits. The caller makes sure that four bytes are there.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(std::uint8_t(in[at + std::size_t(i)])) << (8 * i);
  return v;
}

constexpr char imagesMagic[] = "VIL1";
}  // namespace

// Cuts one image of the list's size out of source, starting at sourceX. A pixel turns transparent
// if it has the mask colour or if the mask is white there.
std::unique_ptr<TBitmap> TCustomImageList::cutImage(TCustomBitmap* source, int sourceX, TCustomBitmap* mask,
                                                    TColor maskColor) {
  QImage part(width_, height_, QImage::Format_ARGB32);
  // Whatever the source does not cover stays transparent, so a missing or small source still gives
  // a full-sized image.
  part.fill(Qt::transparent);
  QImage src = pixelsOf(source);
  if (!src.isNull()) {
    QPainter p(&part);
    // Copies alpha as it is instead of blending it with the background.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, src, sourceX, 0, width_, height_);
  }
  QImage maskPixels = pixelsOf(mask);
  QRgb key = maskColor == clNone ? 0 : ToQColor(maskColor).rgb() & 0xFFFFFF;
  for (int y = 0; y < height_; ++y) {
    auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < width_; ++x) {
      bool masked = maskColor != clNone && (line[x] & 0xFFFFFF) == key;
      // The mask is laid out like the source, so the same offset applies. Pixels beyond its edge
      // are not masked by it.
      int mx = sourceX + x;
      if (!maskPixels.isNull() && mx < maskPixels.width() && y < maskPixels.height())
        masked = masked || (maskPixels.pixel(mx, y) & 0xFFFFFF) == 0xFFFFFF;
      if (masked) line[x] = 0;
    }
  }
  return bitmapOf(part);
}

std::vector<std::unique_ptr<TBitmap>> TCustomImageList::cutImages(TCustomBitmap* source, TCustomBitmap* mask,
                                                                  TColor maskColor) {
  std::vector<std::unique_ptr<TBitmap>> images;
  // A strip 70 wide with images 16 wide gives 4, and the last 6 columns are left out. A source no
  // wider than one image, or none at all, gives one.
  int count = source && source->Width() > width_ ? source->Width() / width_ : 1;
  for (int i = 0; i < count; ++i) images.push_back(cutImage(source, i * width_, mask, maskColor));
  return images;
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  DrawEffect(Canvas, X, Y, Index, Enabled ? gdeNormal : gdeDisabled);
}

void TCustomImageList::DrawEffect(TCanvas* ACanvas, int AX, int AY, int AIndex, TGraphicsDrawEffect ADrawEffect) {
  if (!ACanvas || AIndex < 0 || AIndex >= Count()) return;
  TBitmap* image = images_[std::size_t(AIndex)].get();
  // Without an effect the stored bitmap is drawn directly, sparing the copy below.
  if (ADrawEffect == gdeNormal) return ACanvas->Draw(AX, AY, image);
  TBitmap shown;
  setPixels(&shown, withEffect(pixelsOf(image), ADrawEffect));
  ACanvas->Draw(AX, AY, &shown);
}

void TCustomImageList::GetBitmap(int Index, TCustomBitmap* Image) {
  if (!Image || Index < 0 || Index >= Count()) return;
  setPixels(Image, pixelsOf(images_[std::size_t(Index)].get()));
}

// Writes a 16-byte header (mark, count, width, height) and then each image from the top row down,
// four bytes per pixel in the order blue, green, red, alpha. Two images of 16 by 16 take 16 + 2 *
// 16 * 16 * 4 = 2064 bytes.
std::string TCustomImageList::SaveImagesData() const {
  std::string out(imagesMagic, 4);
  put32(out, std::uint32_t(Count()));
  put32(out, std::uint32_t(width_));
  put32(out, std::uint32_t(height_));
  for (const auto& image : images_) {
    QImage img = pixelsOf(image.get());
    for (int y = 0; y < height_; ++y) {
      // Relies on every stored image having the list's size, as cutImage and LoadImagesData make
      // them.
      const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
      for (int x = 0; x < width_; ++x)
        out += {char(qBlue(line[x])), char(qGreen(line[x])), char(qRed(line[x])), char(qAlpha(line[x]))};
    }
  }
  return out;
}

void TCustomImageList::LoadImagesData(const std::string& Bytes) {
  // The size is tested first, because get32 reads the header without checking.
  if (Bytes.size() < 16 || Bytes.compare(0, 4, imagesMagic, 4) != 0) throw EInvalidGraphic("Wrong image list data");
  std::uint32_t count = get32(Bytes, 4), w = get32(Bytes, 8), h = get32(Bytes, 12);
  // The size must match to the byte, which keeps the reads below inside Bytes. With both sides
  // limited to 4096, the 64-bit product cannot overflow for any 32-bit count.
  if (w == 0 || h == 0 || w > 4096 || h > 4096 || std::uint64_t(count) * w * h * 4 != Bytes.size() - 16)
    throw EInvalidGraphic("Wrong image list data");
  // Filled apart from the members, so that the list keeps its old images and size if anything
  // throws before the end.
  std::vector<std::unique_ptr<TBitmap>> images;
  std::size_t at = 16;
  for (std::uint32_t i = 0; i < count; ++i) {
    QImage img(int(w), int(h), QImage::Format_ARGB32);
    for (int y = 0; y < int(h); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < int(w); ++x, at += 4)
        line[x] = qRgba(std::uint8_t(Bytes[at + 2]), std::uint8_t(Bytes[at + 1]), std::uint8_t(Bytes[at]),
                        std::uint8_t(Bytes[at + 3]));
    }
    images.push_back(bitmapOf(img));
  }
  width_ = int(w);
  height_ = int(h);
  images_ = std::move(images);
  Change();
}
