#include "platform/gui/canvas.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPaintEngine>
#include <QStaticText>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/graphic.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/raster_ops.h"

namespace {
QPainter::CompositionMode penComposition(TFPPenMode mode) {
  switch (mode) {
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
    default: return QPainter::CompositionMode_SourceOver;
  }
}

// The copy modes a window surface can apply without reading its own pixels.
QPainter::CompositionMode copyComposition(TCopyMode mode) {
  switch (mode) {
    case cmSrcPaint: return QPainter::RasterOp_SourceOrDestination;
    case cmSrcAnd: return QPainter::RasterOp_SourceAndDestination;
    case cmSrcInvert: return QPainter::RasterOp_SourceXorDestination;
    case cmNotSrcCopy: return QPainter::RasterOp_NotSource;
    case cmSrcErase: return QPainter::RasterOp_SourceAndNotDestination;
    case cmNotSrcErase: return QPainter::RasterOp_NotSourceAndNotDestination;
    default: return QPainter::CompositionMode_Source;
  }
}

Qt::BrushStyle brushPattern(TFPBrushStyle s) {
  switch (s) {
    case bsClear: return Qt::NoBrush;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

QPen toQPen(const TPen& p) {
  if (p.Style() == psClear || p.Mode() == pmNop) return QPen(Qt::NoPen);
  QColor color = p.Mode() == pmBlack   ? QColor(Qt::black)
                 : p.Mode() == pmWhite ? QColor(Qt::white)
                                       : ToQColor(p.Color());
  QPen pen(color, std::max(1, p.Width()));
  pen.setCosmetic(p.Cosmetic() && p.Width() <= 1);
  switch (p.Style()) {
    case psDash: pen.setStyle(Qt::DashLine); break;
    case psDot: pen.setStyle(Qt::DotLine); break;
    case psDashDot: pen.setStyle(Qt::DashDotLine); break;
    case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  pen.setCapStyle(p.EndCap() == pecSquare ? Qt::SquareCap : p.EndCap() == pecFlat ? Qt::FlatCap : Qt::RoundCap);
  pen.setJoinStyle(p.JoinStyle() == pjsBevel   ? Qt::BevelJoin
                   : p.JoinStyle() == pjsMiter ? Qt::MiterJoin
                                               : Qt::RoundJoin);
  return pen;
}

QBrush toQBrush(const TBrush& b) {
  if ((b.Style() == bsImage || b.Style() == bsPattern) && b.Bitmap() && LiveObjects::IsLive(b.Bitmap())) {
    QImage* img = nullptr;
    if (TCanvasDevice* d = TCanvasDevice::Find(b.Bitmap()->Canvas()->Handle())) img = d->Image();
    if (img) return QBrush(*img);
  }
  return QBrush(ToQColor(b.Color()), brushPattern(b.Style()));
}

// The rectangle the platform's shapes fill, with left/top and right/bottom in order.
QRect shapeRect(int x1, int y1, int x2, int y2) {
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  return QRect(x1, y1, x2 - x1, y2 - y1);
}

// The outline rectangle QPainter strokes so that a one-pixel pen stays inside
// the platform's shape rectangle.
QRect strokeRect(const QRect& r) { return r.adjusted(0, 0, -1, -1); }

int arcAngle16(double cx, double cy, int x, int y) {
  double deg = std::atan2(cy - y, x - cx) * 180.0 / M_PI;
  return int(std::lround(deg * 16));
}
}  // namespace

void TCanvas::SetDevice(TCanvasDevice* Device) {
  device_ = Device;
  deviceId_ = Device ? Device->Id() : 0;
}

TCanvasDevice* TCanvas::requireDevice() {
  if (device_ && TCanvasDevice::Find(deviceId_) != device_) device_ = nullptr;
  if (!device_) CreateHandle();
  return device_;
}

std::uint32_t TCanvas::Handle() {
  TCanvasDevice* d = requireDevice();
  return d ? d->Id() : 0;
}

void TCanvas::SetHandle(std::uint32_t Value) { SetDevice(Value ? TCanvasDevice::Find(Value) : nullptr); }

int TCanvas::Width() {
  TCanvasDevice* d = requireDevice();
  return d ? d->Width() : 0;
}

int TCanvas::Height() {
  TCanvasDevice* d = requireDevice();
  return d ? d->Height() : 0;
}

namespace {
// One drawing operation: a painter set up with the canvas's tools, then the
// notifications after the drawing. A tool the operation does not use is left
// as the painter has it: every operation sets the tools it draws with, and
// fills and text, drawn cell after cell, then change no painter state.
class Drawing {
 public:
  // Text drawing (forText) may find a clip of its own still in force.
  Drawing(TCanvas& canvas, TCanvasDevice* device, bool usePen, bool useBrush, bool forText = false) : device_(device) {
    if (!device_) return;
    painter_ = forText ? &device_->TextPainter() : &device_->Painter();
    QPainter& p = *painter_;
    // The painter passes every hint change on to its engine, changed or not.
    const bool antialiased = canvas.AntialiasingMode() == amOn;
    if (p.testRenderHint(QPainter::Antialiasing) != antialiased) p.setRenderHint(QPainter::Antialiasing, antialiased);
    if (usePen) p.setPen(toQPen(*canvas.Pen()));
    if (useBrush) p.setBrush(toQBrush(*canvas.Brush()));
    p.setCompositionMode(penComposition(canvas.Pen()->Mode()));
  }
  ~Drawing() {
    if (device_) device_->Drawn();
  }
  explicit operator bool() const { return device_ != nullptr; }
  QPainter& operator*() { return *painter_; }
  QPainter* operator->() { return painter_; }

 private:
  TCanvasDevice* device_;
  QPainter* painter_ = nullptr;
};
}  // namespace

void TCanvas::LineTo(int X, int Y) {
  Changing();
  {
    Drawing d(*this, requireDevice(), true, false);
    if (d && (X != penPos_.X || Y != penPos_.Y)) {
      QPoint from(penPos_.X, penPos_.Y);
      int dx = X - penPos_.X, dy = Y - penPos_.Y;
      if (pen_->Width() <= 1) {
        // The platform leaves out the end point of a line.
        int n = std::max(std::abs(dx), std::abs(dy));
        QPoint to(penPos_.X + int(std::lround(double(dx) * (n - 1) / n)),
                  penPos_.Y + int(std::lround(double(dy) * (n - 1) / n)));
        if (to == from) d->drawPoint(from);
        else d->drawLine(from, to);
      } else {
        d->drawLine(from, QPoint(X, Y));
      }
    }
  }
  penPos_ = {X, Y};
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  {
    Drawing d(*this, requireDevice(), true, true);
    QRect r = shapeRect(X1, Y1, X2, Y2);
    if (d && !r.isEmpty()) {
      if (d->pen().style() == Qt::NoPen) d->fillRect(r, d->brush());
      else d->drawRect(strokeRect(r));
    }
  }
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  {
    Drawing d(*this, requireDevice(), true, true);
    QRect r = shapeRect(X1, Y1, X2, Y2);
    if (d && !r.isEmpty()) d->drawEllipse(strokeRect(r));
  }
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY) {
  Changing();
  {
    Drawing d(*this, requireDevice(), true, true);
    QRect r = shapeRect(X1, Y1, X2, Y2);
    if (d && !r.isEmpty()) d->drawRoundedRect(strokeRect(r), RX / 2.0, RY / 2.0, Qt::AbsoluteSize);
  }
  Changed();
}

namespace {
// An arc shape of the ellipse in (X1, Y1)-(X2, Y2) from the radial through
// (X3, Y3) counter-clockwise to the radial through (X4, Y4); Draw gets the
// painter, the outline rectangle and the angles in Qt's sixteenths of a degree.
template <class Draw>
void arcShape(TCanvas& c, TCanvasDevice* dev, bool fill, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4,
              int Y4, Draw draw) {
  Drawing d(c, dev, true, fill);
  QRect r = shapeRect(X1, Y1, X2, Y2);
  double cx = (X1 + X2) / 2.0, cy = (Y1 + Y2) / 2.0;
  int a = arcAngle16(cx, cy, X3, Y3), span = arcAngle16(cx, cy, X4, Y4) - a;
  if (span <= 0) span += 360 * 16;
  if (d && !r.isEmpty()) draw(*d, strokeRect(r), a, span);
}
}  // namespace

void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  arcShape(*this, requireDevice(), false, X1, Y1, X2, Y2, X3, Y3, X4, Y4,
           [](QPainter& p, const QRect& r, int a, int span) { p.drawArc(r, a, span); });
  Changed();
}

void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  arcShape(*this, requireDevice(), true, X1, Y1, X2, Y2, X3, Y3, X4, Y4,
           [](QPainter& p, const QRect& r, int a, int span) { p.drawChord(r, a, span); });
  Changed();
}

void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  Changing();
  arcShape(*this, requireDevice(), true, X1, Y1, X2, Y2, X3, Y3, X4, Y4,
           [](QPainter& p, const QRect& r, int a, int span) { p.drawPie(r, a, span); });
  Changed();
}

