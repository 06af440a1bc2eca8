// Raster images over QImage: sizes, the file formats Qt's image readers and
// writers know, drawing onto a canvas (with a transparent colour left out) and
// the icon's list of images.
#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cstring>

#include "platform/classes/streams.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
// A raster image's canvas: its surface is the image's pixels, made on demand.
class TImageCanvas : public TCanvas {
 public:
  explicit TImageCanvas(TRasterImage* owner) : owner_(owner) {}

 protected:
  // Without pixels the canvas gets no device. The device lives in the image's data, not here, so
  // it is made once and handed to SetDevice as a plain pointer. Code that destroys it must detach
  // the canvas first, as SetSize does.
  void CreateHandle() override {
    TRasterImageData& d = owner_->Data();
    if (d.Image.isNull()) return;
    if (!d.Device) d.Device = std::make_unique<TImageDevice>(d.Image, owner_);
    SetDevice(d.Device.get());
  }

 private:
  // Not owned. The image holds this canvas in canvas_, so the owner outlives it.
  TRasterImage* owner_;
};

// The fill is needed because a new QImage has uninitialised pixels. Qt::black is opaque, so the
// area an image gains by growing is solid black and not transparent.
QImage blankImage(int w, int h) {
  QImage img(w, h, RasterFormat);
  img.fill(Qt::black);
  return img;
}

std::string readRest(TStream* Stream) { return Stream->ReadAll(); }

QByteArray toBytes(const std::string& s) { return QByteArray(s.data(), qsizetype(s.size())); }

void writeBytes(TStream* Stream, const QByteArray& bytes) { Stream->WriteBuffer(bytes.constData(), bytes.size()); }

// Little-endian fields of the icon container.
void put16(QByteArray& b, int v) {
  // Low byte first: 0x0102 is appended as 02 01. Only the lower 16 bits of v are kept.
  b.append(char(v & 0xFF));
  b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, std::uint32_t v) {
  // Low half first, then high half: 0x00010020 becomes 20 00 01 00. The value is unsigned, so the
  // shift brings in no sign bits and each half fits an int.
  put16(b, int(v & 0xFFFF));
  put16(b, int(v >> 16));
}
}  // namespace

// Starts with a null image, no device and an empty size of 0 by 0. The caller owns the result and
// must return it to FreeRasterImageData; the icon code below wraps it in TRasterImageDataPtr at
// once.
TRasterImageData* NewRasterImageData() { return new TRasterImageData; }

// The toolkit side frees what it made for the portable side.
void FreeRasterImageData(TRasterImageData* Data) { delete Data; }

bool TRasterImage::Empty() const {
  return Data().Image.isNull() || Data().Image.width() == 0 || Data().Image.height() == 0;
}
int TRasterImage::Width() const { return Data().Image.isNull() ? Data().EmptyWidth : Data().Image.width(); }
int TRasterImage::Height() const { return Data().Image.isNull() ? Data().EmptyHeight : Data().Image.height(); }
void TRasterImage::SetWidth(int Value) { SetSize(Value, Height()); }
void TRasterImage::SetHeight(int Value) { SetSize(Width(), Value); }

void TRasterImage::SetSize(int AWidth, int AHeight) {
  // Negative sizes count as 0. Width() and Height() report the remembered empty size when there
  // are no pixels, so on a fresh image SetWidth(100) only stores 100 by 0, and SetHeight(50) then
  // arrives here as 100 by 50 and makes the pixels.
  AWidth = std::max(0, AWidth);
  AHeight = std::max(0, AHeight);
  if (AWidth == Width() && AHeight == Height()) return;
  Data().EndPaint();
  if (AWidth == 0 || AHeight == 0) {
    // The canvas must let go of the device before the next line destroys it, or it would keep a
    // dangling pointer.
    if (canvas_) canvas_->SetDevice(nullptr);
    Data().Device.reset();
    Data().Image = QImage();
    Data().EmptyWidth = AWidth;
    Data().EmptyHeight = AHeight;
  } else {
    QImage img = blankImage(AWidth, AHeight);
    if (!Data().Image.isNull()) {
      // Keeps the old pixels at the top left: going from 100x50 to 60x80 keeps 60 columns and all
      // 50 rows, and the 30 rows below stay black. Source mode copies alpha as it is, where the
      // default mode would blend translucent pixels into the black. The painter's scope ends
      // before img is stored, so no painting is active on it by then.
      QPainter p(&img);
      p.setCompositionMode(QPainter::CompositionMode_Source);
      p.drawImage(0, 0, Data().Image);
    }
    Data().Image = img;
  }
  Changed();
}

