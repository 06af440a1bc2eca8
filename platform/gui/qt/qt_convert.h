// Conversions between the library's values and Qt's: colours, fonts, texts.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "platform/gui/graphics_types.h"

class TFont;

QColor ToQColor(TColor Color);
TColor FromQRgb(QRgb Rgb);
// clDefault becomes Default; clNone keeps Qt's choice as well.
QColor ToQColorOr(TColor Color, const QColor& Default);
QFont ToQFont(const TFont& Font);
inline QString ToQString(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
inline std::string FromQString(const QString& s) { return s.toStdString(); }
// The Qt application every surface and window needs (made on first use).
void EnsureGuiApplication();