namespace {
// Fills R (a QRect or a QRectF) with the canvas's brush.
template <class TArea>
void fillWithBrush(TCanvas& canvas, TCanvasDevice* device, const TArea& R) {
  // A solid fill needs no brush made: the colour alone is the same fill.
  const bool solid = canvas.Brush()->Style() == bsSolid;
  Drawing d(canvas, device, false, !solid);
  if (!d) return;
  d->setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (solid) d->fillRect(R, ToQColor(canvas.Brush()->Color()));
  else d->fillRect(R, d->brush());
}
}  // namespace

void TCanvas::FillRect(const TRect& R) {
  Changing();
  fillWithBrush(*this, requireDevice(), shapeRect(R.Left, R.Top, R.Right, R.Bottom));
  Changed();
}

void TCanvas::FillRectF(double Left, double Top, double Right, double Bottom) {
  Changing();
  // Drawn without antialiasing (unless the canvas asks for it), a raster
  // rounds the edges as it does a rectangle's.
  fillWithBrush(*this, requireDevice(),
                QRectF(QPointF(std::min(Left, Right), std::min(Top, Bottom)),
                       QPointF(std::max(Left, Right), std::max(Top, Bottom))));
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  {
    Drawing d(*this, requireDevice(), false, true);
    QRect r = shapeRect(R.Left, R.Top, R.Right, R.Bottom);
    if (d && !r.isEmpty()) {
      QBrush b = d->brush();
      d->setCompositionMode(QPainter::CompositionMode_SourceOver);
      d->fillRect(QRect(r.left(), r.top(), r.width(), 1), b);
      d->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), b);
      d->fillRect(QRect(r.left(), r.top(), 1, r.height()), b);
      d->fillRect(QRect(r.right(), r.top(), 1, r.height()), b);
    }
  }
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  {
    Drawing d(*this, requireDevice(), false, false);
    QRect r = shapeRect(R.Left, R.Top, R.Right, R.Bottom);
    if (d && !r.isEmpty()) {
      // A dotted frame that a second call removes again.
      QPen pen(Qt::white, 1, Qt::DotLine);
      pen.setCosmetic(true);
      d->setPen(pen);
      d->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      d->drawRect(strokeRect(r));
    }
  }
  Changed();
}