std::string TRasterImage::MimeType() const { return FormatMimeType(); }
std::string TRasterImage::DefaultFileExt() const { return FormatName(); }

void TRasterImage::LoadFromStream(TStream* Stream) {
  QByteArray bytes = toBytes(readRest(Stream));
  QBuffer buffer(&bytes);
  // The any-map formats share one reader, which tells them apart itself.
  bool anyMap = std::strcmp(FormatName(), "ppm") == 0;
  QImage img;
  // Qt reads these formats itself, but asked to find out a file's format it
  // first loads every image plugin it has to ask each, even when it is given
  // the format: the own reader is tried alone first, and the plugins only for
  // bytes it cannot read (a file in another format than its class's).
  static const char* const ownFormats[] = {"png", "bmp", "xpm", "xbm"};
  for (const char* own : ownFormats)
    if (std::strcmp(FormatName(), own) == 0) {
      QImageReader reader(&buffer, QByteArray(own));
      // With detection off the reader uses just the named format, which is what keeps the plugins
      // from being loaded.
      reader.setAutoDetectImageFormat(false);
      img = reader.read();
      // The failed attempt may have consumed bytes, and the second reader must start from the
      // beginning.
      buffer.seek(0);
      break;
    }
  if (img.isNull()) {
    // An empty format makes Qt choose by content. For the other classes the class's own format is
    // given as a hint, and content detection stays on, so a file of another format can still load.
    QImageReader reader(&buffer, anyMap ? QByteArray() : QByteArray(FormatName()));
    img = reader.read();
  }
  // Thrown before the image is touched, so a failed load leaves the old picture in place.
  if (img.isNull()) throw EInvalidGraphic("Wrong image format");
  Data().EndPaint();
  Data().Image = img.convertToFormat(RasterFormat);
  Changed();
}

void TRasterImage::SaveToStream(TStream* Stream) {
  // A class that cannot write throws even when the image is empty; a writable but empty image
  // writes nothing and raises no error.
  if (!CanWrite()) throw EInvalidGraphicOperation("Cannot save images of class " + ClassName());
  if (Empty()) return;
  Data().EndPaint();
  QImage img = Data().Image;
  // Opaque images are written without an alpha channel (24-bit bitmaps).
  bool opaque = true;
  // One pixel with alpha below 255 settles the question, so both loops stop there. A fully opaque
  // image has to be scanned to the end.
  for (int y = 0; y < img.height() && opaque; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(line[x]) != 255) {
        opaque = false;
        break;
      }
  }
  img = img.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, FormatName());
  // The JPEG settings live on the subclass, so they are picked up here by a cast and not in an
  // override. They must be set before write(), and the grey conversion replaces the RGB image
  // chosen above.
  if (auto* jpeg = dynamic_cast<TJpegImage*>(this)) {
    writer.setQuality(jpeg->CompressionQuality);
    if (jpeg->GrayScale) img = img.convertToFormat(QImage::Format_Grayscale8);
    writer.setProgressiveScanWrite(jpeg->ProgressiveEncoding);
  }
  // Encoding goes to the memory buffer first, so a writer that fails leaves the target stream
  // without a partial image.
  if (!writer.write(img))
    throw EInvalidGraphicOperation("Cannot write the image: " + FromQString(writer.errorString()));
  writeBytes(Stream, bytes);
}

void TRasterImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Empty() || !ACanvas) return;
  TCanvasDevice* dev = TCanvasDevice::Find(ACanvas->Handle());
  if (!dev) return;
  Data().EndPaint();
  QImage img = Data().Image;
  if (Transparent()) {
    // The alpha byte is masked off on both sides, so a pixel matches by colour whatever its
    // opacity. The conversion to plain ARGB matters: premultiplied values of translucent pixels
    // are scaled by alpha and would not equal the key. Matches become 0, fully transparent, in a
    // converted copy, so the stored image keeps its pixels.
    QRgb key = ToQColor(TransparentColor()).rgb() & 0xFFFFFF;
    img = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < img.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  QPainter& p = dev->Painter();
  // The painter belongs to the device and is shared with other drawing, so the composition mode is
  // changed between save and restore.
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.drawImage(QRect(Rect.Left, Rect.Top, Rect.Width(), Rect.Height()), img);
  p.restore();
  dev->Drawn();
}

// Made on first use and then kept, so callers get the same pointer for as long as the image lives.
// The image owns it; callers must not delete it.
TCanvas* TRasterImage::Canvas() {
  if (!canvas_) canvas_ = std::make_unique<TImageCanvas>(this);
  return canvas_.get();
}

