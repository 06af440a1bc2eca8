/*
 * Builds, once, the list of named integer constants that scripts can use. Most names are literals,
 * but the numbered and lettered key names are composed at run time and need storage of their own.
 * The build therefore has two phases: entries are first appended with a null name while their
 * texts collect in a separate vector, then the null names are filled in the same order.
 * ClassesConsts keeps the finished list for the rest of the program.
 */
#include "bindings/classlib/classes_consts.h"

#include <string>

namespace {

// Names made from a prefix and a running number or letter keep their own storage.
void addNumbered(std::vector<TIntegerConst>& List, std::vector<std::string>& Names, const std::string& Prefix,
                 int First, int Last, int FirstValue, bool Letters = false) {
  // Both ends are included, and the value runs along with the index: First 1, Last 24 and
  // FirstValue 112 give 112 for 1 and 135 for 24.
  for (int i = First; i <= Last; ++i) {
    // With Letters the index is a character code: 65 becomes "A", where to_string would make it
    // "65".
    Names.push_back(Prefix + (Letters ? std::string(1, static_cast<char>(i)) : std::to_string(i)));
    // The name stays null for now. A later push_back may move the strings, and a short text can be
    // stored inside the string object itself, so a pointer taken here could dangle.
    List.push_back({nullptr, FirstValue + i - First});
  }
}

// Meant to run once. A second run would append to the same static names, and the growth could move
// the texts that the first list points to.
std::vector<TIntegerConst> build() {
  // Static because the returned entries point into these strings, which have to outlive this call.
  static std::vector<std::string> names;
  // Values are not unique: MB_ICONHAND, MB_ICONERROR and MB_ICONSTOP are all 16, and VK_KANA and
  // VK_HANGUL are both 21. A value therefore cannot be turned back into one name.
  std::vector<TIntegerConst> v = {{"MB_OK", 0},
                                  {"MB_OKCANCEL", 1},
                                  {"MB_ABORTRETRYIGNORE", 2},
                                  {"MB_YESNOCANCEL", 3},
                                  {"MB_YESNO", 4},
                                  {"MB_RETRYCANCEL", 5},
                                  {"MB_ICONHAND", 16},
                                  {"MB_ICONQUESTION", 32},
                                  {"MB_ICONEXCLAMATION", 48},
                                  {"MB_ICONWARNING", 48},
                                  {"MB_ICONERROR", 16},
                                  {"MB_ICONINFORMATION", 64},
                                  {"MB_ICONSTOP", 16},
                                  {"IDOK", 1},
                                  {"IDCANCEL", 2},
                                  {"IDABORT", 3},
                                  {"IDRETRY", 4},
                                  {"IDIGNORE", 5},
                                  {"IDYES", 6},
                                  {"IDNO", 7},
                                  {"IDCLOSE", 8},
                                  {"IDHELP", 9},
                                  {"VK_LBUTTON", 1},
                                  {"VK_RBUTTON", 2},
                                  {"VK_CANCEL", 3},
                                  {"VK_MBUTTON", 4},
                                  {"VK_XBUTTON1", 5},
                                  {"VK_XBUTTON2", 6},
                                  {"VK_BACK", 8},
                                  {"VK_TAB", 9},
                                  {"VK_CLEAR", 12},
                                  {"VK_RETURN", 13},
                                  {"VK_SHIFT", 16},
                                  {"VK_CONTROL", 17},
                                  {"VK_MENU", 18},
                                  {"VK_PAUSE", 19},
                                  {"VK_CAPITAL", 20},
                                  {"VK_KANA", 21},
                                  {"VK_HANGUL", 21},
                                  {"VK_JUNJA", 23},
                                  {"VK_FINAL", 24},
                                  {"VK_HANJA", 25},
                                  {"VK_KANJI", 25},
                                  {"VK_CONVERT", 28},
                                  {"VK_NONCONVERT", 29},
                                  {"VK_ACCEPT", 30},
                                  {"VK_MODECHANGE", 31},
                                  {"VK_ESCAPE", 27},
                                  {"VK_SPACE", 32},
                                  {"VK_PRIOR", 33},
                                  {"VK_NEXT", 34},
                                  {"VK_END", 35},
                                  {"VK_HOME", 36},
                                  {"VK_LEFT", 37},
                                  {"VK_UP", 38},
                                  {"VK_RIGHT", 39},
                                  {"VK_DOWN", 40},
                                  {"VK_SELECT", 41},
                                  {"VK_PRINT", 42},
                                  {"VK_EXECUTE", 43},
                                  {"VK_SNAPSHOT", 44},
                                  {"VK_INSERT", 45},
                                  {"VK_DELETE", 46},
                                  {"VK_HELP", 47},
                                  {"VK_LWIN", 91},
                                  {"VK_RWIN", 92},
                                  {"VK_APPS", 93},
                                  {"VK_SLEEP", 95}};
  // Gives VK_NUMPAD0 to VK_NUMPAD9 the values 96 to 105, directly before VK_MULTIPLY at 106.
  addNumbered(v, names, "VK_NUMPAD", 0, 9, 96);
  v.insert(v.end(), {{"VK_MULTIPLY", 106},
                     {"VK_ADD", 107},
                     {"VK_SEPARATOR", 108},
                     {"VK_SUBTRACT", 109},
                     {"VK_DECIMAL", 110},
                     {"VK_DIVIDE", 111}});
  // VK_F1 is 112 and VK_F24 is 135.
  addNumbered(v, names, "VK_F", 1, 24, 112);
  v.insert(v.end(), {{"VK_NUMLOCK", 144},
                     {"VK_SCROLL", 145},
                     {"VK_LSHIFT", 160},
                     {"VK_RSHIFT", 161},
                     {"VK_LCONTROL", 162},
                     {"VK_RCONTROL", 163},
                     {"VK_LMENU", 164},
                     {"VK_RMENU", 165},
                     {"VK_BROWSER_BACK", 166},
                     {"VK_BROWSER_FORWARD", 167},
                     {"VK_BROWSER_REFRESH", 168},
                     {"VK_BROWSER_STOP", 169},
                     {"VK_BROWSER_SEARCH", 170},
                     {"VK_BROWSER_FAVORITES", 171},
                     {"VK_BROWSER_HOME", 172},
                     {"VK_VOLUME_MUTE", 173},
                     {"VK_VOLUME_DOWN", 174},
                     {"VK_VOLUME_UP", 175},
                     {"VK_MEDIA_NEXT_TRACK", 176},
                     {"VK_MEDIA_PREV_TRACK", 177},
                     {"VK_MEDIA_STOP", 178},
                     {"VK_MEDIA_PLAY_PAUSE", 179},
                     {"VK_LAUNCH_MAIL", 180},
                     {"VK_LAUNCH_MEDIA_SELECT", 181},
                     {"VK_LAUNCH_APP1", 182},
                     {"VK_LAUNCH_APP2", 183},
                     {"VK_OEM_1", 186},
                     {"VK_OEM_PLUS", 187},
                     {"VK_OEM_COMMA", 188},
                     {"VK_OEM_MINUS", 189},
                     {"VK_OEM_PERIOD", 190},
                     {"VK_OEM_2", 191},
                     {"VK_OEM_3", 192},
                     {"VK_OEM_4", 219},
                     {"VK_OEM_5", 220},
                     {"VK_OEM_6", 221},
                     {"VK_OEM_7", 222},
                     {"VK_OEM_8", 223},
                     {"VK_OEM_102", 226},
                     {"VK_PROCESSKEY", 231},
                     {"VK_ATTN", 246},
                     {"VK_CRSEL", 247},
                     {"VK_EXSEL", 248},
                     {"VK_EREOF", 249},
                     {"VK_PLAY", 250},
                     {"VK_ZOOM", 251},
                     {"VK_NONAME", 252},
                     {"VK_PA1", 253},
                     {"VK_OEM_CLEAR", 254}});
  // The letter keys have the codes of the capital letters, so 'A' serves both as first index and
  // first value: VK_A is 65, VK_Z is 90.
  addNumbered(v, names, "VK_", 'A', 'Z', 'A', true);
  v.insert(v.end(), {{"OS_FAT", 0}, {"OS_UNIX", 3}});
  // The numbered names were stored in order; hand their texts to the entries.
  std::size_t next = 0;
  // A null name marks a composed entry, and the nth such entry takes the nth text: VK_NUMPAD0
  // takes names[0], VK_F1 names[10] and VK_A names[34]. Literal entries are skipped, so they may
  // stand between the runs, but the runs must keep their order and names must not grow after this
  // loop.
  for (TIntegerConst& c : v)
    if (!c.Name) c.Name = names[next++].c_str();
  return v;
}

}  // namespace

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// it or a span over it.
const std::vector<TIntegerConst>& ClassesConsts() {
  // Built on the first call; the language guarantees that simultaneous first calls still run build
  // only once.
  static const std::vector<TIntegerConst> list = build();
  return list;
}
