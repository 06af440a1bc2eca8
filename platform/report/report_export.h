// Exports of prepared pages to files: plain text laid out on a character grid,
// CSV (one row per line of views) and HTML (one table per page). Files are
// written to a temporary file renamed over the target, so a failed export
// leaves what was there.
#pragma once

#include <string>

#include "platform/report/report.h"

std::string frTextExport(const TfrEMFPages& Pages);
std::string frCSVExport(const TfrEMFPages& Pages, char Delimiter = ';');
std::string frHTMExport(const TfrEMFPages& Pages);

// Draws the pages into a PDF file, one page each at its own size.
void frPDFExport(const TfrEMFPages& Pages, const std::string& AFileName, const std::string& Title = "");

// Draws each page into an image file of its own: the first page into
// AFileName, every later page N into frPageFileName(AFileName, N - 1). SVG
// keeps the drawing as vectors; PNG has 96 pixels per inch. All pages are
// written before any target is replaced.
void frSVGExport(const TfrEMFPages& Pages, const std::string& AFileName);
void frPNGExport(const TfrEMFPages& Pages, const std::string& AFileName);
// The two image exports as the Qt module hands them to programs that open it
// when first needed.
extern "C" VELKO_SHARED void VelkoReportSvgExport(const TfrEMFPages* Pages, const std::string* AFileName);
extern "C" VELKO_SHARED void VelkoReportPngExport(const TfrEMFPages* Pages, const std::string* AFileName);
// "report.png" for page 0, "report-2.png" for page 1, and so on.
VELKO_SHARED std::string frPageFileName(const std::string& AFileName, int PageIndex);

// The pages as PostScript: the PDF export converted by pdftops
// (poppler-utils), which raises EReportError when it is missing.
void frPSExport(const TfrEMFPages& Pages, const std::string& AFileName);

// Writes Pages in the format that AFileName's extension names (.txt, .csv,
// .htm, .html, .pdf, .ps, .svg, .png); raises EReportError for an extension
// with no export.
void frExportTo(const TfrEMFPages& Pages, const std::string& AFileName);
// Writes Bytes to a temporary file beside FileName and renames it over it.
void frWriteFileAtomically(const std::string& FileName, const std::string& Bytes);
