/*
 * Connects workbooks with files, streams and byte strings by picking the reader or writer for a
 * format. Reading goes from the file's bytes through detection, when the caller names no format,
 * to ReadSpreadsheetData, which clears the book again if a reader throws. Writing takes the format
 * from the caller or the file name, builds the complete output in memory and then swaps it in for
 * the target. Detection can name formats that have no reader here, and these end in the "not
 * supported" exception.
 */
#include "platform/sheet/sheet_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/classes/streams.h"
#include "platform/rtl/file_names.h"
#include "platform/sheet/ods_read.h"
#include "platform/sheet/ods_write.h"
#include "platform/sheet/sheet_zip.h"
#include "platform/sheet/text_formats.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xls_read.h"
#include "platform/sheet/xlsx_read.h"
#include "platform/sheet/xlsx_write.h"
#include "platform/rtl/scoped_value.h"

namespace {

// Marked as never returning, which lets the switch in WriteSpreadsheetData end without a return
// value.
[[noreturn]] void notSupported(TsSpreadsheetFormat AFormat, const char* ADirection) {
  throw EFPSpreadsheet(std::string(ADirection) + " в формате " + FormatName(AFormat) + " не поддерживается");
}

std::string lowerExtension(const std::string& AFileName) {
  const std::size_t dot = AFileName.rfind('.');
  const std::size_t slash = AFileName.rfind('/');
  // A dot before the last slash belongs to a directory: "v1.2/report" has no extension, while
  // "v1.2/report.XLSX" gives ".xlsx".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = AFileName.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

std::string readWholeFile(const std::string& AFileName) {
  std::ifstream in(AFileName, std::ios::binary);
  if (!in) throw EFPSpreadsheet("Файл \"" + AFileName + "\" не найден или не читается");
  std::ostringstream data;
  data << in.rdbuf();
  return std::move(data).str();
}

// The bytes go to a temporary file beside the target, which then replaces the
// target in one step: a failure on the way leaves the old file untouched.
void replaceFile(const std::string& AFileName, const std::string& ABytes) {
  // mkstemp overwrites the six X's in place, so pattern holds the real temporary name from here
  // on. Keeping it in the target's directory keeps both on one file system, which rename needs.
  std::string pattern = AFileName + ".XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) throw EFPSpreadsheet("Не удалось создать файл рядом с \"" + AFileName + "\": " + std::strerror(errno));
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < ABytes.size()) {
    // write may take fewer bytes than asked, so the loop goes on from done. An interrupted call is
    // repeated, and a result of zero counts as failure rather than looping forever.
    const ssize_t wrote = ::write(fd, ABytes.data() + done, ABytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    if (ok) done += std::size_t(wrote);
  }
  const int error = errno;
  // The new file gets the usual permissions rather than mkstemp's 0600.
  const mode_t mask = umask(0);
  // The mask can be read only by setting it, so the old value goes straight back.
  umask(mask);
  // With a mask of 022 the file gets 0644. fsync comes before the rename so that the target's name
  // does not pass to data still waiting to reach the disk.
  ok = ok && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  // close stands first in the condition so that the descriptor is released even after an earlier
  // failure.
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(pattern.c_str(), AFileName.c_str()) != 0) {
    const int failure = ok ? errno : error;
    std::remove(pattern.c_str());
    throw EFPSpreadsheet("Не удалось записать файл \"" + AFileName + "\": " + std::strerror(failure));
  }
}

bool isZip(std::string_view AData) { return AData.starts_with("PK\x03\x04"); }

}  // namespace

// Goes by the name alone. ".xls" stands for sfExcel8, and the older Excel formats have no
// extension of their own here.
std::optional<TsSpreadsheetFormat> FormatFromExtension(const std::string& AFileName) {
  const std::string ext = lowerExtension(AFileName);
  if (ext == ".xlsx") return sfOOXML;
  if (ext == ".ods") return sfOpenDocument;
  if (ext == ".xls") return sfExcel8;
  if (ext == ".csv" || ext == ".txt") return sfCSV;
  if (ext == ".html" || ext == ".htm") return sfHTML;
  if (ext == ".wikitable_pipes") return sfWikiTable_Pipes;
  if (ext == ".wikitable_wikimedia") return sfWikiTable_WikiMedia;
  if (ext == ".xml") return sfExcelXML;
  return std::nullopt;
}

