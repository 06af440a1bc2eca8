/*
 * Draws the prepared pages of a report into SVG or PNG files, one file per page. Both formats
 * share exportPages, which takes the page writer as a function pointer and handles names and
 * failures, and drawOn, which puts a canvas over the painter and lets frDrawPage do the drawing.
 * The function that opens an SVG device is reached through RuntimeApi.
 */
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/gui/canvas.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_devices.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "platform/rtl/runtime_library.h"

namespace {

void drawOn(QPainter& painter, const TfrPreparedPage& page) {
  TPainterDevice device(painter, page.pgWidth, page.pgHeight);
  TCanvas canvas;
  canvas.SetDevice(&device);
  frDrawPage(page, canvas);
  canvas.SetDevice(nullptr);
}

VELKO_RUNTIME_API(TQtSvgApi, VELKO_QT_SVG_FUNCTIONS)
const TQtSvgApi& svgWriting() { return RuntimeApi<TQtSvgApi, EReportError>(QtDevicesModulePath()); }

bool writeSvg(const TfrPreparedPage& page, const std::string& fileName) {
  const QString name = QString::fromStdString(fileName);
  // Declared before the painter, so that on an early exit the painter is destroyed before the
  // device it paints on.
  std::unique_ptr<QPaintDevice> svg(svgWriting().VelkoOpenSvgWriter(&name, page.pgWidth, page.pgHeight));
  QPainter painter;
  if (!painter.begin(svg.get())) return false;
  drawOn(painter, page);
  return painter.end() && std::ifstream(fileName).good();
}

bool writePng(const TfrPreparedPage& page, const std::string& fileName) {
  QImage image(page.pgWidth, page.pgHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved.
    QPainter painter(&image);
    drawOn(painter, page);
  }
  return image.save(QString::fromStdString(fileName), "PNG");
}

// Every page is written to a temporary file first; only when all are written
// are they renamed over their targets.
void exportPages(const TfrEMFPages& pages, const std::string& fileName,
                 bool (*write)(const TfrPreparedPage&, const std::string&)) {
  std::vector<std::string> targets, temporaries;
  // May meet files that were never created or are already renamed; the failure of std::remove is
  // ignored for those.
  auto removeTemporaries = [&] {
    for (const std::string& t : temporaries) std::remove(t.c_str());
  };
  // A report without pages still gives one file, drawn from a blank page of 794 by 1123.
  for (int i = 0; i < std::max(1, pages.Count()); ++i) {
    targets.push_back(frPageFileName(fileName, i));
    temporaries.push_back(targets.back() + ".tmp~");
    TfrPreparedPage blank{794, 1123, {}};
    if (!write(pages.Count() ? pages.Pages[std::size_t(i)] : blank, temporaries.back())) {
      removeTemporaries();
      throw EReportError("Cannot write file \"" + targets.back() + "\"");
    }
  }
  for (std::size_t i = 0; i < targets.size(); ++i)
    if (std::rename(temporaries[i].c_str(), targets[i].c_str()) != 0) {
      removeTemporaries();
      throw EReportError("Cannot write file \"" + targets[i] + "\"");
    }
}

}  // namespace

void frSVGExport(const TfrEMFPages& Pages, const std::string& AFileName) { exportPages(Pages, AFileName, writeSvg); }

void frPNGExport(const TfrEMFPages& Pages, const std::string& AFileName) { exportPages(Pages, AFileName, writePng); }

// Reached by the forwarders in platform/report/lazy through their function table; neither pointer
// may be null.
void VelkoReportSvgExport(const TfrEMFPages* Pages, const std::string* AFileName) { frSVGExport(*Pages, *AFileName); }

void VelkoReportPngExport(const TfrEMFPages* Pages, const std::string* AFileName) { frPNGExport(*Pages, *AFileName); }
