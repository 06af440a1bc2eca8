/*
 * Draws palette pictures as text and registers them as XPM image resources. RegisterPaletteIcons
 * walks the palette's classes, numbers their pages and registers for each class a function that
 * joins PaletteIconLetters, the page's colour and PaletteIconXpm. The drawing helpers share a grid
 * of iconSize rows in which each character is a colour key, and xpmText turns that grid into the
 * final text. AddPaletteDefaultPictures makes sure of the registration before it loads the two
 * general pictures by name.
 */
#include "studio/designer/palette_icons.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "studio/designer/palette_registrations.h"

namespace {
constexpr int iconSize = 24;
constexpr char selectionPicture[] = "palette_selection";
constexpr char defaultPicture[] = "palette_default";

// Letters and digits of three by five dots, one row a number of three bits
// (the leftmost dot the highest bit).
const std::map<char, std::array<unsigned char, 5>>& dotFont() {
  static const std::map<char, std::array<unsigned char, 5>> font = {
      {'A', {2, 5, 7, 5, 5}}, {'B', {6, 5, 6, 5, 6}}, {'C', {3, 4, 4, 4, 3}}, {'D', {6, 5, 5, 5, 6}},
      {'E', {7, 4, 6, 4, 7}}, {'F', {7, 4, 6, 4, 4}}, {'G', {3, 4, 5, 5, 3}}, {'H', {5, 5, 7, 5, 5}},
      {'I', {7, 2, 2, 2, 7}}, {'J', {1, 1, 1, 5, 2}}, {'K', {5, 5, 6, 5, 5}}, {'L', {4, 4, 4, 4, 7}},
      {'M', {5, 7, 7, 5, 5}}, {'N', {6, 5, 5, 5, 5}}, {'O', {2, 5, 5, 5, 2}}, {'P', {6, 5, 6, 4, 4}},
      {'Q', {2, 5, 5, 6, 3}}, {'R', {6, 5, 6, 5, 5}}, {'S', {3, 4, 2, 1, 6}}, {'T', {7, 2, 2, 2, 2}},
      {'U', {5, 5, 5, 5, 7}}, {'V', {5, 5, 5, 5, 2}}, {'W', {5, 5, 7, 7, 5}}, {'X', {5, 5, 2, 5, 5}},
      {'Y', {5, 5, 2, 2, 2}}, {'Z', {7, 1, 2, 4, 7}}, {'0', {7, 5, 5, 5, 7}}, {'1', {2, 6, 2, 2, 7}},
      {'2', {6, 1, 2, 4, 7}}, {'3', {6, 1, 2, 1, 6}}, {'4', {5, 5, 7, 1, 1}}, {'5', {7, 4, 6, 1, 6}},
      {'6', {3, 4, 7, 5, 7}}, {'7', {7, 1, 2, 2, 2}}, {'8', {7, 5, 7, 5, 7}}, {'9', {7, 5, 7, 1, 6}},
  };
  return font;
}

// One colour a page: the tiles of one page look alike, the pages differ.
unsigned pageColor(int PageIndex) {
  static const unsigned colors[] = {0x4A7EBB, 0x3C9A5F, 0xC0504D, 0x8064A2, 0x4BACC6, 0xF79646, 0x9B7B3C, 0x2C6E8A,
                                    0xB24A8A, 0x5A7D2A, 0xA23B2A, 0x6B4226, 0x3F5F9F, 0x2E8B57, 0x7A5C9E, 0x707070};
  // The remainder wraps around the sixteen colours, so page 16 would look like page 0. The index
  // must not be negative.
  return colors[PageIndex % (sizeof(colors) / sizeof(colors[0]))];
}

std::string xpmText(const std::vector<std::string>& Rows, const std::vector<std::pair<char, std::string>>& Colors) {
  std::string text = "/* XPM */\nstatic char* icon[] = {\n";
  // The XPM header gives width, height, number of colours and characters per pixel, "24 24 4 1"
  // for a class tile. Rows therefore has to hold 24 strings of 24 characters, each character a key
  // in Colors.
  text += "\"" + std::to_string(iconSize) + " " + std::to_string(iconSize) + " " + std::to_string(Colors.size()) +
          " 1\",\n";
  for (const auto& [key, color] : Colors) text += std::string("\"") + key + " c " + color + "\",\n";
  for (std::size_t i = 0; i < Rows.size(); ++i) text += "\"" + Rows[i] + (i + 1 < Rows.size() ? "\",\n" : "\"};\n");
  return text;
}

std::string hexColor(unsigned Color) {
  // Exactly a "#", six digits and the terminating zero; the mask keeps a larger value from needing
  // more digits.
  char text[8];
  std::snprintf(text, sizeof text, "#%06X", Color & 0xFFFFFFu);
  return text;
}

// A rounded tile with a dark edge over a transparent ground.
std::vector<std::string> tile() {
  std::vector<std::string> rows(iconSize, std::string(iconSize, '.'));
  for (int y = 0; y < iconSize; ++y)
    for (int x = 0; x < iconSize; ++x) {
      const bool edge = x == 1 || y == 1 || x == iconSize - 2 || y == iconSize - 2;
      const bool outside = x == 0 || y == 0 || x == iconSize - 1 || y == iconSize - 1;
      // Tested before the edge, since a point such as (1, 0) meets both conditions and has to stay
      // transparent.
      if (outside) rows[y][x] = ' ';
      else if (edge) rows[y][x] = '#';
    }
  // Clearing the four corners of the edge is what makes the tile look rounded.
  for (int x : {1, iconSize - 2})
    for (int y : {1, iconSize - 2}) rows[y][x] = ' ';
  return rows;
}

// Writes Letters centred on the tile, each dot two by two pixels.
void drawLetters(std::vector<std::string>& Rows, const std::string& Letters) {
  constexpr int dot = 2, glyphWidth = 3 * dot, gap = dot;
  const int count = int(Letters.size());
  const int width = count * glyphWidth + (count - 1) * gap;
  // Three letters take 3 * 6 + 2 * 2 = 22 pixels and start at column 1; two take 14 and start at
  // 5. A fourth would make 30 and a start of -3, outside the row, so Letters may hold three at
  // most. No letters at all skip the loop.
  const int left = (iconSize - width) / 2, top = (iconSize - 5 * dot) / 2;
  for (int i = 0; i < count; ++i) {
    auto glyph = dotFont().find(Letters[i]);
    // The font has only capitals and digits; any other character leaves its place blank.
    if (glyph == dotFont().end()) continue;
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 3; ++column)
        if (glyph->second[row] & (4 >> column))
          for (int dy = 0; dy < dot; ++dy)
            for (int dx = 0; dx < dot; ++dx)
              Rows[top + row * dot + dy][left + i * (glyphWidth + gap) + column * dot + dx] = 'x';
  }
}

