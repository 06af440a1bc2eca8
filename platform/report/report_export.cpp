/*
 * Turns prepared pages into files, with frExportTo choosing the format by the file name's
 * extension. Text, CSV and HTML are built in memory from the memo views alone and then written
 * through a temporary file, so a failed write leaves an earlier file intact. PDF draws whole pages
 * through frDrawPage, and PostScript is made by converting such a PDF with an outside program.
 * Failures that are detected here are raised as EReportError.
 */
#include "platform/report/report_export.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "platform/classes/process.h"
#include "platform/gui/page_document.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_expression.h"
#include "platform/rtl/utf8.h"

namespace {

// The character grid of the text export: a 10-point line and character.
constexpr int kCellWidth = 8, kCellHeight = 16;

// Returns the extension with its dot, in lower case, or nothing. A dot before the last slash
// belongs to a directory, so "dir.v2/report" has no extension.
std::string lowerExtension(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  std::size_t slash = fileName.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = fileName.substr(dot);
  for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The memo views of a page in rows (views that share a top edge), left to right.
std::vector<std::vector<const TfrPreparedView*>> rowsOf(const TfrPreparedPage& page) {
  // The map orders rows from top to bottom. Only equal tops share a row: memos at 100 and 101 make
  // two. The pointers refer into page.Views, which must stay unchanged while the rows are in use.
  std::map<int, std::vector<const TfrPreparedView*>> byTop;
  for (auto& v : page.Views)
    if (v.ViewKind == TfrPreparedView::MemoKind) byTop[v.y].push_back(&v);
  std::vector<std::vector<const TfrPreparedView*>> rows;
  for (auto& [top, views] : byTop) {
    std::sort(views.begin(), views.end(), [](auto* a, auto* b) { return a->x < b->x; });
    rows.push_back(views);
  }
  return rows;
}

std::string joinedLines(const TfrPreparedView& v) {
  std::string text;
  for (std::size_t i = 0; i < v.Lines.size(); ++i) text += (i ? " " : "") + v.Lines[i];
  return text;
}

// Places text in a grid row, padding with blanks; characters count in code points.
void putText(std::vector<std::u32string>& grid, int row, int col, const std::string& text) {
  if (row < 0 || col < 0) return;
  if (int(grid.size()) <= row) grid.resize(std::size_t(row) + 1);
  std::u32string& line = grid[std::size_t(row)];
  std::u32string wide;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t len = 1;
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    // Keeps the payload bits of the lead byte. For C3 A9 the mask is 0x1F, leaving 3, and the next
    // byte makes it (3 << 6) | 0x29 = 0xE9.
    char32_t cp = len == 1 ? c : c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    wide += cp;
    i += len;
  }
  if (line.size() < std::size_t(col) + wide.size()) line.resize(std::size_t(col) + wide.size(), U' ');
  // Overwrites as many characters as it inserts, so text further right keeps its column; where
  // memos overlap, the later one wins.
  line.replace(std::size_t(col), wide.size(), wide);
}

std::string utf8Of(const std::u32string& s) {
  std::string out;
  for (char32_t cp : s) {
    if (cp < 0x80) {
      out += char(cp);
    } else if (cp < 0x800) {
      out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    } else {
      out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F));
      out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string csvCell(const std::string& text, char delimiter) {
  // Quotes are added only when the text holds a quote, a newline or the delimiter; inner quotes
  // are doubled, so a"b becomes "a""b".
  if (text.find_first_of(std::string("\"\n") + delimiter) == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string htmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace

std::string frTextExport(const TfrEMFPages& Pages) {
  std::string out;
  for (std::size_t p = 0; p < Pages.Pages.size(); ++p) {
    if (p) out += "\f";
    std::vector<std::u32string> grid;
    for (auto& v : Pages.Pages[p].Views) {
      if (v.ViewKind != TfrPreparedView::MemoKind) continue;
      int cols = v.dx / kCellWidth;
      for (std::size_t i = 0; i < v.Lines.size(); ++i) {
        // Counted in code points, as putText places them; a byte count would push right-aligned
        // accented text too far left.
        int width = int(UTF8Length(v.Lines[i]));
        int col = v.x / kCellWidth;
        // A memo at x 80, 80 wide, starts at column 10 and spans 10; "42" goes to column 18 when
        // right aligned and 14 when centred. Text wider than the memo starts at its left edge.
        if (v.Alignment == frtaRight) col += std::max(0, cols - width);
        if (v.Alignment == frtaCenter) col += std::max(0, (cols - width) / 2);
        // Adding half a cell rounds the top to the nearest row: y 40 gives 48 / 16 = 3. Each
        // further line takes the next row, whatever its font size.
        putText(grid, (v.y + kCellHeight / 2) / kCellHeight + int(i), col, v.Lines[i]);
      }
    }
    for (auto& line : grid) {
      std::size_t end = line.find_last_not_of(U' ');
      // Blank rows are dropped, so vertical gaps between memos do not appear in the output.
      if (end == std::u32string::npos) continue;
      out += utf8Of(line.substr(0, end + 1)) + "\n";
    }
  }
  return out;
}

std::string frCSVExport(const TfrEMFPages& Pages, char Delimiter) {
  std::string out;
  for (auto& page : Pages.Pages)
    for (auto& row : rowsOf(page)) {
      // One field per memo found in the row, with no padding for absent ones, so field positions
      // line up only when rows hold the same memos.
      for (std::size_t i = 0; i < row.size(); ++i)
        out += (i ? std::string(1, Delimiter) : "") + csvCell(joinedLines(*row[i]), Delimiter);
      out += "\n";
    }
  return out;
}

std::string frHTMExport(const TfrEMFPages& Pages) {
  std::string out = "<!DOCTYPE html>\n<html>\n<head><meta charset=\"utf-8\"></head>\n<body>\n";
  for (auto& page : Pages.Pages) {
    out += "<table>\n";
    for (auto& row : rowsOf(page)) {
      out += "<tr>";
      for (auto* v : row) {
        std::string cell;
        // Lines are escaped before joining, so the <br> between them stays markup.
        for (std::size_t i = 0; i < v->Lines.size(); ++i) cell += (i ? "<br>" : "") + htmlEscaped(v->Lines[i]);
        const char* align = v->Alignment == frtaRight    ? " align=\"right\""
                            : v->Alignment == frtaCenter ? " align=\"center\""
                                                         : "";
        out += std::string("<td") + align + ">" + cell + "</td>";
      }
      out += "</tr>\n";
    }
    out += "</table>\n";
  }
  return out + "</body>\n</html>\n";
}

void frWriteFileAtomically(const std::string& FileName, const std::string& Bytes) {
  // Lies beside the target, so the rename stays within one file system and can replace the target
  // in one step on POSIX.
  std::string temporary = FileName + ".tmp~";
  {
    std::ofstream f(temporary, std::ios::binary | std::ios::trunc);
    if (!f) throw EReportError("Cannot create file \"" + FileName + "\"");
    f.write(Bytes.data(), std::streamsize(Bytes.size()));
    // Closing flushes the buffer, so a full disk may only show here; the stream is therefore
    // tested after the close.
    f.close();
    if (!f) {
      std::remove(temporary.c_str());
      throw EReportError("Cannot write file \"" + FileName + "\"");
    }
  }
  if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw EReportError("Cannot write file \"" + FileName + "\"");
  }
}

void frExportTo(const TfrEMFPages& Pages, const std::string& AFileName) {
  std::string ext = lowerExtension(AFileName);
  if (ext == ".txt") frWriteFileAtomically(AFileName, frTextExport(Pages));
  else if (ext == ".csv") frWriteFileAtomically(AFileName, frCSVExport(Pages));
  else if (ext == ".htm" || ext == ".html") frWriteFileAtomically(AFileName, frHTMExport(Pages));
  else if (ext == ".pdf") frPDFExport(Pages, AFileName);
  else if (ext == ".ps") frPSExport(Pages, AFileName);
  else if (ext == ".svg") frSVGExport(Pages, AFileName);
  else if (ext == ".png") frPNGExport(Pages, AFileName);
  else throw EReportError("No export filter for \"" + AFileName + "\"");
}

void frPDFExport(const TfrEMFPages& Pages, const std::string& AFileName, const std::string& Title) {
  std::unique_ptr<TPageDocument> pdf = CreatePdfDocument(AFileName, Title);
  // Each page is created at the prepared page's own size and drawn at the default scale of 1 from
  // the corner, so the drawing covers it exactly.
  for (const TfrPreparedPage& page : Pages.Pages) frDrawPage(page, *pdf->NewPage(page.pgWidth, page.pgHeight));
  pdf->Finish();
}

std::string frPageFileName(const std::string& AFileName, int PageIndex) {
  if (PageIndex == 0) return AFileName;
  std::string ext = lowerExtension(AFileName);
  // Cuts by the extension's length, which keeps its original case: index 2 of "Out.PNG" gives
  // "Out-3.PNG", and index 0 keeps the plain name.
  return AFileName.substr(0, AFileName.size() - ext.size()) + "-" + std::to_string(PageIndex + 1) +
         AFileName.substr(AFileName.size() - ext.size());
}

void frPSExport(const TfrEMFPages& Pages, const std::string& AFileName) {
  // A name that starts with "-" must not read as an option of the converter.
  std::string target = !AFileName.empty() && AFileName[0] == '-' ? "./" + AFileName : AFileName;
  // Both working names build on target, so they also carry the "./" prefix and lie in the target's
  // directory.
  std::string pdf = target + ".pdf~", temporary = target + ".tmp~";
  frPDFExport(Pages, pdf);
  TProcess converter(nullptr);
  converter.Executable = "pdftops";
  converter.Parameters()->Add(pdf);
  converter.Parameters()->Add(temporary);
  // Waiting is required: the exit status and the finished output are needed below.
  converter.Options = TProcessOptions{poWaitOnExit};
  try {
    converter.Execute();
  } catch (const Exception& e) {
    std::remove(pdf.c_str());
    throw EReportError("PostScript export needs pdftops (poppler-utils): " + e.Message);
  }
  std::remove(pdf.c_str());
  // The rename is tried only after exit status 0, so a failed conversion never replaces an
  // existing file.
  if (converter.ExitStatus() != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw EReportError("Cannot write file \"" + AFileName + "\"");
  }
}
