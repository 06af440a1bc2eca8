/*
 * Gives graphics their shared behaviour and picks the image class for a file name or for raw
 * bytes. Loading and saving, whether by file or as object text, ends in the virtual LoadFromStream
 * and SaveToStream, so an image class that overrides these two gets the other forms with them. The
 * class lookups return a class or nullptr, and CreateGraphic turns such a class into an object.
 */
#include "platform/gui/graphic.h"

#include <cstring>

#include "platform/classes/filer.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/gui/canvas.h"

VELKO_CLASS_DEFINE(EInvalidGraphic, Exception, nullptr)
VELKO_CLASS_DEFINE(EInvalidGraphicOperation, Exception, nullptr)

VELKO_CLASS_DEFINE(TGraphic, TPersistent, [] { return static_cast<TObject*>(new TGraphic); })
VELKO_PUBLISH(TGraphic) {}

namespace {
// Being noreturn, it lets the functions below that have a result end without a return statement.
[[noreturn]] void abstractCalled() { throw EInvalidGraphicOperation("Abstract method called"); }
}  // namespace

bool TGraphic::Empty() const { abstractCalled(); }
int TGraphic::Width() const { abstractCalled(); }
int TGraphic::Height() const { abstractCalled(); }
void TGraphic::SetWidth(int) { abstractCalled(); }
void TGraphic::SetHeight(int) { abstractCalled(); }
void TGraphic::LoadFromStream(TStream*) { abstractCalled(); }
void TGraphic::SaveToStream(TStream*) { abstractCalled(); }
void TGraphic::Draw(TCanvas*, const TRect&) { abstractCalled(); }

// Setting the present value again neither marks the graphic modified nor runs OnChange.
void TGraphic::SetTransparent(bool Value) {
  if (transparent_ == Value) return;
  transparent_ = Value;
  Changed();
}

void TGraphic::Changed() {
  // Set before the event, so a handler already sees Modified as true.
  Modified = true;
  OnChange(this);
}

void TGraphic::LoadFromFile(const std::string& FileName) {
  // Others may read the file while it is loaded but not write to it. The stream is local, so the
  // file is closed even when loading raises.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&f);
}

void TGraphic::SaveToFile(const std::string& FileName) {
  TFileStream f(FileName, fmCreate);
  SaveToStream(&f);
}

// Undoes WriteData. The image bytes are moved into a stream of their own, so LoadFromStream sees
// exactly size bytes and can't run on into what follows in Stream.
void TGraphic::ReadData(TStream* Stream) {
  std::int32_t size = 0;
  Stream->ReadBuffer(&size, 4);
  if (size < 0) throw EInvalidGraphic("Invalid graphic data");
  std::string bytes(std::size_t(size), '\0');
  Stream->ReadBuffer(bytes.data(), size);
  TMemoryStream m;
  m.WriteBytes(bytes);
  // Writing left the position at the end; without the rewind LoadFromStream would find nothing to
  // read.
  m.SetPosition(0);
  LoadFromStream(&m);
}

void TGraphic::WriteData(TStream* Stream) {
  // The size comes before the bytes but is known only after saving, hence the detour through
  // memory. An image of 100 file bytes becomes 104 bytes here.
  TMemoryStream m;
  SaveToStream(&m);
  std::int32_t size = std::int32_t(m.GetSize());
  Stream->WriteBuffer(&size, 4);
  Stream->WriteBuffer(m.Memory(), size);
}

// Both directions go through the virtual ReadData and WriteData, so the stored bytes include the
// leading size. An empty image has no Data written.
void TGraphic::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data",
      [this](const std::string& bytes) {
        TMemoryStream m;
        m.WriteBytes(bytes);
        m.SetPosition(0);
        ReadData(&m);
      },
      [this] {
        TMemoryStream m;
        WriteData(&m);
        return std::string(reinterpret_cast<const char*>(m.Memory()), std::size_t(m.GetSize()));
      },
      !Empty());
}

// Has nullptr where image classes pass a factory: FormatName is still pure virtual, so no plain
// object can be made.
VELKO_CLASS_DEFINE(TRasterImage, TGraphic, nullptr)
VELKO_PUBLISH(TRasterImage) {}

// Kept out of the header, where TCanvas is only declared and the canvas_ pointer could not be
// destroyed.
TRasterImage::TRasterImage() = default;

TRasterImage::~TRasterImage() {
  // The canvas may hold the surface; it goes first.
  canvas_.reset();
}

