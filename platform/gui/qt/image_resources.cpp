// Image resources decoded into raster images.
#include <QImage>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/gui/graphic.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {

// The quoted strings of XPM text, in order, or nothing when the text is no XPM
// or holds escapes or comments inside its strings. Qt's array reader takes
// them straight; read from bytes, Qt reads XPM a line at a time through a
// device, and given no format it first loads every image plugin to ask whether
// it knows the bytes. The programs' own pictures are XPM text, a few hundred
// of them while the IDE starts.
std::vector<std::string> xpmStrings(std::string_view Text) {
  constexpr std::string_view mark = "/* XPM */";
  if (Text.substr(0, mark.size()) != mark) return {};
  std::vector<std::string> strings;
  std::size_t at = mark.size();
  while (at < Text.size()) {
    const char c = Text[at];
    if (c == '/' && at + 1 < Text.size() && Text[at + 1] == '*') {
      const std::size_t end = Text.find("*/", at + 2);
      if (end == std::string_view::npos) return {};
      at = end + 2;
    } else if (c == '"') {
      const std::size_t end = Text.find('"', at + 1);
      if (end == std::string_view::npos) return {};
      std::string_view body = Text.substr(at + 1, end - at - 1);
      if (body.find('\\') != std::string_view::npos) return {};
      strings.emplace_back(body);
      at = end + 1;
    } else {
      ++at;
    }
  }
  // Qt's array reader trusts the counts of the first string: the rows they
  // promise must be there.
  int width = 0, height = 0, colors = 0, perPixel = 0;
  if (strings.empty() || std::sscanf(strings[0].c_str(), "%d %d %d %d", &width, &height, &colors, &perPixel) != 4 ||
      width <= 0 || height <= 0 || colors <= 0 || perPixel <= 0 || perPixel > 15 ||
      strings.size() - 1 < std::size_t(colors) + std::size_t(height))
    return {};
  return strings;
}

// The format the first bytes of an image file name, for the formats Qt reads
// without a plugin; empty for others, which Qt then finds out itself.
const char* formatOf(std::string_view Bytes) {
  if (Bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "png";
  if (Bytes.substr(0, 2) == "BM") return "bmp";
  if (Bytes.substr(0, 9) == "/* XPM */") return "xpm";
  return nullptr;
}

QImage decode(const std::string& Bytes) {
  if (const std::vector<std::string> strings = xpmStrings(Bytes); !strings.empty()) {
    std::vector<const char*> lines;
    lines.reserve(strings.size());
    for (const std::string& line : strings) lines.push_back(line.c_str());
    QImage img(lines.data());
    if (!img.isNull()) return img;
  }
  QImage img;
  img.loadFromData(reinterpret_cast<const uchar*>(Bytes.data()), int(Bytes.size()), formatOf(Bytes));
  return img;
}

}  // namespace

bool LoadImageResource(TRasterImage* Image, const std::string& Name) {
  std::string bytes;
  if (!FindImageResource(Name, bytes)) return false;
  QImage img = decode(bytes);
  if (img.isNull() || !Image) return false;
  TRasterImageData& data = Image->Data();
  data.EndPaint();
  data.Image = img.convertToFormat(RasterFormat);
  Image->ImageChanged();
  return true;
}