// The mouse pointer that stands for "select, do not insert".
std::string arrowXpm() {
  std::vector<std::string> rows(iconSize, std::string(iconSize, ' '));
  // The head is a triangle that grows by a pixel a row up to ten, with its left, slanted and
  // bottom sides in black and white between them.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x <= y && x < 10; ++x) rows[4 + y][7 + x] = (x == 0 || x == y || y == 13) ? 'x' : '.';
  // The tail moves right by one pixel every two rows, from columns 12 to 14 in row 15 to columns
  // 14 to 16 in row 19. It is drawn after the head because it overwrites the head's lowest rows.
  for (int y = 0; y < 5; ++y) {
    rows[15 + y][12 + y / 2] = 'x';
    rows[15 + y][14 + y / 2] = 'x';
    rows[15 + y][13 + y / 2] = '.';
  }
  return xpmText(rows, {{' ', "None"}, {'.', "#FFFFFF"}, {'x', "#000000"}});
}

void loadInto(TCustomImageList* Images, const std::string& Name) {
  TBitmap bitmap;
  if (LoadImageResource(&bitmap, Name)) Images->Add(&bitmap, nullptr);
}
}  // namespace

std::string PaletteIconLetters(const std::string& ClassName) {
  // Drops the leading type letter, but keeps a name of one character whole.
  const std::string name = ClassName.size() > 1 ? ClassName.substr(1) : ClassName;
  std::string capitals;
  for (char c : name)
    if (std::isupper(static_cast<unsigned char>(c)) && capitals.size() < 3) capitals += c;
  // "TDBLookupListBox" stops at "DBL". "TxDbf" has only the D after its first letter, so the code
  // below takes "XDB" instead.
  if (capitals.size() >= 2) return capitals;
  std::string first;
  for (char c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) && first.size() < 3)
      first += char(std::toupper(static_cast<unsigned char>(c)));
  return first;
}

std::string PaletteIconXpm(const std::string& Letters, unsigned Color) {
  std::vector<std::string> rows = tile();
  drawLetters(rows, Letters);
  return xpmText(rows, {{' ', "None"}, {'.', hexColor(Color)}, {'#', "#202020"}, {'x', "#FFFFFF"}});
}

void RegisterPaletteIcons() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    std::map<std::string, int> pageIndexes;
    RegisterPaletteComponents([&](const std::string& Page, TClass AClass) {
      // A known page keeps its number, because emplace doesn't replace an entry; a new one gets
      // the number of pages seen before it, starting at 0.
      const int page = pageIndexes.emplace(Page, int(pageIndexes.size())).first->second;
      const std::string name = AClass->name;
      // The name and the page number are captured by value, since the function can run after these
      // locals are gone.
      RegisterImageResource(name, [name, page] { return PaletteIconXpm(PaletteIconLetters(name), pageColor(page)); });
    });
    RegisterImageResource(selectionPicture, arrowXpm());
    RegisterImageResource(defaultPicture, PaletteIconXpm("", 0xC0C0C0));
  });
}

void AddPaletteDefaultPictures(TCustomImageList* Images) {
  RegisterPaletteIcons();
  // Only an empty list is given the icon size, and only there do the two pictures get the indexes
  // 0 and 1.
  if (Images->Count() == 0) Images->SetSize(iconSize, iconSize);
  loadInto(Images, selectionPicture);
  loadInto(Images, defaultPicture);
}