void TCanvas::FloodFill(int X, int Y, TColor Color, TGraphicsFillStyle FillStyle) {
  TCanvasDevice* dev = requireDevice();
  QImage* img = dev ? dev->Image() : nullptr;
  if (!img || !img->rect().contains(X, Y)) return;
  Changing();
  QRgb target = ToQColor(Color).rgb() & 0xFFFFFF;
  QRgb fill = ToQColor(brush_->Color()).rgb() | 0xFF000000;
  auto at = [img](int x, int y) { return img->pixel(x, y) & 0xFFFFFF; };
  auto inside = [&](int x, int y) {
    QRgb c = at(x, y);
    return FillStyle == fsSurface ? c == target : c != target;
  };
  // Nothing to do when the start pixel already has the fill colour and would
  // otherwise be refilled forever.
  if (inside(X, Y) && !(FillStyle == fsSurface && (fill & 0xFFFFFF) == target)) {
    std::vector<QPoint> todo{{X, Y}};
    std::vector<bool> done(std::size_t(img->width()) * img->height());
    while (!todo.empty()) {
      QPoint p = todo.back();
      todo.pop_back();
      int x = p.x(), y = p.y();
      std::size_t idx = std::size_t(y) * img->width() + x;
      if (done[idx] || !inside(x, y)) continue;
      done[idx] = true;
      img->setPixel(x, y, fill);
      if (x > 0) todo.push_back({x - 1, y});
      if (x + 1 < img->width()) todo.push_back({x + 1, y});
      if (y > 0) todo.push_back({x, y - 1});
      if (y + 1 < img->height()) todo.push_back({x, y + 1});
    }
  }
  dev->Drawn();
  Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) { TextRect(R, X, Y, Text, textStyle_); }

namespace {
int textFlags(const TTextStyle& style) {
  int flags = Qt::TextDontClip;
  flags |= style.Alignment == taRightJustify ? Qt::AlignRight
           : style.Alignment == taCenter     ? Qt::AlignHCenter
                                             : Qt::AlignLeft;
  flags |= style.Layout == tlBottom ? Qt::AlignBottom : style.Layout == tlCenter ? Qt::AlignVCenter : Qt::AlignTop;
  if (style.SingleLine) flags |= Qt::TextSingleLine;
  else if (style.Wordbreak) flags |= Qt::TextWordWrap;
  if (style.ExpandTabs) flags |= Qt::TextExpandTabs;
  if (style.ShowPrefix) flags |= Qt::TextShowMnemonic;
  return flags;
}
}  // namespace

