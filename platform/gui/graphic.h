// Graphics: the abstract TGraphic and the raster images kept in memory as 32-bit
// pixels (bitmap, PNG, JPEG, GIF, XPM, PNM, icon). Each image class reads and
// writes its own file format; in object text an image is stored as its size
// and its file bytes ("Data").
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"
#include "platform/gui/graphics_types.h"
#include "platform/rtl/sysutils_exceptions.h"

class TCanvas;
class TStream;

VELKO_EXCEPTION(EInvalidGraphic, Exception)
VELKO_EXCEPTION(EInvalidGraphicOperation, Exception)

// A plain TGraphic can be made, as on the platform, but everything about its
// image raises "Abstract method called"; the image classes below give it a body.
class VELKO_SHARED TGraphic : public TPersistent {
  VELKO_CLASS_DECLARE(TGraphic)
 public:
  virtual bool Empty() const;
  virtual int Width() const;
  virtual int Height() const;
  virtual void SetWidth(int Value);
  virtual void SetHeight(int Value);
  bool Transparent() const { return transparent_; }
  virtual void SetTransparent(bool Value);
  bool Modified = false;
  virtual std::string MimeType() const { return {}; }
  // The usual file extension, without the dot ("bmp").
  virtual std::string DefaultFileExt() const { return {}; }

  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream);
  void LoadFromFile(const std::string& FileName);
  void SaveToFile(const std::string& FileName);

  // Paints the graphic stretched into Rect.
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect);

  TNotifyEvent OnChange;

  // The object-text form: a 4-byte size, then the bytes of the file format.
  virtual void ReadData(TStream* Stream);
  virtual void WriteData(TStream* Stream);

 protected:
  void Changed();
  void DefineProperties(TFiler* Filer) override;

 private:
  bool transparent_ = false;
};

// The pixels and the file formats of raster images live in the Qt layer,
// which makes and frees them.
struct TRasterImageData;
TRasterImageData* NewRasterImageData();
void FreeRasterImageData(TRasterImageData* Data);
struct TRasterImageDataFree {
  void operator()(TRasterImageData* Data) const { FreeRasterImageData(Data); }
};
using TRasterImageDataPtr = std::unique_ptr<TRasterImageData, TRasterImageDataFree>;

class VELKO_SHARED TRasterImage : public TGraphic {
  VELKO_CLASS_DECLARE(TRasterImage)
 public:
  TRasterImage();
  ~TRasterImage() override;
  void Assign(TPersistent* Source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int Value) override;
  void SetHeight(int Value) override;
  // New pixels are black; existing ones are kept where the sizes overlap.
  void SetSize(int AWidth, int AHeight);
  std::string MimeType() const override;
  std::string DefaultFileExt() const override;
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  TCanvas* Canvas();
  // Pixels of ATransparentColor become transparent when the image is drawn.
  void Mask(TColor ATransparentColor);
  void FreeImage();
  TColor TransparentColor() const;
  void SetTransparentColor(TColor Value);
  TTransparentMode TransparentMode() const { return transparentMode_; }
  void SetTransparentMode(TTransparentMode Value);

  // For the Qt layer.
  // Made on first use: an image nobody draws or reads (the application's
  // icon in a program without windows) needs no toolkit.
  TRasterImageData& Data() const {
    if (!data_) data_.reset(NewRasterImageData());
    return *data_;
  }
  void ImageChanged() { Changed(); }

 protected:
  // The file format name the image reads and writes ("bmp", "png", ...).
  virtual const char* FormatName() const = 0;
  virtual const char* FormatMimeType() const = 0;
  // Formats the image can only read.
  virtual bool CanWrite() const { return true; }

 private:
  mutable TRasterImageDataPtr data_;
  std::unique_ptr<TCanvas> canvas_;
  TColor transparentColor_ = clDefault;
  TTransparentMode transparentMode_ = tmAuto;
};

class VELKO_SHARED TCustomBitmap : public TRasterImage {
  VELKO_CLASS_DECLARE(TCustomBitmap)
};

class VELKO_SHARED TFPImageBitmap : public TCustomBitmap {
  VELKO_CLASS_DECLARE(TFPImageBitmap)
};

#define VELKO_IMAGE_CLASS(Cls, Parent, Format, Mime)             \
  class VELKO_SHARED Cls : public Parent {                       \
    VELKO_CLASS_DECLARE(Cls)                                     \
   protected:                                                    \
    const char* FormatName() const override { return Format; }   \
    const char* FormatMimeType() const override { return Mime; } \
  };

VELKO_IMAGE_CLASS(TBitmap, TFPImageBitmap, "bmp", "image/bmp")
VELKO_IMAGE_CLASS(TPixmap, TFPImageBitmap, "xpm", "image/xpm")
VELKO_IMAGE_CLASS(TPortableNetworkGraphic, TFPImageBitmap, "png", "image/png")
VELKO_IMAGE_CLASS(TPortableAnyMapGraphic, TFPImageBitmap, "ppm", "image/x-portable-anymap")

class VELKO_SHARED TJpegImage : public TFPImageBitmap {
  VELKO_CLASS_DECLARE(TJpegImage)
 public:
  int CompressionQuality = 75;  // 1 .. 100
  bool GrayScale = false;
  bool ProgressiveEncoding = false;
  int Performance = 0;  // 0 best quality, 1 best speed; decoding is the same here

 protected:
  const char* FormatName() const override { return "jpg"; }
  const char* FormatMimeType() const override { return "image/jpeg"; }
};

class VELKO_SHARED TGIFImage : public TFPImageBitmap {
  VELKO_CLASS_DECLARE(TGIFImage)
 protected:
  const char* FormatName() const override { return "gif"; }
  const char* FormatMimeType() const override { return "image/gif"; }
  bool CanWrite() const override { return false; }
};

// An icon: several images of different sizes; the image shown is Current.
class VELKO_SHARED TCustomIcon : public TRasterImage {
  VELKO_CLASS_DECLARE(TCustomIcon)
 public:
  TCustomIcon();
  ~TCustomIcon() override;
  void Assign(TPersistent* Source) override;
  int Count() const;
  int Current() const { return current_; }
  void SetCurrent(int Index);
  // Adds the raster image's pixels as a further image of the icon.
  void Add(TRasterImage* Image);
  void Delete(int Index);
  void Clear();
  void LoadFromStream(TStream* Stream) override;
  void SaveToStream(TStream* Stream) override;
  void ReadData(TStream* Stream) override;

 protected:
  const char* FormatName() const override { return "ico"; }
  const char* FormatMimeType() const override { return "image/vnd.microsoft.icon"; }

 private:
  void storeCurrent();
  void showCurrent();
  std::vector<TRasterImageDataPtr> images_;
  int current_ = -1;
};

class VELKO_SHARED TIcon : public TCustomIcon {
  VELKO_CLASS_DECLARE(TIcon)
};

#undef VELKO_IMAGE_CLASS

// The graphic class for a file extension (without the dot, any case), or nullptr.
TClass GraphicClassForExtension(const std::string& Ext);
// The graphic class whose format the bytes start with, or nullptr.
TClass GraphicClassForContent(const std::string& Head);
// A new graphic of a class derived from TGraphic (nullptr for other classes).
TGraphic* CreateGraphic(TClass GraphicClass);
