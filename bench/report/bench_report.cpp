// Prepares a report of 1,000 pages (40 rows of a 40,000-record dataset on
// each) and writes it as a PDF, next to two plain loops that draw the same texts
// at the same places straight into a PDF: one through cairo and pango, one
// through Qt's PDF writer, the three in alternating rounds; prints the median
// and range of each and the median round-by-round ratios. Goal: the report
// (prepared and written) within 3x of the plain cairo/pango loop.
#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/gui/application.h"
#include "platform/report/report.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_export.h"
#include "platform/db/row_store_dataset.h"
#include "bench/support/rounds.h"

namespace {
constexpr int kPages = 1000;
constexpr int kRowsPerPage = 40;
constexpr int kRowHeight = 26;
constexpr int kRounds = 5;

void fill(TRowStoreDataSet& d) {
  d.FieldDefs()->Add("NAME", ftString, 20);
  d.FieldDefs()->Add("AMOUNT", ftInteger);
  d.Open();
  for (int i = 0; i < kPages * kRowsPerPage; ++i) {
    d.Append();
    d.FieldByName("NAME")->SetAsString("Customer " + std::to_string(i % 977));
    d.FieldByName("AMOUNT")->SetAsInteger(i * 7 % 1000);
    d.Post();
  }
}

// A page height that holds exactly kRowsPerPage rows between the margins.
void design(TfrReport& report) {
  TfrPage* page = report.Pages().Add();
  page->pgHeight = 2 * 38 + kRowsPerPage * kRowHeight;
  auto band = std::make_unique<TfrBand>();
  band->BandType = btMasterData;
  band->DataSet = "Rows";
  band->dx = 700, band->dy = kRowHeight;
  page->Add(std::move(band));
  auto memo = std::make_unique<TfrMemoView>();
  memo->Name = "Row";
  memo->x = 10, memo->dx = 600, memo->dy = kRowHeight;
  memo->Memo = {"[LINE#] [NAME] [AMOUNT]"};
  page->Add(std::move(memo));
}

// The same texts at the same places, drawn with no report in between.
void plainLoop(const TfrEMFPages& pages, const std::string& file) {
  QPdfWriter writer(QString::fromStdString(file));
  writer.setResolution(1200);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  const TfrPreparedPage& first = pages.Pages[0];
  writer.setPageSize(QPageSize(QSizeF(first.pgWidth * 0.75, first.pgHeight * 0.75), QPageSize::Point));
  QPainter painter(&writer);
  painter.scale(1200 / 96.0, 1200 / 96.0);
  QFont font("Sans");
  font.setPointSize(10);
  painter.setFont(font);
  bool started = false;
  for (const TfrPreparedPage& page : pages.Pages) {
    if (started) writer.newPage();
    started = true;
    for (const TfrPreparedView& v : page.Views)
      for (const std::string& line : v.Lines)
        painter.drawText(v.x + 2, v.y + 2 + painter.fontMetrics().ascent(), QString::fromStdString(line));
  }
}
// The same texts through cairo and pango: one layout, its text set per line.
void plainCairoLoop(const TfrEMFPages& pages, const std::string& file) {
  const TfrPreparedPage& first = pages.Pages[0];
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), first.pgWidth * 0.75, first.pgHeight * 0.75);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 0.75, 0.75);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans 10");
  pango_layout_set_font_description(layout, font);
  bool started = false;
  for (const TfrPreparedPage& page : pages.Pages) {
    if (started) cairo_show_page(cr);
    started = true;
    for (const TfrPreparedView& v : page.Views)
      for (const std::string& line : v.Lines) {
        cairo_move_to(cr, v.x + 2, v.y + 2);
        pango_layout_set_text(layout, line.c_str(), static_cast<int>(line.size()));
        pango_cairo_show_layout(cr, layout);
      }
  }
  pango_font_description_free(font);
  g_object_unref(layout);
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
  TfrDBDataSet rows(nullptr);
  rows.SetName("Rows");
  rows.DataSet = &table;
  TfrReport report;
  design(report);
  const std::string dir = std::filesystem::temp_directory_path().string();
  const std::string reportFile = dir + "/bench_report.pdf", plainFile = dir + "/bench_report_plain.pdf";

  report.PrepareReport();
  double prepared = 0;
  const std::vector<TRoundTimes> times = TimeInRounds(
      kRounds, {Timed([&] {
                  const auto start = std::chrono::steady_clock::now();
                  report.PrepareReport();
                  prepared += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                  frPDFExport(report.EMFPages(), reportFile);
                }),
                Timed([&] { plainCairoLoop(report.EMFPages(), plainFile); }),
                Timed([&] { plainLoop(report.EMFPages(), plainFile); })});
  std::printf("report of %d pages to PDF, %d alternating rounds: median (range)\n", report.EMFPages().Count(),
              kRounds);
  std::printf("  report prepared and written  %s (of which prepared: %.3f s mean)\n", RoundSummary(times[0]).c_str(),
              prepared / double(times[0].Seconds.size()));
  std::printf("  plain cairo/pango loop       %s\n", RoundSummary(times[1]).c_str());
  std::printf("  plain Qt PDF loop            %s\n", RoundSummary(times[2]).c_str());
  std::printf("  report / cairo %s (goal: at most 3, aim 1.5); report / Qt %s\n",
              RatioSummary(times[0], times[1]).c_str(), RatioSummary(times[0], times[2]).c_str());
  std::filesystem::remove(reportFile);
  std::filesystem::remove(plainFile);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
