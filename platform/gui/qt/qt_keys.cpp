/*
 * Translates Qt key events into virtual key codes, sets of held keys and buttons, and typed text.
 * VirtualKeyOf tries number ranges first, then the constant tables, and ends with the key's
 * physical place or its Cyrillic letter. TypedText takes the virtual key of the same event as its
 * second argument, which is what lets its control characters work under a non-Latin layout. The
 * functions keep no state between calls, so everything they return follows from the arguments and,
 * for the scan code step, the running Qt platform.
 */
#include "platform/gui/qt/qt_keys.h"

#include <QGuiApplication>

#include "platform/gui/keys.h"
#include "platform/gui/qt/qt_convert.h"

namespace {
// One table row. Vk must not be 0, because fromTable returns 0 to say that no row matched.
struct KeyMap {
  int Qt;
  Word Vk;
};

// Several Qt keys may share one virtual key, but each Qt key has one row, so the order of rows has
// no effect. Backtab is listed because Qt reports Shift+Tab as a key of its own.
constexpr KeyMap specialKeys[] = {
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Execute, VK_EXECUTE},
    {Qt::Key_Sleep, VK_SLEEP},
    {Qt::Key_Back, VK_BROWSER_BACK},
    {Qt::Key_Forward, VK_BROWSER_FORWARD},
    {Qt::Key_Refresh, VK_BROWSER_REFRESH},
    {Qt::Key_Stop, VK_BROWSER_STOP},
    {Qt::Key_Search, VK_BROWSER_SEARCH},
    {Qt::Key_Favorites, VK_BROWSER_FAVORITES},
    {Qt::Key_HomePage, VK_BROWSER_HOME},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE},
    {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeUp, VK_VOLUME_UP},
    {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK},
    {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_LaunchMail, VK_LAUNCH_MAIL},
    // Punctuation by the key it sits on (US positions), shifted or not.
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Consulted only for events that carry KeypadModifier, because the same Qt keys mean something
// else on the main block: Key_Asterisk is VK_MULTIPLY here but '8' in specialKeys. Period and
// Comma are both the decimal key, since the layout decides which one it types.
constexpr KeyMap keypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
    {Qt::Key_Enter, VK_RETURN},
};

// The Cyrillic letters on the keys of the standard Russian layout, by the Latin
// key they share.
constexpr std::pair<char16_t, Word> cyrillicKeys[] = {
    {u'Й', 'Q'},          {u'Ц', 'W'},           {u'У', 'E'},      {u'К', 'R'}, {u'Е', 'T'},
    {u'Н', 'Y'},          {u'Г', 'U'},           {u'Ш', 'I'},      {u'Щ', 'O'}, {u'З', 'P'},
    {u'Х', VK_OEM_4},     {u'Ъ', VK_OEM_6},      {u'Ф', 'A'},      {u'Ы', 'S'}, {u'В', 'D'},
    {u'А', 'F'},          {u'П', 'G'},           {u'Р', 'H'},      {u'О', 'J'}, {u'Л', 'K'},
    {u'Д', 'L'},          {u'Ж', VK_OEM_1},      {u'Э', VK_OEM_7}, {u'Я', 'Z'}, {u'Ч', 'X'},
    {u'С', 'C'},          {u'М', 'V'},           {u'И', 'B'},      {u'Т', 'N'}, {u'Ь', 'M'},
    {u'Б', VK_OEM_COMMA}, {u'Ю', VK_OEM_PERIOD}, {u'Ё', VK_OEM_3},
};

// X11 key codes (evdev) of the character keys, which do not change with the layout.
constexpr std::pair<int, Word> x11Keys[] = {
    {10, '1'},      {11, '2'}, {12, '3'},          {13, '4'},           {14, '5'},          {15, '6'},
    {16, '7'},      {17, '8'}, {18, '9'},          {19, '0'},           {20, VK_OEM_MINUS}, {21, VK_OEM_PLUS},
    {24, 'Q'},      {25, 'W'}, {26, 'E'},          {27, 'R'},           {28, 'T'},          {29, 'Y'},
    {30, 'U'},      {31, 'I'}, {32, 'O'},          {33, 'P'},           {34, VK_OEM_4},     {35, VK_OEM_6},
    {38, 'A'},      {39, 'S'}, {40, 'D'},          {41, 'F'},           {42, 'G'},          {43, 'H'},
    {44, 'J'},      {45, 'K'}, {46, 'L'},          {47, VK_OEM_1},      {48, VK_OEM_7},     {49, VK_OEM_3},
    {51, VK_OEM_5}, {52, 'Z'}, {53, 'X'},          {54, 'C'},           {55, 'V'},          {56, 'B'},
    {57, 'N'},      {58, 'M'}, {59, VK_OEM_COMMA}, {60, VK_OEM_PERIOD}, {61, VK_OEM_2},     {94, VK_OEM_102},
};