namespace {
// The Qt fonts of the canvas fonts drawn with lately, each made once (a grid
// draws hundreds of cells in two or three fonts), and for each the texts laid
// out in it: a grid draws the same few hundred cell texts paint after paint,
// and laying a text out (itemizing and shaping it) costs more than drawing
// its glyphs. Both are bounded and start afresh when full or when the
// application's font changes.
struct TFontEntry {
  std::string name;
  int pixelHeight = 0;
  TFontStyles style;
  TFontPitch pitch = fpDefault;
  TFontQuality quality = fqDefault;
  QFont font;
  // The height the painter's own layout gives a line of this font when it
  // aligns it (not rounded up, as a laid-out text's size is).
  qreal lineHeight = 0;
  QHash<QString, QStaticText> texts;
  // Whether the kept layouts' lines have the height the painter's own layout
  // gives (-1: not asked yet): only then may texts be composed.
  int composesLines = -1;
  // Whole-pixel metrics, as lines of text are placed by them.
  int ascent = 0;
  int height = 0;
  QHash<QString, int> widths;
  // Texts of simple characters are put together from the glyphs each
  // character has alone, which saves shaping every new text: a grid shows
  // thousands of different texts made of a few dozen characters. A character
  // qualifies when it is one glyph of the font itself; a pair of neighbours
  // when shaping them together changes nothing (no kerning, no ligature).
  struct TGlyph {
    bool known = false;
    bool usable = false;
    quint32 index = 0;
    QPointF position;  // where the character's layout puts it
    QRectF bounds;     // its outline, from its origin on the baseline
  };
  // By character, up to the last simple one (made on first use).
  std::vector<TGlyph> glyphs;
  // By pair of printable ASCII characters (made on first use; unknownAdvance
  // where not asked yet), and by any other pair.
  std::vector<qreal> asciiPairAdvances;
  QHash<quint32, qreal> pairAdvances;
  QRawFont rawFont;
};

// A text put together from its characters' glyphs, and the outline of them
// all. With the glyphs and pair advances at hand, putting a text together
// again for each drawing costs less than keeping the thousands of texts a
// grid shows (a lookup, and allocations for each new one): it is made in one
// buffer, reused.
struct TComposedText {
  std::vector<quint32> indexes;
  std::vector<QPointF> positions;
  QRectF bounds;
  QGlyphRun run;
};

TFontEntry& fontEntry(const TFont& font) {
  constexpr std::size_t maxFonts = 16;
  struct TFontCache {
    QFont appFont;
    std::vector<std::unique_ptr<TFontEntry>> entries;
  };
  // Never destroyed: fonts must not outlive the application's font database.
  static TFontCache* cache = new TFontCache;
  EnsureGuiApplication();
  const QFont appFont = QGuiApplication::font();
  if (cache->appFont != appFont) {
    cache->entries.clear();
    cache->appFont = appFont;
  }
  for (auto& e : cache->entries)
    if (e->pixelHeight == font.PixelHeight() && e->style == font.Style() && e->pitch == font.Pitch() &&
        e->quality == font.Quality() && e->name == font.Name())
      return *e;
  if (cache->entries.size() >= maxFonts) cache->entries.clear();
  auto e = std::make_unique<TFontEntry>();
  e->name = font.Name();
  e->pixelHeight = font.PixelHeight();
  e->style = font.Style();
  e->pitch = font.Pitch();
  e->quality = font.Quality();
  e->font = ToQFont(font);
  const QFontMetricsF metrics(e->font);
  e->lineHeight = metrics.ascent() + metrics.descent();
  const QFontMetrics intMetrics(e->font);
  e->ascent = intMetrics.ascent();
  e->height = intMetrics.height();
  cache->entries.push_back(std::move(e));
  return *cache->entries.back();
}

const QStaticText& laidOutText(TFontEntry& entry, const QString& text) {
  constexpr int maxTexts = 4096;
  auto it = entry.texts.find(text);
  if (it != entry.texts.end()) return *it;
  if (entry.texts.size() >= maxTexts) entry.texts.clear();
  QStaticText laidOut(text);
  laidOut.setTextFormat(Qt::PlainText);
  laidOut.prepare(QTransform(), entry.font);
  return *entry.texts.insert(text, laidOut);
}

// The glyph runs the layout of a text gives, in that entry's font.
QList<QGlyphRun> shapedRuns(const TFontEntry& entry, const QString& text) {
  QTextLayout layout(text, entry.font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(false);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return layout.glyphRuns();
}

// The characters that shape alone the same as in any text: printable Latin ones.
constexpr char16_t lastSimpleCharacter = 0x24F;
bool simpleCharacter(char16_t u) { return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u <= lastSimpleCharacter); }

// A simple character's glyph.
const TFontEntry::TGlyph& glyphOf(TFontEntry& entry, char16_t c) {
  if (entry.glyphs.empty()) entry.glyphs.resize(lastSimpleCharacter + 1);
  TFontEntry::TGlyph& glyph = entry.glyphs[c];
  if (glyph.known) return glyph;
  glyph.known = true;
  // The font's own glyphs are those of a digit; others come from fallback fonts.
  if (!entry.rawFont.isValid())
    if (const QList<QGlyphRun> digit = shapedRuns(entry, QStringLiteral("0")); digit.size() == 1)
      entry.rawFont = digit[0].rawFont();
  const QList<QGlyphRun> runs = shapedRuns(entry, QString(QChar(c)));
  if (runs.size() == 1 && runs[0].glyphIndexes().size() == 1) {
    glyph.usable = runs[0].rawFont() == entry.rawFont;
    glyph.index = runs[0].glyphIndexes()[0];
    glyph.position = runs[0].positions()[0];
    glyph.bounds = entry.rawFont.boundingRect(glyph.index);
  }
  return glyph;
}

// The advance from the first character to the second when the two side by
// side are each their own glyph, the second at its own height; negative when
// shaping them together changes them.
constexpr qreal unknownAdvance = -2;
constexpr char16_t firstAscii = 0x20, asciiCount = 0x7F - 0x20;

qreal pairAdvance(TFontEntry& entry, char16_t a, char16_t b) {
  qreal* ascii = nullptr;
  if (a < 0x7F && b < 0x7F) {
    if (entry.asciiPairAdvances.empty()) entry.asciiPairAdvances.assign(asciiCount * asciiCount, unknownAdvance);
    ascii = &entry.asciiPairAdvances[(a - firstAscii) * asciiCount + (b - firstAscii)];
    if (*ascii != unknownAdvance) return *ascii;
  } else if (auto it = entry.pairAdvances.find((quint32(a) << 16) | b); it != entry.pairAdvances.end()) {
    return *it;
  }
  const TFontEntry::TGlyph first = glyphOf(entry, a);
  const TFontEntry::TGlyph second = glyphOf(entry, b);
  qreal advance = -1;
  if (first.usable && second.usable) {
    const QList<QGlyphRun> runs = shapedRuns(entry, QString(QChar(a)) + QChar(b));
    if (runs.size() == 1 && runs[0].rawFont() == entry.rawFont && runs[0].glyphIndexes().size() == 2 &&
        runs[0].glyphIndexes()[0] == first.index && runs[0].glyphIndexes()[1] == second.index &&
        runs[0].positions()[0] == first.position && runs[0].positions()[1].y() == second.position.y())
      advance = runs[0].positions()[1].x() - first.position.x();
  }
  if (ascii) *ascii = advance;
  else entry.pairAdvances.insert((quint32(a) << 16) | b, advance);
  return advance;
}

// The next character of a UTF-8 text at Pos when it is a simple one (moving
// Pos past it), else 0; a character written in more bytes than it needs is
// not one (it converts to a replacement character).
char16_t nextSimpleCharacter(const std::string& utf8, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(utf8[pos]);
  if (lead < 0x80) {
    pos += 1;
    return simpleCharacter(lead) ? lead : 0;
  }
  if ((lead & 0xE0) != 0xC0 || pos + 1 >= utf8.size()) return 0;
  const auto trail = static_cast<unsigned char>(utf8[pos + 1]);
  if ((trail & 0xC0) != 0x80) return 0;
  const auto c = char16_t(((lead & 0x1F) << 6) | (trail & 0x3F));
  pos += 2;
  return c >= 0x80 && simpleCharacter(c) ? c : 0;
}

// The text put together from its characters' glyphs, or nullptr when it
// must be shaped as a whole; valid until the next text is put together.
// Underlined and struck-out fonts are always shaped: their lines are drawn
// with the text.
const TComposedText* composedText(TFontEntry& entry, const std::string& utf8) {
  if (utf8.empty() || entry.style.Contains(fsUnderline) || entry.style.Contains(fsStrikeOut)) return nullptr;
  // Never destroyed, as the font cache.
  static TComposedText* composed = new TComposedText;
  composed->indexes.clear();
  composed->positions.clear();
  composed->bounds = QRectF();
  qreal x = 0;
  char16_t previous = 0;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const char16_t c = nextSimpleCharacter(utf8, pos);
    const TFontEntry::TGlyph* glyph = c ? &glyphOf(entry, c) : nullptr;
    if (!glyph || !glyph->usable) return nullptr;
    if (!previous) {
      x = glyph->position.x();
    } else {
      const qreal advance = pairAdvance(entry, previous, c);
      if (advance < 0) return nullptr;
      x += advance;
    }
    previous = c;
    composed->indexes.push_back(glyph->index);
    composed->positions.push_back(QPointF(x, glyph->position.y()));
    composed->bounds |= glyph->bounds.translated(composed->positions.back());
  }
  composed->run.setRawFont(entry.rawFont);
  composed->run.setRawData(composed->indexes.data(), composed->positions.data(), int(composed->indexes.size()));
  return composed;
}

