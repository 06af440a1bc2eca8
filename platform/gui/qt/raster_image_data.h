// The pixels behind a raster image, and the surface its canvas draws on.
#pragma once

#include <QImage>
#include <memory>

#include "platform/gui/qt/canvas_device.h"

struct TRasterImageData {
  // Always premultiplied ARGB, the format the raster operations work on.
  QImage Image;
  std::unique_ptr<TImageDevice> Device;
  // Without pixels (a side of 0) the image still keeps the size asked for, so
  // setting the width and then the height makes an image of both.
  int EmptyWidth = 0, EmptyHeight = 0;

  // Finishes any painting in progress, so the pixels may be read or replaced.
  void EndPaint() {
    if (Device) Device->End();
  }
};

// Image formats the library keeps pixels in.
constexpr QImage::Format RasterFormat = QImage::Format_ARGB32_Premultiplied;
