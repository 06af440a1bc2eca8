/*
 * Turns canvas drawing into pages: one painter lasts from the first NewPage to End, while each
 * page gets a new surface over it. The canvas lets go of the old surface before that is destroyed,
 * and the surface goes before the page turns because its destructor still draws with the painter.
 */
#include "platform/gui/qt/paged_canvas.h"

#include <QPageSize>

#include "platform/gui/graphic.h"

TCanvas* TPagedCanvas::NewPage(int Width, int Height) {
  canvas_.SetDevice(nullptr);
  surface_.reset();
  device_.setPageMargins(QMarginsF(0, 0, 0, 0));
  // Pixels at 96 per inch become points at 72: a width of 960 gives 720 points.
  device_.setPageSize(QPageSize(QSizeF(Width * 72.0 / 96, Height * 72.0 / 96), QPageSize::Point));
  if (!painter_) {
    painter_.emplace();
    if (!painter_->begin(&device_)) {
      painter_.reset();
      throw EInvalidGraphicOperation("Cannot start painting the pages");
    }
  } else {
    device_.newPage();
  }
  // Starting from the identity keeps the scale from multiplying page by page.
  painter_->resetTransform();
  const double scale = device_.logicalDpiX() / 96.0;
  painter_->scale(scale, scale);
  surface_ = std::make_unique<TPainterDevice>(*painter_, Width, Height);
  canvas_.SetDevice(surface_.get());
  return &canvas_;
}

void TPagedCanvas::End() {
  canvas_.SetDevice(nullptr);
  surface_.reset();
  if (painter_) painter_->end();
  painter_.reset();
}
