#include "platform/gui/image_resources.h"

#include <map>
#include <mutex>

#include "platform/gui/graphic.h"
#include "platform/gui/qt/raster_image_data.h"

namespace {
struct ResourceTable {
  std::mutex lock;
  std::map<std::string, std::string> bytesByName;
};
ResourceTable& table() {
  static auto* t = new ResourceTable;
  return *t;
}
std::string keyOf(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return key;
}
}  // namespace

void RegisterImageResource(const std::string& Name, std::string_view Bytes) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  t.bytesByName[keyOf(Name)] = std::string(Bytes);
}

bool ImageResourceExists(const std::string& Name) {
  ResourceTable& t = table();
  std::lock_guard g(t.lock);
  return t.bytesByName.count(keyOf(Name)) != 0;
}

bool LoadImageResource(TRasterImage* Image, const std::string& Name) {
  std::string bytes;
  {
    ResourceTable& t = table();
    std::lock_guard g(t.lock);
    auto it = t.bytesByName.find(keyOf(Name));
    if (it == t.bytesByName.end()) return false;
    bytes = it->second;
  }
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())) || !Image) return false;
  TRasterImageData& data = Image->Data();
  data.EndPaint();
  data.Image = img.convertToFormat(RasterFormat);
  Image->ImageChanged();
  return true;
}
