// The drawing tools of a canvas: font, pen and brush. Each tells its owner
// (a canvas or a control) when it changes, so the owner can redraw.
#pragma once

#include <string>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"
#include "platform/gui/graphics_types.h"

class TBitmap;

class VELKO_SHARED TFPCanvasHelper : public TPersistent {
  VELKO_CLASS_DECLARE(TFPCanvasHelper)
 public:
  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

 protected:
  void Changing() { OnChanging(this); }
  void Changed() { OnChange(this); }
};

// The default quality fonts are made with (SetFontQuality changes it).
struct TFontData {
  TFontQuality Quality = fqDefault;
};
extern TFontData DefFontData;

// Font sizes: Size in points, Height in pixels (negative: the character height,
// 0: the default font); the screen has 96 pixels per inch.
class VELKO_SHARED TFont : public TFPCanvasHelper {
  VELKO_CLASS_DECLARE(TFont)
 public:
  TFont();
  void Assign(TPersistent* Source) override;

  std::string Name() const { return name_; }
  void SetName(const std::string& v);
  int Height() const { return height_; }
  void SetHeight(int v);
  int Size() const;
  void SetSize(int v);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles v);
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TFontCharSet CharSet() const { return charSet_; }
  void SetCharSet(TFontCharSet v);
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch v);
  TFontQuality Quality() const { return quality_; }
  void SetQuality(TFontQuality v);
  int Orientation() const { return orientation_; }  // tenths of a degree
  void SetOrientation(int v);
  int PixelsPerInch() const { return 96; }

  // The pixel height of the characters this font draws (the default applied).
  int PixelHeight() const;
  bool IsDefault() const;
  bool IsEqual(const TFont* Other) const;

 private:
  template <class T>
  void change(T& field, T value);
  std::string name_ = "default";
  int height_ = 0;
  TFontStyles style_;
  TColor color_ = clDefault;
  TFontCharSet charSet_ = DEFAULT_CHARSET;
  TFontPitch pitch_ = fpDefault;
  TFontQuality quality_;
  int orientation_ = 0;
};

class VELKO_SHARED TPen : public TFPCanvasHelper {
  VELKO_CLASS_DECLARE(TPen)
 public:
  void Assign(TPersistent* Source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor v);
  int Width() const { return width_; }
  void SetWidth(int v);
  TFPPenStyle Style() const { return style_; }
  void SetStyle(TFPPenStyle v);
  TFPPenMode Mode() const { return mode_; }
  void SetMode(TFPPenMode v);
  bool Cosmetic() const { return cosmetic_; }
  void SetCosmetic(bool v);
  TFPPenEndCap EndCap() const { return endCap_; }
  void SetEndCap(TFPPenEndCap v);
  TFPPenJoinStyle JoinStyle() const { return joinStyle_; }
  void SetJoinStyle(TFPPenJoinStyle v);

 private:
  template <class T>
  void change(T& field, T value);
  TColor color_ = clBlack;
  int width_ = 1;
  TFPPenStyle style_ = psSolid;
  TFPPenMode mode_ = pmCopy;
  bool cosmetic_ = true;
  TFPPenEndCap endCap_ = pecRound;
  TFPPenJoinStyle joinStyle_ = pjsRound;
};

class VELKO_SHARED TBrush : public TFPCanvasHelper {
  VELKO_CLASS_DECLARE(TBrush)
 public:
  void Assign(TPersistent* Source) override;

  TColor Color() const { return color_; }
  void SetColor(TColor v);
  TFPBrushStyle Style() const { return style_; }
  void SetStyle(TFPBrushStyle v);
  // A pattern bitmap the brush paints with; not owned.
  TBitmap* Bitmap() const { return bitmap_; }
  void SetBitmap(TBitmap* v);

 private:
  TColor color_ = clWhite;
  TFPBrushStyle style_ = bsSolid;
  TBitmap* bitmap_ = nullptr;
};