TCustomIcon::TCustomIcon() = default;
TCustomIcon::~TCustomIcon() = default;
VELKO_CLASS_DEFINE(TCustomBitmap, TRasterImage, nullptr)
VELKO_PUBLISH(TCustomBitmap) {}
VELKO_CLASS_DEFINE(TFPImageBitmap, TCustomBitmap, nullptr)
VELKO_PUBLISH(TFPImageBitmap) {}

// For classes that can be made without arguments; the factory it registers is what CreateGraphic
// needs.
#define VELKO_IMAGE_DEFINE(Cls, Parent)                                          \
  VELKO_CLASS_DEFINE(Cls, Parent, [] { return static_cast<TObject*>(new Cls); }) \
  VELKO_PUBLISH(Cls) {}

VELKO_IMAGE_DEFINE(TBitmap, TFPImageBitmap)
VELKO_IMAGE_DEFINE(TPixmap, TFPImageBitmap)
VELKO_IMAGE_DEFINE(TPortableNetworkGraphic, TFPImageBitmap)
VELKO_IMAGE_DEFINE(TPortableAnyMapGraphic, TFPImageBitmap)
VELKO_IMAGE_DEFINE(TJpegImage, TFPImageBitmap)
VELKO_IMAGE_DEFINE(TGIFImage, TFPImageBitmap)
VELKO_CLASS_DEFINE(TCustomIcon, TRasterImage, nullptr)
VELKO_PUBLISH(TCustomIcon) {}
VELKO_IMAGE_DEFINE(TIcon, TCustomIcon)

namespace {
struct ExtensionClass {
  const char* Ext;
  // A function rather than the class itself, so StaticClass runs at lookup and not while the table
  // is being set up.
  TClass (*Class)();
};
const ExtensionClass extensionClasses[] = {
    {"bmp", &TBitmap::StaticClass},
    {"png", &TPortableNetworkGraphic::StaticClass},
    {"jpg", &TJpegImage::StaticClass},
    {"jpeg", &TJpegImage::StaticClass},
    {"jpe", &TJpegImage::StaticClass},
    {"jfif", &TJpegImage::StaticClass},
    {"gif", &TGIFImage::StaticClass},
    {"xpm", &TPixmap::StaticClass},
    {"ico", &TIcon::StaticClass},
    {"icns", &TIcon::StaticClass},
    {"pbm", &TPortableAnyMapGraphic::StaticClass},
    {"pgm", &TPortableAnyMapGraphic::StaticClass},
    {"ppm", &TPortableAnyMapGraphic::StaticClass},
    {"pnm", &TPortableAnyMapGraphic::StaticClass},
};

// Compares a given number of bytes because a signature may contain zeros, where a C string would
// end.
bool startsWith(const std::string& s, const char* prefix, std::size_t n) {
  return s.size() >= n && std::memcmp(s.data(), prefix, n) == 0;
}
}  // namespace

TClass GraphicClassForExtension(const std::string& Ext) {
  std::string_view e = Ext;
  // One leading dot is dropped, so ".png" and "png" find the same class; an empty extension
  // matches nothing.
  if (!e.empty() && e.front() == '.') e.remove_prefix(1);
  for (const ExtensionClass& ec : extensionClasses)
    if (SameName(ec.Ext, e)) return ec.Class();
  return nullptr;
}

// No signature here is the start of another, so the order of the tests doesn't matter. Head must
// hold at least 9 bytes for every format to be recognised, as the XPM mark is that long.
TClass GraphicClassForContent(const std::string& Head) {
  if (startsWith(Head, "BM", 2)) return TBitmap::StaticClass();
  if (startsWith(Head, "\x89PNG", 4)) return TPortableNetworkGraphic::StaticClass();
  if (startsWith(Head, "\xFF\xD8", 2)) return TJpegImage::StaticClass();
  if (startsWith(Head, "GIF8", 4)) return TGIFImage::StaticClass();
  if (startsWith(Head, "/* XPM */", 9)) return TPixmap::StaticClass();
  if (startsWith(Head, "\0\0\1\0", 4) || startsWith(Head, "icns", 4)) return TIcon::StaticClass();
  // Accepts "P1" to "P6"; "P7" falls through to nullptr.
  if (Head.size() >= 2 && Head[0] == 'P' && Head[1] >= '1' && Head[1] <= '6')
    return TPortableAnyMapGraphic::StaticClass();
  return nullptr;
}

TGraphic* CreateGraphic(TClass GraphicClass) {
  // A graphic class registered without a factory, such as TRasterImage, also gives nullptr. The
  // caller owns the object returned.
  if (!GraphicClass || !GraphicClass->InheritsFrom(TGraphic::StaticClass()) || !GraphicClass->createPlain)
    return nullptr;
  return dynamic_cast<TGraphic*>(GraphicClass->createPlain());
}