// How far a text's clipping strip reaches up and down: beyond any surface.
constexpr int textStripReach = 1 << 24;

// A style that draws a text as it is, left to right at its natural width, on
// a screen-like device (the texts are laid out at the screen's resolution):
// what the kept layouts and the composed texts can stand for, for texts of
// one line.
bool isPlainScreenStyle(const QPainter& painter, const TTextStyle& style) {
  const int device = painter.device()->devType();
  if (device != QInternal::Widget && device != QInternal::Image && device != QInternal::Pixmap) return false;
  return !(style.ShowPrefix || style.RightToLeft || style.EndEllipsis || style.ExpandTabs);
}

bool isOneLine(const QString& text) {
  for (QChar c : text)
    if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
      return false;
  return true;
}

// Only fonts whose own line has the height the kept layouts are placed by
// may compose texts (asked once per font).
bool composesLines(TFontEntry& entry) {
  if (entry.composesLines < 0)
    entry.composesLines = laidOutText(entry, QStringLiteral("0")).size().height() == std::ceil(entry.lineHeight);
  return entry.composesLines != 0;
}

// The colour text is drawn in: the font's, else the window text colour.
QColor textColor(const TFont& font) {
  const TColor color = font.Color();
  return ToQColor(color == clDefault || color == clNone ? TColor(clWindowText) : color);
}

