// Paint devices whose Qt libraries (print support, SVG) most programs never
// need: they live in a module of their own, libvelko_qt_devices.so beside the
// program, opened the first time a program prints or writes an SVG file, so
// that every other start goes without loading those libraries.
#pragma once

#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QString>
#include <QStringList>

#define VELKO_QT_DEVICES_EXPORT extern "C" __attribute__((visibility("default")))

// The system's default print queue (empty when none) and every queue's name.
VELKO_QT_DEVICES_EXPORT void VelkoListPrinters(QString* Preferred, QStringList* Names);
// A high-resolution printer on the named queue, or, with Queue nullptr, a PDF
// writer into PdfFile. Deleted through its base class.
VELKO_QT_DEVICES_EXPORT QPagedPaintDevice* VelkoOpenPrinter(const QString* Queue, const QString* DocName, int Copies,
                                                            const QString* PdfFile);
// Cancels a printer's job (the device must come from VelkoOpenPrinter).
VELKO_QT_DEVICES_EXPORT void VelkoAbortPrinter(QPagedPaintDevice* Printer);
// An SVG writer of that size in pixels at 96 dots per inch. Deleted through
// its base class, which completes the file.
VELKO_QT_DEVICES_EXPORT QPaintDevice* VelkoOpenSvgWriter(const QString* FileName, int Width, int Height);

#define VELKO_QT_PRINT_FUNCTIONS(X) X(VelkoListPrinters) X(VelkoOpenPrinter) X(VelkoAbortPrinter)
#define VELKO_QT_SVG_FUNCTIONS(X) X(VelkoOpenSvgWriter)

// The module's file: beside the running program.
const char* QtDevicesModulePath();
