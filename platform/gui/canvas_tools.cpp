/*
 * Keeps the settings of a font, a pen and a brush and announces their changes. A setter that finds
 * a real change calls Changing, writes the field and calls Changed, so an OnChanging handler still
 * reads the old value and an OnChange handler the new one. Assign copies a whole tool between one
 * such pair of calls. A font stores only its height in pixels; the size in points is worked out
 * from it each way.
 */
#include "platform/gui/canvas_tools.h"

#include <cmath>

#include "platform/classes/publish.h"

using namespace Published;

// Read once by each TFont as it is constructed, so a later change of Quality reaches new fonts and
// leaves existing ones as they are.
TFontData DefFontData;

namespace {
constexpr int defaultFontPixels = 12;  // 9 points at 96 pixels per inch
// The product is formed in double, so it cannot overflow an int, and halves round away from zero.
// c must not be 0.
int mulDivRound(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }
}  // namespace

VELKO_CLASS_DEFINE(TFPCanvasHelper, TPersistent, nullptr)
VELKO_PUBLISH(TFPCanvasHelper) {}

VELKO_CLASS_DEFINE(TFont, TFPCanvasHelper, [] { return static_cast<TObject*>(new TFont); })
VELKO_PUBLISH(TFont) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("CharSet", &TI_TFontCharSet, &TFont::CharSet, &TFont::SetCharSet).Default(DEFAULT_CHARSET),
      Property("Color", &TI_TGraphicsColor, &TFont::Color, &TFont::SetColor).Default(clDefault),
      Property("Height", &TI_LongInt, &TFont::Height, &TFont::SetHeight)
          .StoredWhen([](TObject* o) { return static_cast<TFont*>(o)->Height() != 0; }),
      Property("Name", &TI_TFontName, &TFont::Name, &TFont::SetName)
          .StoredWhen([](TObject* o) { return static_cast<TFont*>(o)->Name() != "default"; }),
      Property("Orientation", &TI_LongInt, &TFont::Orientation, &TFont::SetOrientation).Default(0),
      Property("Pitch", &TI_TFontPitch, &TFont::Pitch, &TFont::SetPitch).Default(fpDefault),
      Property("Quality", &TI_TFontQuality, &TFont::Quality, &TFont::SetQuality).Default(fqDefault),
      Property("Size", &TI_LongInt, &TFont::Size, &TFont::SetSize).StoredWhen([](TObject*) { return false; }),
      Property("Style", &TI_TFontStyles, &TFont::Style, &TFont::SetStyle).Default(0),
  });
  // clang-format on
}

// Quality is the one field without a fixed initial value in the class; it comes from DefFontData
// at this moment.
TFont::TFont() : quality_(DefFontData.Quality) {}

template <class T>
void TFont::change(T& field, T value) {
  // An equal value returns before either event, so a handler that sets the same value again does
  // not start another round.
  if (field == value) return;
  Changing();
  field = value;
  Changed();
}

// An empty name is stored as "default", so IsDefault and the streaming condition for Name have a
// single spelling to test.
void TFont::SetName(const std::string& v) { change(name_, v.empty() ? std::string("default") : v); }
void TFont::SetHeight(int v) { change(height_, v); }
// The sign flips because a negative height means character height: -12 gives 12 * 72 / 96 = 9
// points. A positive cell height therefore reads as a negative size, 16 giving -12.
int TFont::Size() const { return -mulDivRound(height_, 72, PixelsPerInch()); }
// Rounds to whole pixels: 10 points is 13.33 pixels and is stored as -13, which Size reads back as
// 9.75, rounded to 10. Size 0 stores height 0, the default font.
void TFont::SetSize(int v) { SetHeight(-mulDivRound(v, PixelsPerInch(), 72)); }
void TFont::SetStyle(TFontStyles v) { change(style_, v); }
void TFont::SetColor(TColor v) { change(color_, v); }
void TFont::SetCharSet(TFontCharSet v) { change(charSet_, v); }
void TFont::SetPitch(TFontPitch v) { change(pitch_, v); }
void TFont::SetQuality(TFontQuality v) { change(quality_, v); }
void TFont::SetOrientation(int v) { change(orientation_, v); }

// Turns the three meanings of height_ into one positive count: 0 gives 12, -15 gives 15, and 15
// gives 15 * 4 / 5 = 12. The lower bound of 1 keeps a cell height of 1, which would round to 1
// anyway, and any smaller result from reaching 0.
int TFont::PixelHeight() const {
  if (height_ == 0) return defaultFontPixels;
  // A positive height is the whole cell, of which the characters take about 80%.
  return height_ < 0 ? -height_ : std::max(1, mulDivRound(height_, 4, 5));
}

// Character set and quality are left out of this test, so a font that differs only in those still
// counts as default.
bool TFont::IsDefault() const {
  return name_ == "default" && height_ == 0 && style_.Empty() && color_ == clDefault && pitch_ == fpDefault &&
         orientation_ == 0;
}

