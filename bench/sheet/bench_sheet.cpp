// bench_sheet: writes a workbook of 10^6 cells (100,000 rows of five numbers
// and five texts) as an xlsx file and reads it back, then has openpyxl
// (/usr/bin/python3) write and read the same cells in one run, and prints
// both times and the ratio (goal: at least 5 times faster). Without openpyxl
// only our times are printed.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sheet/workbook.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRows = 100000, kCols = 10;

double seconds(Clock::time_point AFrom) { return std::chrono::duration<double>(Clock::now() - AFrom).count(); }

// The Python script repeats these words in the same order; change both lists together or the two
// sides write different cells.
const char* const kWords[] = {"alpha", "Москва", "beta gamma", "ürün", "текст"};

double ours(const std::string& AFile) {
  const Clock::time_point start = Clock::now();
  {
    // The inner block destroys this workbook before the file is read back, so the two never share
    // memory, and its destruction counts towards the time.
    TsWorkbook book;
    TsWorksheet& sheet = *book.AddWorksheet("Data");
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        // Columns 0 to 4 hold numbers and 5 to 9 texts. Row 3 has 3.5 in column 2 and, as (3 + 6)
        // % 5 is 4, the last word followed by 3 in column 6. The texts repeat after 1,000 rows,
        // which leaves 5,000 distinct strings among 500,000 text cells.
        if (c < kCols / 2) sheet.WriteNumber(std::uint32_t(r), std::uint32_t(c), r * 0.5 + c);
        else
          sheet.WriteUTF8Text(std::uint32_t(r), std::uint32_t(c),
                              std::string(kWords[(r + c) % 5]) + std::to_string(r % 1000));
      }
    book.WriteToFile(AFile, true);
  }
  TsWorkbook back;
  back.ReadFromFile(AFile);
  // An incomplete read ends the program, so no time is printed for less than the full million
  // cells.
  if (back.GetFirstWorksheet()->GetCellCount() != std::uint32_t(kRows * kCols)) {
    std::fprintf(stderr, "read back %u cells\n", back.GetFirstWorksheet()->GetCellCount());
    std::exit(1);
  }
  return seconds(start);
}

double openpyxl(const std::string& AFolder) {
  const std::string script = AFolder + "/bench.py";
  FILE* f = std::fopen(script.c_str(), "w");
  if (!f) return -1;
  // The doubled percent signs reach Python as single ones. The four numbers fill the row count,
  // the column where texts begin, the column count and the expected cell total, in that order.
  std::fprintf(f,
               "import sys, openpyxl\n"
               "words = ['alpha', 'Москва', 'beta gamma', 'ürün', 'текст']\n"
               "wb = openpyxl.Workbook(write_only=True)\n"
               "ws = wb.create_sheet('Data')\n"
               "for r in range(%d):\n"
               "    ws.append([r * 0.5 + c if c < %d else words[(r + c) %% 5] + str(r %% 1000) for c in range(%d)])\n"
               "wb.save(sys.argv[1])\n"
               "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
               "n = sum(1 for row in wb['Data'].iter_rows(values_only=True) for v in row if v is not None)\n"
               "assert n == %d, n\n",
               kRows, kCols / 2, kCols, kRows * kCols);
  std::fclose(f);
  // The time spans the whole Python process, including its start and the import of openpyxl, but
  // not the writing of the script.
  const Clock::time_point start = Clock::now();
  const std::string command = "/usr/bin/python3 '" + script + "' '" + AFolder + "/theirs.xlsx'";
  // A missing openpyxl and a failed cell count both end in a nonzero status, so main reports
  // either as not available.
  if (std::system(command.c_str()) != 0) return -1;
  return seconds(start);
}

}  // namespace

int main() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "velko_bench_sheet";
  std::filesystem::create_directories(folder);
  const double mine = ours((folder / "ours.xlsx").string());
  std::printf("write+read 10^6 cells as xlsx: %.2f s\n", mine);
  const double theirs = openpyxl(folder.string());
  if (theirs < 0) {
    std::printf("openpyxl: not available\n");
  } else {
    std::printf("openpyxl (write-only and read-only modes): %.2f s\n", theirs);
    // Here a larger ratio is better: 10 s for openpyxl against 2 s for ours prints 5.0x.
    std::printf("ratio: %.1fx (goal: at least 5x)\n", theirs / mine);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