// Sets the pen text is drawn with. The painter compares a pen given with its
// own, which is quick when both are the same pen: text after text in one
// colour gives it the same pen, made again only when the colour changes.
void setTextPen(QPainter& painter, const QColor& color) {
  // Never destroyed, as the font cache.
  static QPen* pen = new QPen(QColor(Qt::black));
  if (pen->color() != color) *pen = QPen(color);
  painter.setPen(*pen);
}

// Where a line of that width and height goes in the area, as the painter
// places text by alignment flags.
QPointF linePosition(const QRect& area, qreal width, qreal height, int flags) {
  qreal x = 0, y = 0;
  if (flags & Qt::AlignRight) x = area.width() - width;
  else if (flags & Qt::AlignHCenter) x = (area.width() - width) / 2;
  if (flags & Qt::AlignBottom) y = area.height() - height;
  else if (flags & Qt::AlignVCenter) y = (area.height() - height) / 2;
  return QPointF(area.x() + x, area.y() + y);
}
}  // namespace

namespace {
// The width of a text in an entry's font, each measured once: the gutter of a
// code editor measures the same line numbers paint after paint.
int textWidthIn(TFontEntry& entry, const QString& text) {
  constexpr int maxWidths = 4096;
  auto it = entry.widths.find(text);
  if (it != entry.widths.end()) return *it;
  if (entry.widths.size() >= maxWidths) entry.widths.clear();
  return *entry.widths.insert(text, QFontMetrics(entry.font).horizontalAdvance(text));
}
}  // namespace