// Compares all eight stored settings, quality included; the event handlers take no part. A null
// font is never equal.
bool TFont::IsEqual(const TFont* o) const {
  return o && name_ == o->name_ && height_ == o->height_ && style_ == o->style_ && color_ == o->color_ &&
         charSet_ == o->charSet_ && pitch_ == o->pitch_ && quality_ == o->quality_ && orientation_ == o->orientation_;
}

// A source that is null or no TFont fails the cast and goes to the inherited Assign. An equal font
// raises no events.
void TFont::Assign(TPersistent* Source) {
  auto* f = dynamic_cast<TFont*>(Source);
  if (!f) return TFPCanvasHelper::Assign(Source);
  if (IsEqual(f)) return;
  // One pair of events encloses all eight fields; going through the setters would announce every
  // field and show handlers a half-copied font. OnChange and OnChanging stay those of this font.
  Changing();
  name_ = f->name_;
  height_ = f->height_;
  style_ = f->style_;
  color_ = f->color_;
  charSet_ = f->charSet_;
  pitch_ = f->pitch_;
  quality_ = f->quality_;
  orientation_ = f->orientation_;
  Changed();
}

VELKO_CLASS_DEFINE(TPen, TFPCanvasHelper, [] { return static_cast<TObject*>(new TPen); })
VELKO_PUBLISH(TPen) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Color", &TI_TGraphicsColor, &TPen::Color, &TPen::SetColor).Default(clBlack),
      Property("Cosmetic", &TI_Boolean, &TPen::Cosmetic, &TPen::SetCosmetic).Default(1),
      Property("EndCap", &TI_TFPPenEndCap, &TPen::EndCap, &TPen::SetEndCap).Default(pecRound),
      Property("JoinStyle", &TI_TFPPenJoinStyle, &TPen::JoinStyle, &TPen::SetJoinStyle).Default(pjsRound),
      Property("Mode", &TI_TFPPenMode, &TPen::Mode, &TPen::SetMode).Default(pmCopy),
      Property("Style", &TI_TFPPenStyle, &TPen::Style, &TPen::SetStyle).Default(psSolid),
      Property("Width", &TI_LongInt, &TPen::Width, &TPen::SetWidth).Default(1),
  });
  // clang-format on
}

template <class T>
void TPen::change(T& field, T value) {
  if (field == value) return;
  Changing();
  field = value;
  Changed();
}

void TPen::SetColor(TColor v) { change(color_, v); }
void TPen::SetWidth(int v) { change(width_, v); }
void TPen::SetStyle(TFPPenStyle v) { change(style_, v); }
void TPen::SetMode(TFPPenMode v) { change(mode_, v); }
void TPen::SetCosmetic(bool v) { change(cosmetic_, v); }
void TPen::SetEndCap(TFPPenEndCap v) { change(endCap_, v); }
void TPen::SetJoinStyle(TFPPenJoinStyle v) { change(joinStyle_, v); }

void TPen::Assign(TPersistent* Source) {
  auto* p = dynamic_cast<TPen*>(Source);
  if (!p) return TFPCanvasHelper::Assign(Source);
  // Unlike the font's Assign, this one announces a change even when both pens are equal. A new pen
  // field has to be added to this list by hand.
  Changing();
  color_ = p->color_;
  width_ = p->width_;
  style_ = p->style_;
  mode_ = p->mode_;
  cosmetic_ = p->cosmetic_;
  endCap_ = p->endCap_;
  joinStyle_ = p->joinStyle_;
  Changed();
}

VELKO_CLASS_DEFINE(TBrush, TFPCanvasHelper, [] { return static_cast<TObject*>(new TBrush); })
VELKO_PUBLISH(TBrush) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Color", &TI_TGraphicsColor, &TBrush::Color, &TBrush::SetColor).Default(clWhite),
      Property("Style", &TI_TFPBrushStyle, &TBrush::Style, &TBrush::SetStyle).Default(bsSolid),
  });
  // clang-format on
}

// The same colour is ignored only while the brush is not clear. Since a colour turns bsClear into
// bsSolid, a caller that wants a clear brush of a given colour sets the colour first and the style
// after it.
void TBrush::SetColor(TColor v) {
  if (color_ == v && style_ != bsClear) return;
  Changing();
  color_ = v;
  // A colour makes a cleared brush paint again, as the platform's brush does.
  if (style_ == bsClear) style_ = bsSolid;
  Changed();
}

void TBrush::SetStyle(TFPBrushStyle v) {
  if (style_ == v) return;
  Changing();
  style_ = v;
  Changed();
}

// Compares pointers only, so repainting the same bitmap raises no event here. The caller keeps the
// bitmap alive while the brush refers to it.
void TBrush::SetBitmap(TBitmap* v) {
  if (bitmap_ == v) return;
  Changing();
  bitmap_ = v;
  Changed();
}

void TBrush::Assign(TPersistent* Source) {
  auto* b = dynamic_cast<TBrush*>(Source);
  if (!b) return TFPCanvasHelper::Assign(Source);
  Changing();
  color_ = b->color_;
  style_ = b->style_;
  // Both brushes now refer to the same bitmap; only the pointer is copied.
  bitmap_ = b->bitmap_;
  Changed();
}
