// The module of paint devices opened at first use (see qt_devices.h).
#include <QPrinter>
#include <QPrinterInfo>
#include <QSvgGenerator>

#include "platform/gui/qt/qt_devices.h"

void VelkoListPrinters(QString* Preferred, QStringList* Names) {
  *Preferred = QPrinterInfo::defaultPrinterName();
  *Names = QPrinterInfo::availablePrinterNames();
}

QPagedPaintDevice* VelkoOpenPrinter(const QString* Queue, const QString* DocName, int Copies, const QString* PdfFile) {
  // Without a queue name the printer information is null and the choice of printer is left to Qt.
  const QPrinterInfo info = Queue ? QPrinterInfo::printerInfo(*Queue) : QPrinterInfo();
  auto* printer = new QPrinter(info, QPrinter::HighResolution);
  printer->setDocName(*DocName);
  printer->setCopyCount(Copies);
  if (PdfFile) {
    // Set explicitly, so that a file name without a pdf suffix still gives PDF output.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(*PdfFile);
  }
  // The caller owns the printer.
  return printer;
}

// The cast is unchecked: Printer must come from VelkoOpenPrinter, not be another kind of paged
// device.
void VelkoAbortPrinter(QPagedPaintDevice* Printer) { static_cast<QPrinter*>(Printer)->abort(); }

QPaintDevice* VelkoOpenSvgWriter(const QString* FileName, int Width, int Height) {
  auto* svg = new QSvgGenerator;
  svg->setFileName(*FileName);
  svg->setSize(QSize(Width, Height));
  // The view box equals the size, so one drawing unit is one pixel.
  svg->setViewBox(QRect(0, 0, Width, Height));
  svg->setResolution(96);
  return svg;
}