void TCanvas::TextOut(int X, int Y, const std::string& Text) {
  Changing();
  TFontEntry& entry = fontEntry(*font_);
  const QFont& f = entry.font;
  const QString text = ToQString(Text);
  const int width = textWidthIn(entry, text);
  {
    Drawing d(*this, requireDevice(), false, false);
    if (d) {
      QPainter& p = *d;
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      // Unturned plain text goes from the characters' glyphs (a composed
      // text is one line), its baseline where the painter's own layout puts it.
      TTextStyle plain;
      plain.SingleLine = true;
      const TComposedText* composed =
          font_->Orientation() == 0 && isPlainScreenStyle(p, plain) ? composedText(entry, Text) : nullptr;
      const QColor background = ToQColor(brush_->Color());
      const QColor color = textColor(*font_);
      if (composed) {
        if (brush_->Style() != bsClear) p.fillRect(QRect(X, Y, width, entry.height), background);
        if (p.font() != f) p.setFont(f);
        setTextPen(p, color);
        p.drawGlyphRun(QPointF(X, Y + entry.ascent - composed->positions[0].y()), composed->run);
      } else {
        p.save();
        p.translate(X, Y);
        if (font_->Orientation() != 0) p.rotate(-font_->Orientation() / 10.0);
        if (brush_->Style() != bsClear) p.fillRect(QRect(0, 0, width, entry.height), background);
        p.setFont(f);
        setTextPen(p, color);
        p.drawText(0, entry.ascent, text);
        p.restore();
      }
    }
  }
  penPos_ = {X + width, Y};
  Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text, const TTextStyle& Style) {
  Changing();
  {
    Drawing d(*this, requireDevice(), false, false, true);
    if (d) {
      QPainter& p = *d;
      TFontEntry* entry = Style.SystemFont ? nullptr : &fontEntry(*font_);
      std::optional<QFont> systemFont;
      if (!entry) systemFont = QGuiApplication::font();
      const QFont& f = entry ? entry->font : *systemFont;
      QRect box = shapeRect(R.Left, R.Top, R.Right, R.Bottom);
      QRect area = box;
      if (Style.Alignment == taLeftJustify) area.setLeft(X);
      if (Style.Layout == tlTop) area.setTop(Y);
      area.setWidth(std::max(0, area.width()));
      area.setHeight(std::max(0, area.height()));
      int flags = textFlags(Style);
      const bool plainStyle = entry && isPlainScreenStyle(p, Style);
      // Left-aligned text needs no width to be placed, so it may be put
      // together from its characters' glyphs, straight from its bytes.
      const TComposedText* composed = plainStyle && !(flags & (Qt::AlignRight | Qt::AlignHCenter)) &&
                                              composesLines(*entry)
                                          ? composedText(*entry, Text)
                                          : nullptr;
      QString text;
      if (!composed) {
        text = ToQString(Text);
        if (Style.EndEllipsis)
          text = QFontMetrics(f).elidedText(text, Qt::ElideRight, area.width(), flags & Qt::TextShowMnemonic);
      }
      const QPointF composedAt = composed ? linePosition(area, 0, entry->lineHeight, flags) : QPointF();
      // A composed text whose outlines stay a pixel inside the rectangle (room
      // for hinting and smoothing) needs no clip.
      const QRectF inner = QRectF(box).adjusted(1, 1, -1, -1);
      const QRectF outline = composed ? composed->bounds.translated(composedAt) : QRectF();
      const bool clip = Style.Clipping && !(composed && inner.contains(outline));
      // One that stays inside the rectangle's height is clipped by the strip
      // of the rectangle's width; a strip in force is kept for texts it
      // leaves alone.
      const std::optional<QRect> strip = device_->TextClip();
      const QRect ownStrip(box.left(), -textStripReach, box.width(), 2 * textStripReach);
      const bool stripClips = composed && outline.top() >= inner.top() && outline.bottom() <= inner.bottom() &&
                              (strip || !p.hasClipping()) && !device_->ClipSwitchedOff;
      if (stripClips && clip && strip != ownStrip) device_->SetTextClip(ownStrip);
      else if (strip && !(stripClips && strip->left() <= box.left() && box.right() <= strip->right()))
        device_->DropTextClip();
      // Saving the whole painter state is costly; with no clip in force (and
      // none switched off that could come back) the text's clip is simply
      // dropped again afterwards. Font and pen are set by every drawing.
      const bool ownClip = clip && !stripClips && !p.hasClipping() && !device_->ClipSwitchedOff;
      const bool saveState = clip && !stripClips && !ownClip;
      // A composed text drawn in the clip in force, with nothing beneath it,
      // may join the glyphs the device holds back; any other text draws them
      // first.
      const bool held = composed && device_->HoldsGlyphs() && !Style.Opaque && !(clip && !stripClips);
      if (!held) device_->DrawHeldGlyphs();
      const Qt::LayoutDirection direction = p.layoutDirection();
      if (saveState) p.save();
      p.setCompositionMode(QPainter::CompositionMode_SourceOver);
      if (Style.Opaque) p.fillRect(box, ToQColor(brush_->Color()));
      if (clip && !stripClips) p.setClipRect(box, ownClip ? Qt::ReplaceClip : Qt::IntersectClip);
      p.setLayoutDirection(Style.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
      if (p.font() != f) p.setFont(f);
      setTextPen(p, textColor(*font_));
      const QStaticText* laidOut = plainStyle && !composed && isOneLine(text) ? &laidOutText(*entry, text) : nullptr;
      // A text with glyphs from a taller fallback font is a line of another
      // height: the painter lays that one out itself.
      if (held)
        device_->HoldGlyphs(entry->rawFont, composed->indexes.data(), composed->positions.data(),
                            int(composed->indexes.size()), composedAt);
      else if (composed) p.drawGlyphRun(composedAt, composed->run);
      else if (laidOut && laidOut->size().height() == std::ceil(entry->lineHeight))
        p.drawStaticText(linePosition(area, laidOut->size().width(), entry->lineHeight, flags), *laidOut);
      else p.drawText(area, flags, text);
      if (saveState) {
        p.restore();
      } else {
        if (ownClip) p.setClipRect(QRect(), Qt::NoClip);
        p.setLayoutDirection(direction);
      }
    }
  }
  Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points, bool Winding) {
  if (Points.empty()) return;
  Changing();
  {
    Drawing d(*this, requireDevice(), true, true);
    if (d) {
      QPolygon poly;
      for (const TPoint& p : Points) poly << QPoint(p.X, p.Y);
      d->drawPolygon(poly, Winding ? Qt::WindingFill : Qt::OddEvenFill);
    }
  }
  Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
  if (Points.empty()) return;
  TPoint saved = penPos_;
  MoveTo(Points[0].X, Points[0].Y);
  for (std::size_t i = 1; i < Points.size(); ++i) LineTo(Points[i].X, Points[i].Y);
  penPos_ = saved;
}

int TCanvas::TextWidth(const std::string& Text) { return textWidthIn(fontEntry(*font_), ToQString(Text)); }

int TCanvas::TextHeight(const std::string&) { return QFontMetrics(ToQFont(*font_)).height(); }

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Graphic->Draw(this, R);
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  TCanvasDevice* dev = requireDevice();
  if (!dev) return;
  QRect dr = shapeRect(Dest.Left, Dest.Top, Dest.Right, Dest.Bottom);
  QImage part;
  if (RopUsesSource(copyMode_)) {
    TCanvasDevice* sdev = Source ? Source->requireDevice() : nullptr;
    QImage* src = sdev ? sdev->Image() : nullptr;
    if (!src) return;
    part = src->copy(shapeRect(SourceRect.Left, SourceRect.Top, SourceRect.Right, SourceRect.Bottom));
    if (part.size() != dr.size()) part = part.scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    part = part.convertToFormat(QImage::Format_ARGB32);
  }
  Changing();
  if (QImage* img = dev->Image()) {
    QRect target = dr.intersected(img->rect());
    std::uint32_t pattern = std::uint32_t(ColorToRGB(brush_->Color()));
    for (int y = target.top(); y <= target.bottom(); ++y)
      for (int x = target.left(); x <= target.right(); ++x) {
        // Work in the platform's colour layout so the brush and the pixels agree.
        std::uint32_t s = part.isNull() ? 0 : std::uint32_t(FromQRgb(part.pixel(x - dr.left(), y - dr.top())));
        std::uint32_t d = std::uint32_t(FromQRgb(img->pixel(x, y)));
        std::uint32_t r = ApplyRop3(copyMode_, pattern, s, d);
        img->setPixel(x, y, qRgb(Red(r), Green(r), Blue(r)));
      }
  } else if (!part.isNull()) {
    QPainter& p = dev->Painter();
    p.save();
    p.setCompositionMode(copyComposition(copyMode_));
    p.drawImage(dr.topLeft(), part);
    p.restore();
  }
  dev->Drawn();
  Changed();
}

