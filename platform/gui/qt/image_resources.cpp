// Image resources decoded into raster images.
#include <QImage>

#include "platform/gui/graphic.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/qt/raster_image_data.h"

bool LoadImageResource(TRasterImage* Image, const std::string& Name) {
  std::string bytes;
  if (!FindImageResource(Name, bytes)) return false;
  QImage img;
  if (!img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), int(bytes.size())) || !Image) return false;
  TRasterImageData& data = Image->Data();
  data.EndPaint();
  data.Image = img.convertToFormat(RasterFormat);
  Image->ImageChanged();
  return true;
}