// Unlike SetTransparentColor, this also switches transparency on and sets tmFixed even for
// clDefault. TransparentColor() still treats that pair as automatic and takes the corner pixel.
void TRasterImage::Mask(TColor ATransparentColor) {
  transparentColor_ = ATransparentColor;
  transparentMode_ = tmFixed;
  SetTransparent(true);
}

// Despite the name, the pixels stay; only painting in progress is finished.
void TRasterImage::FreeImage() { Data().EndPaint(); }

TColor TRasterImage::TransparentColor() const {
  if (transparentMode_ == tmFixed && transparentColor_ != clDefault) return transparentColor_;
  if (Empty()) return clDefault;
  // The platform's automatic choice: the bottom-left pixel.
  Data().EndPaint();
  return FromQRgb(Data().Image.pixel(0, Data().Image.height() - 1));
}

void TRasterImage::SetTransparentColor(TColor Value) {
  transparentColor_ = Value;
  // Passing clDefault returns to the automatic choice. Whether the image is drawn transparent at
  // all is a separate setting that stays as it was.
  transparentMode_ = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TRasterImage::SetTransparentMode(TTransparentMode Value) {
  if (transparentMode_ == Value) return;
  transparentMode_ = Value;
  Changed();
}

void TRasterImage::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TRasterImage*>(Source);
  if (!src) return TGraphic::Assign(Source);
  if (src == this) return;
  // Painting is finished on both sides: on the source so that its latest drawing is in the copy,
  // here because the pixels are about to be replaced. copy() is deep, so later drawing on one
  // image does not show in the other.
  src->Data().EndPaint();
  Data().EndPaint();
  Data().Image = src->Data().Image.copy();
  Data().EmptyWidth = src->Data().EmptyWidth;
  Data().EmptyHeight = src->Data().EmptyHeight;
  if (Data().Image.isNull() && canvas_) canvas_->SetDevice(nullptr);
  transparentColor_ = src->transparentColor_;
  transparentMode_ = src->transparentMode_;
  SetTransparent(src->Transparent());
  Changed();
}

// Icons ----------------------------------------------------------------------

int TCustomIcon::Count() const {
  // Storing can add an entry, hence the cast: an icon that was merely sized to 32x32 has no list
  // yet, and counting it creates the first entry and gives 1.
  const_cast<TCustomIcon*>(this)->storeCurrent();
  return int(images_.size());
}

// The shown image may have been drawn on or resized; the list keeps its pixels.
void TCustomIcon::storeCurrent() {
  // A current_ of -1 means the list is empty. Pixels present at that point were made directly on
  // the icon, so they become its first image; with no pixels there is nothing to store.
  if (current_ < 0) {
    if (Empty()) return;
    images_.push_back(TRasterImageDataPtr(NewRasterImageData()));
    current_ = int(images_.size()) - 1;
  }
  Data().EndPaint();
  images_[std::size_t(current_)]->Image = Data().Image.copy();
}

void TCustomIcon::showCurrent() {
  Data().EndPaint();
  // The shown image is a copy of the list entry. Edits reach the list only through storeCurrent,
  // so methods that keep the list call that before they change current_ or the entries.
  Data().Image = current_ >= 0 ? images_[std::size_t(current_)]->Image.copy() : QImage();
  if (Data().Image.isNull()) Canvas()->SetDevice(nullptr);
  ImageChanged();
}

void TCustomIcon::SetCurrent(int Index) {
  // Must come before current_ changes, or the edited pixels would be written into the wrong entry.
  // It also comes before the range check because it may add the entry that makes index 0 valid.
  storeCurrent();
  if (Index < 0 || Index >= int(images_.size())) throw EInvalidGraphicOperation("Index out of bounds");
  current_ = Index;
  showCurrent();
}

void TCustomIcon::Add(TRasterImage* Image) {
  storeCurrent();
  auto d = TRasterImageDataPtr(NewRasterImageData());
  if (Image) {
    Image->Data().EndPaint();
    d->Image = Image->Data().Image.copy();
  }
  images_.push_back(std::move(d));
  // The first image added is shown at once; later ones join the end of the list and leave the
  // shown image alone. A null Image still adds an entry, one without pixels.
  if (current_ < 0) {
    current_ = 0;
    showCurrent();
  } else {
    ImageChanged();
  }
}