// Content is tried first; the name decides only for CSV and HTML, which have no signature to test.
// A ".xls" name on unrecognised bytes therefore gives nullopt.
std::optional<TsSpreadsheetFormat> DetectSpreadsheetFormat(std::string_view AData, const std::string& AFileName) {
  if (isZip(AData)) {
    try {
      TSheetZipReader zip(AData, AFileName);
      if (zip.Has("[Content_Types].xml")) return sfOOXML;
      // A prefix test, so longer types such as the spreadsheet template's match too.
      if (zip.Has("mimetype") && zip.Read("mimetype").starts_with("application/vnd.oasis.opendocument.spreadsheet"))
        return sfOpenDocument;
    } catch (const EFPSpreadsheet&) {
      // A damaged archive counts as unknown here; ReadSpreadsheetFile opens it again to bring out
      // the reader's own message.
      return std::nullopt;
    }
    return std::nullopt;
  }
  // Excel 5 files use this container too. The answer is sfExcel8 for both, which does no harm to
  // reading, as ReadXls is called the same way for either.
  if (AData.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return sfExcel8;
  // A BIFF2 file starts with its BOF record.
  if (AData.size() >= 4 && AData[0] == '\x09' && AData[1] == '\x00' && AData[3] == '\x00') return sfExcel2;
  const std::string_view head = AData.substr(0, 1024);
  if (head.find("urn:schemas-microsoft-com:office:spreadsheet") != std::string_view::npos) return sfExcelXML;
  const std::optional<TsSpreadsheetFormat> byName = FormatFromExtension(AFileName);
  // A zero byte marks the data as binary, whatever its extension says.
  if (byName == sfCSV && AData.find('\0') == std::string_view::npos) return sfCSV;
  if (byName == sfHTML) return sfHTML;
  return std::nullopt;
}

void ReadSpreadsheetData(TsWorkbook& ABook, std::string_view AData, TsSpreadsheetFormat AFormat,
                         const std::string& ASource) {
  ABook.Clear();
  // Runs on any exception from a reader, so a half-filled book is not left behind; Dismiss turns
  // it off after success.
  TScopeExit clearBook([&] { ABook.Clear(); });
  switch (AFormat) {
    case sfOOXML: ReadXlsx(ABook, AData, ASource); break;
    case sfOpenDocument: ReadOds(ABook, AData, ASource); break;
    case sfCSV: ReadCsv(ABook, AData); break;
    case sfExcel2:
    case sfExcel5:
    case sfExcel8: ReadXls(ABook, AData, ASource); break;
    default: notSupported(AFormat, "Чтение");
  }
  clearBook.Dismiss();
}

void ReadSpreadsheetFile(TsWorkbook& ABook, const std::string& AFileName, std::optional<TsSpreadsheetFormat> AFormat) {
  // Cleared here as well, since opening the file or detecting its format can throw before
  // ReadSpreadsheetData is reached.
  ABook.Clear();
  const std::string data = readWholeFile(AFileName);
  if (!AFormat) {
    AFormat = DetectSpreadsheetFormat(data, AFileName);
    if (!AFormat) {
      if (isZip(data)) {
        // Let the zip reader say what is wrong with a broken archive.
        TSheetZipReader zip(data, AFileName);
      }
      ABook.Clear();
      throw EFPSpreadsheet("Файл \"" + AFileName + "\" не в известном формате электронных таблиц");
    }
  }
  ReadSpreadsheetData(ABook, data, *AFormat, AFileName);
}

// Nothing is detected here: the caller must know the format, and "stream" takes the place of a
// file name in messages.
void ReadSpreadsheetStream(TsWorkbook& ABook, TStream* AStream, TsSpreadsheetFormat AFormat) {
  if (!AStream) throw EFPSpreadsheet("Поток не задан");
  ReadSpreadsheetData(ABook, AStream->ReadAll(), AFormat, "stream");
}

std::string WriteSpreadsheetData(const TsWorkbook& ABook, TsSpreadsheetFormat AFormat) {
  switch (AFormat) {
    case sfOOXML: return WriteXlsx(ABook);
    case sfOpenDocument: return WriteOds(ABook);
    case sfCSV: return WriteCsv(ABook);
    case sfHTML: return WriteHtml(ABook);
    case sfWikiTable_Pipes: return WriteWikiTable(ABook, false);
    case sfWikiTable_WikiMedia: return WriteWikiTable(ABook, true);
    default: notSupported(AFormat, "Запись");
  }
}

// A ".xls" name resolves to sfExcel8, which has no writer, so it ends in the "not supported"
// exception.
void WriteSpreadsheetFile(const TsWorkbook& ABook, const std::string& AFileName,
                          std::optional<TsSpreadsheetFormat> AFormat, bool AOverwriteExisting) {
  if (!AFormat) AFormat = FormatFromExtension(AFileName);
  if (!AFormat) throw EFPSpreadsheet("По имени \"" + AFileName + "\" не определить формат электронной таблицы");
  struct stat info;
  if (!AOverwriteExisting && ::stat(AFileName.c_str(), &info) == 0)
    throw EFPSpreadsheet("Файл \"" + AFileName + "\" уже существует");
  // The bytes are built before replaceFile starts, so an unsupported format or a failing writer
  // creates no temporary file.
  replaceFile(AFileName, WriteSpreadsheetData(ABook, *AFormat));
}

void WriteSpreadsheetStream(const TsWorkbook& ABook, TStream* AStream, TsSpreadsheetFormat AFormat) {
  if (!AStream) throw EFPSpreadsheet("Поток не задан");
  // The output is complete before the stream is touched, so a failed conversion adds nothing to
  // it.
  AStream->WriteBytes(WriteSpreadsheetData(ABook, AFormat));
}
