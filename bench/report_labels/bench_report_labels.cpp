// Prepares 1,000 labels, each with a QR code of its record's text, and writes
// them as a PDF, next to a plain loop that encodes the same texts with zint and
// paints the symbols at the same places straight onto a cairo PDF surface;
// prints the times and the ratio (best of several runs). Goal: the report
// within 1.5x of the plain loop.
#include <cairo-pdf.h>
#include <zint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/gui/application.h"
#include "platform/report/report.h"
#include "platform/report/report_barcode2d.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_export.h"
#include "platform/db/row_store_dataset.h"
#include "bench/support/best_time.h"

namespace {
constexpr int kLabels = 1000;
constexpr int kLabelSize = 160;
constexpr int kRuns = 3;

std::string labelText(int i) { return "Parcel " + std::to_string(100000 + i) + " to shelf " + std::to_string(i % 97); }

void fill(TRowStoreDataSet& d) {
  d.FieldDefs()->Add("CODE", ftString, 40);
  d.Open();
  for (int i = 0; i < kLabels; ++i) {
    d.Append();
    d.FieldByName("CODE")->SetAsString(labelText(i));
    d.Post();
  }
}

void design(TfrReport& report) {
  TfrPage* page = report.Pages().Add();
  auto band = std::make_unique<TfrBand>();
  band->BandType = btMasterData;
  band->DataSet = "Labels";
  band->dx = 700, band->dy = kLabelSize;
  page->Add(std::move(band));
  auto code = std::make_unique<TfrBarCode2dView>();
  code->Name = "Code";
  code->x = 20, code->dx = kLabelSize - 10, code->dy = kLabelSize - 10;
  code->Memo = {"[CODE]"};
  page->Add(std::move(code));
}

// The same symbols at the same places, with no report in between.
void plainLoop(const TfrEMFPages& pages, const std::string& file) {
  const TfrPreparedPage& first = pages.Pages[0];
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), first.pgWidth * 0.75, first.pgHeight * 0.75);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 0.75, 0.75);
  int label = 0;
  bool started = false;
  for (const TfrPreparedPage& page : pages.Pages) {
    if (started) cairo_show_page(cr);
    started = true;
    for (const TfrPreparedView& v : page.Views) {
      if (v.ViewKind != TfrPreparedView::Barcode2dKind) continue;
      zint_symbol* symbol = ZBarcode_Create();
      symbol->symbology = BARCODE_QRCODE;
      symbol->input_mode = UNICODE_MODE;
      std::string text = labelText(label++);
      ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
      const int module = std::max(1, std::min(v.dx / symbol->width, v.dy / symbol->rows));
      const int left = v.x + (v.dx - symbol->width * module) / 2, top = v.y + (v.dy - symbol->rows * module) / 2;
      cairo_set_source_rgb(cr, 0, 0, 0);
      for (int y = 0; y < symbol->rows; ++y)
        for (int x = 0; x < symbol->width; ++x)
          if ((symbol->encoded_data[y][x >> 3] >> (x & 7)) & 1)
            cairo_rectangle(cr, left + x * module, top + y * module, module, module);
      cairo_fill(cr);
      ZBarcode_Delete(symbol);
    }
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}
}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  new TApplication(nullptr);
  TRowStoreDataSet table;
  fill(table);
  TfrDBDataSet labels(nullptr);
  labels.SetName("Labels");
  labels.DataSet = &table;
  TfrReport report;
  design(report);
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string reportFile = dir + "/bench_report_labels.pdf", plainFile = dir + "/bench_report_labels_plain.pdf";

  double prepared = BestSeconds(kRuns, [&] { report.PrepareReport(); });
  double written = BestSeconds(kRuns, [&] { frPDFExport(report.EMFPages(), reportFile); });
  double plain = BestSeconds(kRuns, [&] { plainLoop(report.EMFPages(), plainFile); });
  std::printf(
      "report labels: %d QR labels on %d pages prepared in %.3f s, written as PDF in %.3f s; plain zint/cairo "
      "loop %.3f s (ratio %.2f, goal <= 1.5)\n",
      kLabels, report.EMFPages().Count(), prepared, written, plain, (prepared + written) / plain);
  std::filesystem::remove(reportFile);
  std::filesystem::remove(plainFile);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
