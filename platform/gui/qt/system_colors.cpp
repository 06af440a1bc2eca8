// System colours come from the desktop palette of the running application; before
// there is one, from the classic desktop scheme.
#include <QGuiApplication>
#include <QPalette>

#include "platform/gui/graphics_types.h"

namespace {
struct SysEntry {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
  std::int32_t fallback;  // RGB in the platform's layout
};

// Indexed by the system colour index (clScrollBar 0 ... clForm 31).
constexpr SysEntry sysEntries[] = {
    {QPalette::Active, QPalette::Button, 0xC8C8C8},             // clScrollBar
    {QPalette::Active, QPalette::Window, 0x000000},             // clBackground
    {QPalette::Active, QPalette::Highlight, 0xD1B499},          // clActiveCaption
    {QPalette::Inactive, QPalette::Highlight, 0xDBCDBF},        // clInactiveCaption
    {QPalette::Active, QPalette::Window, 0xF0F0F0},             // clMenu
    {QPalette::Active, QPalette::Base, 0xFFFFFF},               // clWindow
    {QPalette::Active, QPalette::Shadow, 0x646464},             // clWindowFrame
    {QPalette::Active, QPalette::WindowText, 0x000000},         // clMenuText
    {QPalette::Active, QPalette::Text, 0x000000},               // clWindowText
    {QPalette::Active, QPalette::HighlightedText, 0x000000},    // clCaptionText
    {QPalette::Active, QPalette::Window, 0xB4B4B4},             // clActiveBorder
    {QPalette::Active, QPalette::Window, 0xFCF7F4},             // clInactiveBorder
    {QPalette::Active, QPalette::Mid, 0xABABAB},                // clAppWorkspace
    {QPalette::Active, QPalette::Highlight, 0xFF9933},          // clHighlight
    {QPalette::Active, QPalette::HighlightedText, 0xFFFFFF},    // clHighlightText
    {QPalette::Active, QPalette::Button, 0xF0F0F0},             // clBtnFace
    {QPalette::Active, QPalette::Dark, 0xA0A0A0},               // clBtnShadow
    {QPalette::Disabled, QPalette::Text, 0x6D6D6D},             // clGrayText
    {QPalette::Active, QPalette::ButtonText, 0x000000},         // clBtnText
    {QPalette::Inactive, QPalette::HighlightedText, 0x544E43},  // clInactiveCaptionText
    {QPalette::Active, QPalette::Light, 0xFFFFFF},              // clBtnHighlight
    {QPalette::Active, QPalette::Shadow, 0x696969},             // cl3DDkShadow
    {QPalette::Active, QPalette::Midlight, 0xE3E3E3},           // cl3DLight
    {QPalette::Active, QPalette::ToolTipText, 0x000000},        // clInfoText
    {QPalette::Active, QPalette::ToolTipBase, 0xE1FFFF},        // clInfoBk
    {QPalette::Active, QPalette::Window, 0xF0F0F0},             // index 25 has no name
    {QPalette::Active, QPalette::Link, 0xCC6600},               // clHotLight
    {QPalette::Active, QPalette::Highlight, 0xEAD1B9},          // clGradientActiveCaption
    {QPalette::Inactive, QPalette::Highlight, 0xF2E4D7},        // clGradientInactiveCaption
    {QPalette::Active, QPalette::Highlight, 0xFF9933},          // clMenuHighlight
    {QPalette::Active, QPalette::Window, 0xF0F0F0},             // clMenuBar
    {QPalette::Active, QPalette::Window, 0xF0F0F0},             // clForm
};
}  // namespace

std::int32_t ColorToRGB(TColor Color) {
  if (!IsSysColor(Color)) return Color & 0xFFFFFF;
  unsigned index = unsigned(Color) & 0xFF;
  if (index >= std::size(sysEntries)) return 0;
  const SysEntry& e = sysEntries[index];
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return e.fallback;
  QColor c = QGuiApplication::palette().color(e.group, e.role);
  return RGBToColor(std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()));
}
