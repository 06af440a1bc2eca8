// A canvas over a paged Qt device (a PDF writer or a printer): each page gets
// its own paper size, and drawing is scaled from 96 pixels per inch to the
// device's resolution.
#pragma once

#include <QPagedPaintDevice>
#include <QPainter>
#include <memory>
#include <optional>

#include "platform/gui/canvas.h"
#include "platform/gui/qt/canvas_device.h"

class TPagedCanvas {
 public:
  explicit TPagedCanvas(QPagedPaintDevice& Device) : device_(Device) {}
  ~TPagedCanvas() { End(); }
  // Starts the first or the next page; raises EInvalidGraphicOperation when
  // the device cannot be painted (a file that cannot be written).
  TCanvas* NewPage(int Width, int Height);
  // Ends painting; the device's output is complete.
  void End();

 private:
  QPagedPaintDevice& device_;
  std::optional<QPainter> painter_;
  std::unique_ptr<TPainterDevice> surface_;
  TCanvas canvas_;
};
