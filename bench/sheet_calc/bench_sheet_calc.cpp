// bench_sheet_calc: reads an ods file whose column A is a running total
// (A1 = 1, each row the row above plus 1, no values stored) of 10^4 and then
// 10^5 rows, calculates it and writes the sheet as csv; LibreOffice
// (soffice --headless --convert-to csv) does the same work on the same file,
// in interleaved rounds. Prints medians with their ranges, ours per row for
// both lengths (linear time: the same per row) and the ratio to LibreOffice.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/rounds.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/workbook.h"

namespace {

std::string runningTotalOds(int ARows) {
  std::string rows =
      "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"1\"/>"
      "</table:table-row>";
  for (int row = 2; row <= ARows; ++row)
    rows += "<table:table-row><table:table-cell table:formula=\"of:=[.A" + std::to_string(row - 1) +
            "]+1\"/></table:table-row>";
  TSheetZipWriter zip;
  zip.Add("mimetype", "application/vnd.oasis.opendocument.spreadsheet", true);
  zip.Add("META-INF/manifest.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><manifest:manifest "
          "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.2\">"
          "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
          "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/><manifest:file-entry "
          "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>");
  zip.Add("content.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
          "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
          "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
          "xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\" office:version=\"1.2\"><office:body>"
          "<office:spreadsheet>"
          "<table:table table:name=\"S\">" +
              rows + "</table:table></office:spreadsheet></office:body></office:document-content>");
  return zip.Finish();
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velko_bench_sheet_calc";
  std::filesystem::create_directories(folder);
  const bool haveLibreOffice = std::system("command -v soffice >/dev/null 2>&1") == 0;
  for (int rows : {10000, 100000}) {
    const std::string name = "total" + std::to_string(rows);
    const std::string ods = (folder / (name + ".ods")).string();
    FILE* f = std::fopen(ods.c_str(), "wb");
    const std::string bytes = runningTotalOds(rows);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    const std::string ours = (folder / (name + "_ours.csv")).string();
    std::vector<TRoundWork> contenders = {Timed([&] {
      TsWorkbook book;
      book.ReadFromFile(ods);
      if (book.GetFirstWorksheet()->ReadAsNumber(std::uint32_t(rows - 1), 0) != rows) std::exit(1);
      book.WriteToFile(ours, true);
    })};
    if (haveLibreOffice)
      contenders.push_back(WholeProcess("HOME='" + folder.string() + "/home' soffice --headless --norestore " +
                                        "--convert-to csv --outdir '" + folder.string() + "/lo' '" + ods +
                                        "' >/dev/null 2>&1"));
    const std::vector<TRoundTimes> times = TimeInRounds(5, contenders);
    std::printf("running total of %d rows, read, calculated, written as csv:\n", rows);
    std::printf("  ours:        %s (%.3f us a row)\n", RoundSummary(times[0]).c_str(), times[0].Median() * 1e6 / rows);
    if (haveLibreOffice) {
      std::printf("  LibreOffice: %s\n", RoundSummary(times[1]).c_str());
      std::printf("  LibreOffice / ours: %s\n", RatioSummary(times[1], times[0]).c_str());
    }
  }
  std::filesystem::remove_all(folder);
  return 0;
}