// Linear search of the half-open range from begin to end; the first match wins, and 0 means the
// key is not in the table.
Word fromTable(const KeyMap* begin, const KeyMap* end, int key) {
  for (const KeyMap* m = begin; m != end; ++m)
    if (m->Qt == key) return m->Vk;
  return 0;
}
}  // namespace

// The order of the tests matters: the keypad comes before the digits and specialKeys, which would
// otherwise claim its keys. The result is 0 when no step recognises the key.
Word VirtualKeyOf(const QKeyEvent* Event) {
  int key = Event->key();
  // With NumLock off the keypad sends keys such as Key_Home, still with KeypadModifier; they match
  // nothing in this block and go on to specialKeys.
  if (Event->modifiers() & Qt::KeypadModifier) {
    // Keypad 7 arrives as Key_7, so the sum is VK_NUMPAD0 + 7, which is VK_NUMPAD7.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return Word(VK_NUMPAD0 + (key - Qt::Key_0));
    if (Word vk = fromTable(std::begin(keypadKeys), std::end(keypadKeys), key)) return vk;
  }
  // Qt's codes for letters are the capital ASCII letters whatever the Shift state, and virtual key
  // codes use the same values, so no table is needed.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return Word(key);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return Word(key);
  // F1 to F24 are consecutive codes on both sides: one range, not 24 cases.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return Word(VK_F1 + (key - Qt::Key_F1));
  // This runs before the scan code lookup, so a key listed in specialKeys gets its code from there
  // even on X11.
  if (Word vk = fromTable(std::begin(specialKeys), std::end(specialKeys), key)) return vk;
  // Any other character key: its place on the keyboard decides.
  if (QGuiApplication::platformName() == QLatin1String("xcb"))
    for (const auto& [code, vk] : x11Keys)
      if (int(Event->nativeScanCode()) == code) return vk;
  // For a Cyrillic letter key() holds its Unicode value. It is raised to upper case because the
  // table has capitals only: 'ц' becomes 'Ц', which gives 'W'.
  char16_t upper = char16_t(QChar(char16_t(key)).toUpper().unicode());
  for (const auto& [ch, vk] : cyrillicKeys)
    if (ch == upper) return vk;
  return 0;
}

// Each flag is tested by itself, so the result can hold any combination, such as ssShift with
// ssLeft. Modifiers without a line here, KeypadModifier among them, are dropped.
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s;
  if (Modifiers & Qt::ShiftModifier) s.Include(ssShift);
  if (Modifiers & Qt::ControlModifier) s.Include(ssCtrl);
  if (Modifiers & Qt::AltModifier) s.Include(ssAlt);
  if (Modifiers & Qt::MetaModifier) s.Include(ssMeta);
  if (Buttons & Qt::LeftButton) s.Include(ssLeft);
  if (Buttons & Qt::RightButton) s.Include(ssRight);
  if (Buttons & Qt::MiddleButton) s.Include(ssMiddle);
  if (Buttons & Qt::XButton1) s.Include(ssExtra1);
  if (Buttons & Qt::XButton2) s.Include(ssExtra2);
  return s;
}

std::string TypedText(const QKeyEvent* Event, Word VirtualKey) {
  Qt::KeyboardModifiers m = Event->modifiers();
  // Ctrl together with Alt does not count as Ctrl, because Windows reports AltGr that way and
  // AltGr types ordinary characters; such a press goes on to the event's text.
  bool ctrl = (m & Qt::ControlModifier) && !(m & Qt::AltModifier);
  // Ctrl+A to Ctrl+Z become the characters 1 to 26: for Ctrl+C, 'C' - 'A' + 1 is 3. The test uses
  // the virtual key and not the text, so the letter typed by the layout does not matter.
  if (ctrl && VirtualKey >= 'A' && VirtualKey <= 'Z') return std::string(1, char(VirtualKey - 'A' + 1));
  // These keys give a fixed character whatever modifiers are held, so Shift+Tab, which has VK_TAB
  // too, also yields a tab.
  switch (VirtualKey) {
    case VK_RETURN: return "\r";
    case VK_TAB: return "\t";
    case VK_BACK: return "\b";
    case VK_ESCAPE: return "\x1B";
    default: break;
  }
  QString text = Event->text();
  // Only the first UTF-16 unit is tested. Control characters below 32 and 127, the DEL character,
  // count as typing nothing.
  if (text.isEmpty() || text.at(0).unicode() < 32 || text.at(0).unicode() == 127) return {};
  return FromQString(text);
}
