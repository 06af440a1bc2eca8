// TPicture: holds one graphic of any class, chooses the class by file extension
// or content when loading, and stores itself in object text as "Data": the
// graphic's class name (a length byte and the name) followed by its own data.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"
#include "platform/gui/graphic.h"

class TStream;

class TPicture : public TPersistent {
  VELKO_CLASS_DECLARE(TPicture)
 public:
  TPicture();
  ~TPicture() override;
  void Assign(TPersistent* Source) override;

  TGraphic* Graphic() const { return graphic_.get(); }
  // Keeps a copy of Value (nullptr empties the picture).
  void SetGraphic(TGraphic* Value);
  // Each typed getter replaces a graphic of another class by an empty one of its own.
  TBitmap* Bitmap() { return force<TBitmap>(); }
  void SetBitmap(TBitmap* v) { SetGraphic(v); }
  TIcon* Icon() { return force<TIcon>(); }
  void SetIcon(TIcon* v) { SetGraphic(v); }
  TJpegImage* Jpeg() { return force<TJpegImage>(); }
  void SetJpeg(TJpegImage* v) { SetGraphic(v); }
  TPixmap* Pixmap() { return force<TPixmap>(); }
  void SetPixmap(TPixmap* v) { SetGraphic(v); }
  TPortableNetworkGraphic* PNG() { return force<TPortableNetworkGraphic>(); }
  void SetPNG(TPortableNetworkGraphic* v) { SetGraphic(v); }
  TPortableAnyMapGraphic* PNM() { return force<TPortableAnyMapGraphic>(); }
  void SetPNM(TPortableAnyMapGraphic* v) { SetGraphic(v); }
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

  // Loading picks the class by the extension (or by the bytes for streams);
  // EInvalidGraphic when none fits.
  void LoadFromFile(const std::string& FileName);
  void LoadFromStream(TStream* Stream);
  void LoadFromStreamWithFileExt(TStream* Stream, const std::string& FileExt);
  // An empty FileExt saves in the format the file name's extension names.
  void SaveToFile(const std::string& FileName, const std::string& FileExt = "");
  void SaveToStream(TStream* Stream);
  void SaveToStreamWithFileExt(TStream* Stream, const std::string& FileExt);

  TNotifyEvent OnChange;

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  template <class G>
  G* force() {
    if (!dynamic_cast<G*>(graphic_.get())) setOwned(new G);
    return static_cast<G*>(graphic_.get());
  }
  void setOwned(TGraphic* g);
  void loadWithClass(TClass cls, TStream* Stream);
  void graphicChanged(TObject* Sender);
  std::unique_ptr<TGraphic> graphic_;
};