TColor TCanvas::Pixels(int X, int Y) {
  TCanvasDevice* dev = requireDevice();
  QImage* img = dev ? dev->Image() : nullptr;
  if (!img || !img->rect().contains(X, Y)) return clNone;
  return FromQRgb(img->pixel(X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Color) { SetPixelList({TPoint{X, Y}}, Color); }

void TCanvas::SetPixelList(const std::vector<TPoint>& Points, TColor Color) {
  TCanvasDevice* dev = requireDevice();
  if (!dev) return;
  Changing();
  const QColor color = ToQColor(Color);
  if (QImage* img = dev->Image()) {
    for (const TPoint& point : Points)
      if (img->rect().contains(point.X, point.Y)) img->setPixel(point.X, point.Y, color.rgb());
  } else {
    // Only the pen and the mode change: putting those two back is much
    // cheaper than saving the whole painter.
    QPainter& p = dev->Painter();
    const QPen pen = p.pen();
    const QPainter::CompositionMode mode = p.compositionMode();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setPen(QPen(color, 1));
    QVarLengthArray<QPoint, 256> points;
    for (const TPoint& point : Points) points.append(QPoint(point.X, point.Y));
    p.drawPoints(points.constData(), int(points.size()));
    p.setPen(pen);
    p.setCompositionMode(mode);
  }
  dev->Drawn();
  Changed();
}

void TCanvas::Refresh() {}

void TCanvas::SaveHandleState() {
  if (TCanvasDevice* d = requireDevice()) d->Painter().save();
}

void TCanvas::RestoreHandleState() {
  if (TCanvasDevice* d = requireDevice()) d->Painter().restore();
}

void TCanvas::MoveOrigin(int DX, int DY) {
  if (TCanvasDevice* d = requireDevice()) d->Painter().translate(DX, DY);
}

TRect TCanvas::ClipRect() {
  TCanvasDevice* d = requireDevice();
  if (!d) return {};
  QPainter& p = d->Painter();
  QRect r(0, 0, d->Width(), d->Height());
  if (QPaintEngine* engine = p.paintEngine(); engine && !engine->systemClip().isEmpty())
    r &= engine->systemClip().boundingRect();
  r = p.deviceTransform().inverted().mapRect(r);
  if (p.hasClipping()) r &= p.clipBoundingRect().toAlignedRect();
  return Rect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}

void TCanvas::SetClipRect(const TRect& R) {
  if (TCanvasDevice* d = requireDevice())
    d->Painter().setClipRect(shapeRect(R.Left, R.Top, R.Right, R.Bottom), Qt::ReplaceClip);
}

bool TCanvas::Clipping() {
  TCanvasDevice* d = requireDevice();
  return d && d->Painter().hasClipping();
}

void TCanvas::SetClipping(bool Value) {
  if (TCanvasDevice* d = requireDevice()) {
    if (!Value) d->ClipSwitchedOff = true;
    d->Painter().setClipping(Value);
  }
}

void TCanvas::IntersectClipRect(const TRect& R) {
  if (TCanvasDevice* d = requireDevice())
    d->Painter().setClipRect(shapeRect(R.Left, R.Top, R.Right, R.Bottom), Qt::IntersectClip);
}
