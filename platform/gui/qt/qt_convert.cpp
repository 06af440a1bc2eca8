/*
 * Turns the library's colours and fonts into Qt's, and Qt pixels back into TColor. ToQColorOr
 * sorts out the two special colours before it relies on ToQColor. ToQFont starts from the
 * application's font and overrides what the TFont states.
 */
#include "platform/gui/qt/qt_convert.h"

#include <QGuiApplication>

#include "platform/gui/canvas_tools.h"

QColor ToQColor(TColor Color) {
  std::int32_t rgb = ColorToRGB(Color);
  return QColor(Red(rgb), Green(rgb), Blue(rgb));
}

QColor ToQColorOr(TColor Color, const QColor& Default) {
  return Color == clDefault || Color == clNone ? Default : ToQColor(Color);
}

// The alpha byte of Rgb is dropped.
TColor FromQRgb(QRgb Rgb) {
  return RGBToColor(std::uint8_t(qRed(Rgb)), std::uint8_t(qGreen(Rgb)), std::uint8_t(qBlue(Rgb)));
}

QFont ToQFont(const TFont& Font) {
  // The application must exist before its font is read on the next line.
  EnsureGuiApplication();
  QFont f = QGuiApplication::font();
  if (Font.Name() != "default") f.setFamily(ToQString(Font.Name()));
  // Pixel sizes keep text the same size whatever the screen's resolution.
  f.setPixelSize(Font.PixelHeight());
  f.setBold(Font.Style().Contains(fsBold));
  f.setItalic(Font.Style().Contains(fsItalic));
  f.setUnderline(Font.Style().Contains(fsUnderline));
  f.setStrikeOut(Font.Style().Contains(fsStrikeOut));
  if (Font.Pitch() == fpFixed) {
    f.setFixedPitch(true);
    // With the hint Qt picks another monospaced family when the named one is missing.
    f.setStyleHint(QFont::Monospace);
  }
  switch (Font.Quality()) {
    case fqNonAntialiased:
    case fqDraft: f.setStyleStrategy(QFont::NoAntialias); break;
    case fqAntialiased:
    case fqCleartype:
    case fqCleartypeNatural: f.setStyleStrategy(QFont::PreferAntialias); break;
    default: break;
  }
  return f;
}