void TCustomIcon::Delete(int Index) {
  storeCurrent();
  if (Index < 0 || Index >= int(images_.size())) throw EInvalidGraphicOperation("Index out of bounds");
  images_.erase(images_.begin() + Index);
  // Keeps current_ inside the list: deleting the last of three images while it is shown moves from
  // 2 to 1, and deleting a sole image gives -1, which showCurrent turns into an empty picture.
  if (current_ >= int(images_.size())) current_ = int(images_.size()) - 1;
  showCurrent();
}

void TCustomIcon::Clear() {
  // No storeCurrent here, as the edits are thrown away with the list.
  images_.clear();
  current_ = -1;
  showCurrent();
}

void TCustomIcon::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomIcon*>(Source);
  // A source that is not an icon replaces just the shown pixels. The list catches up at the next
  // storeCurrent, which overwrites the current entry or creates the first.
  if (!src) return TRasterImage::Assign(Source);
  if (src == this) return;
  src->storeCurrent();
  images_.clear();
  for (const auto& img : src->images_) {
    auto d = TRasterImageDataPtr(NewRasterImageData());
    d->Image = img->Image.copy();
    images_.push_back(std::move(d));
  }
  current_ = src->current_;
  showCurrent();
}

void TCustomIcon::LoadFromStream(TStream* Stream) {
  QByteArray bytes = toBytes(readRest(Stream));
  QBuffer buffer(&bytes);
  // Icons come as Windows icon files or as Apple icon sets ("icns" first).
  QImageReader reader(&buffer, bytes.startsWith("icns") ? "icns" : "ico");
  std::vector<TRasterImageDataPtr> loaded;
  // Some readers report a count of 0 when they do not know it, so at least one read is tried. An
  // unreadable image ends the loop, and those read before it are kept.
  for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
    if (i > 0 && !reader.jumpToNextImage()) break;
    QImage img = reader.read();
    if (img.isNull()) break;
    auto d = TRasterImageDataPtr(NewRasterImageData());
    d->Image = img.convertToFormat(RasterFormat);
    loaded.push_back(std::move(d));
  }
  if (loaded.empty()) throw EInvalidGraphic("Wrong image format");
  // The old list is replaced only once something was read; until then an exception leaves the icon
  // unchanged.
  images_ = std::move(loaded);
  current_ = 0;
  showCurrent();
}

// The icon container with each image stored as PNG bytes.
void TCustomIcon::SaveToStream(TStream* Stream) {
  storeCurrent();
  if (images_.empty()) return;
  std::vector<QByteArray> pngs;
  for (const auto& img : images_) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img->Image.convertToFormat(QImage::Format_ARGB32).save(&b, "png");
    pngs.push_back(png);
  }
  QByteArray out;
  put16(out, 0);
  put16(out, 1);
  put16(out, int(pngs.size()));
  // Image data starts after the 6-byte header and one 16-byte entry per image. With two PNGs of
  // 300 and 500 bytes the first offset is 6 + 32 = 38 and the second 338. The PNGs are encoded
  // beforehand because each entry needs its size, and they must be appended in the same order as
  // the entries.
  std::uint32_t offset = 6 + 16 * std::uint32_t(pngs.size());
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    const QImage& img = images_[i]->Image;
    // Each side has a single byte, in which the format uses 0 for 256: a side of 48 is stored as
    // 48, one of 256 as 0.
    out.append(char(img.width() >= 256 ? 0 : img.width()));
    out.append(char(img.height() >= 256 ? 0 : img.height()));
    out.append(char(0));
    out.append(char(0));
    put16(out, 1);
    put16(out, 32);
    put32(out, std::uint32_t(pngs[i].size()));
    put32(out, offset);
    offset += std::uint32_t(pngs[i].size());
  }
  for (const QByteArray& png : pngs) out.append(png);
  writeBytes(Stream, out);
}

// Stored icons may come with or without the size in front.
void TCustomIcon::ReadData(TStream* Stream) {
  std::string bytes = readRest(Stream);
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "\0\0\1\0", 4) != 0) {
    std::int32_t size;
    std::memcpy(&size, bytes.data(), 4);
    // The prefix is accepted only if that many bytes really follow, and anything after them is
    // dropped. An Apple set without a prefix starts with "icns", which read as a little-endian
    // number is over 1.9 billion, so for any ordinary length the check fails and the bytes stay
    // whole.
    if (size >= 0 && std::size_t(size) <= bytes.size() - 4) bytes = bytes.substr(4, std::size_t(size));
  }
  TMemoryStream m;
  m.WriteBytes(bytes);
  // Rewound so that the load starts at the first byte just written.
  m.SetPosition(0);
  LoadFromStream(&m);
}
