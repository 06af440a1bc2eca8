#include "platform/sheet/xls_read.h"

#include <freexl.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/rtl/codepages.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/runtime_library.h"
#include "platform/rtl/utf8.h"
#include "platform/sheet/number_format.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsx_names.h"

namespace {

// libfreexl is opened at the first .xls file read: a program that reads none
// starts without it.
// clang-format off
#define FREEXL_FUNCTIONS(X)                                                                                          \
  X(freexl_open) X(freexl_close) X(freexl_get_info) X(freexl_get_worksheet_name) X(freexl_select_active_worksheet)   \
  X(freexl_worksheet_dimensions) X(freexl_get_cell_value)
// clang-format on
VELKO_RUNTIME_API(TFreeXlApi, FREEXL_FUNCTIONS)

const TFreeXlApi& freeXl() { return RuntimeApi<TFreeXlApi, EFPSpreadsheet>("libfreexl.so.1"); }

struct TFreeXlHandle {
  const void* Handle = nullptr;
  ~TFreeXlHandle() {
    if (Handle) freeXl().freexl_close(Handle);
  }
};

[[noreturn]] void fail(const std::string& AFileName, int ACode) {
  throw EFPSpreadsheet("Файл Excel \"" + AFileName + "\" не читается (код ошибки libfreexl " + std::to_string(ACode) +
                       ")");
}

// "HH:MM:SS" as a fraction of a day.
double timeOfDay(const char* AText) {
  int h = 0, m = 0;
  double s = 0;
  std::sscanf(AText, "%d:%d:%lf", &h, &m, &s);
  return (h * 3600 + m * 60 + s) / 86400.0;
}

std::uint16_t u16(std::string_view AData, std::size_t AAt) {
  if (AAt + 2 > AData.size()) return 0;
  return std::uint16_t(std::uint8_t(AData[AAt]) | std::uint8_t(AData[AAt + 1]) << 8);
}
std::uint32_t u32(std::string_view AData, std::size_t AAt) {
  return std::uint32_t(u16(AData, AAt)) | std::uint32_t(u16(AData, AAt + 2)) << 16;
}

// The compound file an .xls workbook lives in: sectors chained by an
// allocation table, a directory of named streams, and small streams kept in
// sectors of their own inside the "mini stream". Every index and chain is
// checked against the file's size, so a broken file reads as no stream.
class TCompoundFile {
 public:
  explicit TCompoundFile(std::string_view AData) : data_(AData) {}

  // The stream of that name (ASCII, any case); nullopt when there is none or
  // the file is broken.
  std::optional<std::string> Stream(std::string_view AName) {
    if (!open()) return std::nullopt;
    const std::uint16_t shift = u16(data_, 0x1E);
    std::string wanted;
    for (char c : AName) wanted += char(std::tolower(static_cast<unsigned char>(c)));
    std::string directory;
    if (!chain(u32(data_, 0x30), directory)) return std::nullopt;
    for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
      const std::string_view entry = std::string_view(directory).substr(at, 128);
      const std::size_t nameBytes = std::min<std::size_t>(u16(entry, 64), 64);
      std::string name;
      for (std::size_t i = 0; i + 1 < nameBytes; i += 2)
        if (entry[i]) name += char(std::tolower(static_cast<unsigned char>(entry[i])));
      const std::uint8_t type = std::uint8_t(entry[66]);
      const std::uint64_t size = shift == 9 ? u32(entry, 120)
                                            : (std::uint64_t(u32(entry, 124)) << 32 | u32(entry, 120));
      if (type == 5 && at == 0) {
        rootStart_ = u32(entry, 116);
        rootSize_ = size;
      }
      if (type != 2 || name != wanted) continue;
      std::string bytes;
      const bool read = size < u32(data_, 0x38) ? miniChain(u32(entry, 116), bytes) : chain(u32(entry, 116), bytes);
      if (!read) return std::nullopt;
      if (bytes.size() > size) bytes.resize(std::size_t(size));
      return bytes;
    }
    return std::nullopt;
  }

  // libfreexl takes a directory entry's name length as the file gives it
  // and reads that many bytes, past the 128-byte entry. ACopy, the bytes it
  // is given, gets every entry's length cut to the 64 bytes a name has room
  // for. False when the file is no compound file or its directory cannot be
  // followed.
  bool CutNameLengths(std::string& ACopy) {
    if (!open()) return false;
    std::uint32_t at = u32(data_, 0x30);
    for (std::size_t steps = 0; at != kEndOfChain; ++steps) {
      if (steps > sectorCount_ || at >= fat_.size() || at >= sectorCount_) return false;
      const std::size_t offset = (std::size_t(at) + 1) * sectorSize_;
      for (std::size_t entry = offset; entry + 128 <= std::min(offset + sectorSize_, ACopy.size()); entry += 128)
        if (u16(ACopy, entry + 64) > 64) {
          ACopy[entry + 64] = 64;
          ACopy[entry + 65] = 0;
        }
      at = fat_[at];
    }
    return true;
  }

 private:
  static constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

  // The header: signature, sector size, and the allocation table.
  bool open() {
    if (data_.size() < 512 || !data_.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return false;
    const std::uint16_t shift = u16(data_, 0x1E);
    if ((shift != 9 && shift != 12) || u16(data_, 0x20) != 6) return false;
    sectorSize_ = std::size_t(1) << shift;
    sectorCount_ = data_.size() / sectorSize_ - (data_.size() % sectorSize_ ? 0 : 1);
    return readAllocationTable();
  }

  bool sector(std::uint32_t AIndex, std::string& AOut) const {
    if (AIndex >= sectorCount_) return false;
    AOut.append(data_.substr((std::size_t(AIndex) + 1) * sectorSize_, sectorSize_));
    return true;
  }

  bool readAllocationTable() {
    std::vector<std::uint32_t> tableSectors;
    const std::uint32_t count = u32(data_, 0x2C);
    if (count > sectorCount_) return false;
    for (std::size_t i = 0; i < 109 && tableSectors.size() < count; ++i)
      tableSectors.push_back(u32(data_, 0x4C + 4 * i));
    std::uint32_t next = u32(data_, 0x44);
    for (std::size_t steps = 0; tableSectors.size() < count; ++steps) {
      std::string list;
      if (steps > sectorCount_ || !sector(next, list)) return false;
      for (std::size_t i = 0; i + 4 < sectorSize_ && tableSectors.size() < count; i += 4)
        tableSectors.push_back(u32(list, i));
      next = u32(list, sectorSize_ - 4);
    }
    std::string table;
    for (std::uint32_t s : tableSectors)
      if (!sector(s, table)) return false;
    fat_.resize(table.size() / 4);
    for (std::size_t i = 0; i < fat_.size(); ++i) fat_[i] = u32(table, 4 * i);
    return true;
  }

  // The sectors of a chain, one after the other.
  bool chain(std::uint32_t AStart, std::string& AOut) const {
    for (std::size_t steps = 0; AStart != kEndOfChain; ++steps) {
      if (steps > sectorCount_ || AStart >= fat_.size() || !sector(AStart, AOut)) return false;
      AStart = fat_[AStart];
    }
    return true;
  }

  bool miniChain(std::uint32_t AStart, std::string& AOut) {
    if (!miniRead_) {
      miniRead_ = true;
      std::string table;
      if (!chain(u32(data_, 0x3C), table) || !chain(rootStart_, mini_)) return false;
      if (mini_.size() > rootSize_) mini_.resize(std::size_t(rootSize_));
      miniFat_.resize(table.size() / 4);
      for (std::size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = u32(table, 4 * i);
    }
    for (std::size_t steps = 0; AStart != kEndOfChain; ++steps) {
      if (steps > miniFat_.size() || AStart >= miniFat_.size() || (std::size_t(AStart) + 1) * 64 > mini_.size())
        return false;
      AOut.append(mini_, std::size_t(AStart) * 64, 64);
      AStart = miniFat_[AStart];
    }
    return true;
  }

  std::string_view data_;
  std::size_t sectorSize_ = 512, sectorCount_ = 0;
  std::vector<std::uint32_t> fat_, miniFat_;
  std::uint32_t rootStart_ = kEndOfChain;
  std::uint64_t rootSize_ = 0;
  std::string mini_;
  bool miniRead_ = false;
};

// A value libfreexl does not give: a formula's result, a Boolean or an error.
struct TRecordValue {
  std::uint16_t Row, Col, Xf;
  TsValue Value;
};

struct TRecordSheet {
  std::string Name;
  std::vector<TRecordValue> Values;
};

// The workbook stream's records (Excel 5 and 8) that hold those values, with
// what they need: the number formats that make a result a date, the date
// system and the code page of Excel 5 texts.
class TRecordReader {
 public:
  explicit TRecordReader(std::string_view AStream) : stream_(AStream) {}

  std::vector<TRecordSheet> Sheets() {
    std::vector<TRecordSheet> sheets;
    std::size_t at = 0;
    TRecord r;
    if (!next(at, r) || r.Type != 0x0809) return sheets;
    biff8_ = u16(r.Body, 0) == 0x0600;
    if (!biff8_ && u16(r.Body, 0) != 0x0500) return sheets;
    std::vector<std::pair<std::uint32_t, std::string>> bound;
    while (next(at, r) && r.Type != 0x000A) {
      switch (r.Type) {
        case 0x002F: return sheets;  // encrypted
        case 0x0042: codePage_ = u16(r.Body, 0); break;
        case 0x0022: date1904_ = u16(r.Body, 0) != 0; break;
        case 0x041E: formats_[u16(r.Body, 0)] = biff8_ ? text16(r.Body, 2) : text8(r.Body, 2); break;
        case 0x00E0: xfFormats_.push_back(u16(r.Body, 2)); break;
        case 0x0085:
          // Worksheets only: charts and macro sheets hold no cells.
          if (r.Body.size() >= 6 && r.Body[5] == 0)
            bound.emplace_back(u32(r.Body, 0), biff8_ ? text8Or16(r.Body, 6) : text8(r.Body, 6));
          break;
        default: break;
      }
    }
    for (const int id : xfFormats_) {
      const auto own = formats_.find(id);
      xfIsDate_.push_back(IsDateTimeFormat(nfCustom, own != formats_.end() ? own->second : XlsxBuiltinNumFmtCode(id)));
    }
    for (const auto& [position, name] : bound) sheets.push_back({name, values(position)});
    return sheets;
  }

  // Whether cells of that format show dates.
  bool IsDate(std::uint16_t AXf) const { return AXf < xfIsDate_.size() && xfIsDate_[AXf]; }
  // The date in the system's count of days.
  double Date(double AValue) const { return date1904_ ? AValue + 1462 : AValue; }

 private:
  struct TRecord {
    std::uint16_t Type = 0;
    std::string_view Body;
  };

  bool next(std::size_t& AAt, TRecord& ARecord) const {
    if (AAt + 4 > stream_.size()) return false;
    const std::size_t length = u16(stream_, AAt + 2);
    if (AAt + 4 + length > stream_.size()) return false;
    ARecord = {u16(stream_, AAt), stream_.substr(AAt + 4, length)};
    AAt += 4 + length;
    return true;
  }

  // Characters of one byte each: Excel 5 texts in the workbook's code page.
  std::string bytesText(std::string_view ABytes) const {
    const int cp = IsSupportedCodePage(codePage_) ? codePage_ : 1252;
    return CodePageToUTF8(cp, ABytes);
  }
  // A text with a one-byte length at AAt (Excel 5).
  std::string text8(std::string_view ABody, std::size_t AAt) const {
    if (AAt >= ABody.size()) return "";
    return bytesText(ABody.substr(AAt + 1, std::uint8_t(ABody[AAt])));
  }
  // Characters of an Excel 8 text: two bytes each, or one byte each standing
  // for the first 256 characters.
  static void appendChars(std::string_view ABytes, bool AWide, std::size_t ACount, std::u16string& AOut) {
    for (std::size_t i = 0; i < ACount; ++i) {
      if (AWide) {
        if (2 * i + 2 > ABytes.size()) return;
        AOut += char16_t(u16(ABytes, 2 * i));
      } else {
        if (i >= ABytes.size()) return;
        AOut += char16_t(std::uint8_t(ABytes[i]));
      }
    }
  }
  // An Excel 8 text with a one-byte length and a flags byte at AAt.
  static std::string text8Or16(std::string_view ABody, std::size_t AAt) {
    if (AAt + 2 > ABody.size()) return "";
    std::u16string chars;
    appendChars(ABody.substr(AAt + 2), ABody[AAt + 1] & 1, std::uint8_t(ABody[AAt]), chars);
    return UTF16ToUTF8(chars);
  }
  // An Excel 8 text with a two-byte length and a flags byte at AAt.
  static std::string text16(std::string_view ABody, std::size_t AAt) {
    if (AAt + 3 > ABody.size()) return "";
    std::u16string chars;
    appendChars(ABody.substr(AAt + 3), ABody[AAt + 2] & 1, u16(ABody, AAt), chars);
    return UTF16ToUTF8(chars);
  }

  // A formula's text result: its own record after the formula, which goes on
  // in further records when it is long, each starting with its flags byte.
  std::string resultText(std::size_t& AAt, std::string_view ABody) const {
    if (!biff8_) return bytesText(ABody.substr(std::min<std::size_t>(2, ABody.size()), u16(ABody, 0)));
    const std::size_t count = u16(ABody, 0);
    if (ABody.size() < 3) return "";
    std::u16string chars;
    bool wide = ABody[2] & 1;
    std::string_view bytes = ABody.substr(3);
    for (;;) {
      appendChars(bytes, wide, count - chars.size(), chars);
      std::size_t at = AAt;
      TRecord more;
      if (chars.size() >= count || !next(at, more) || more.Type != 0x003C || more.Body.empty()) break;
      AAt = at;
      wide = more.Body[0] & 1;
      bytes = more.Body.substr(1);
    }
    return UTF16ToUTF8(chars);
  }

  static TsValue errorOf(std::uint8_t ACode) {
    TsValue v;
    v.Kind = cctError;
    switch (ACode) {
      case 0x00: v.Error = TsErrorValue::errEmptyIntersection; break;
      case 0x07: v.Error = TsErrorValue::errDivideByZero; break;
      case 0x0F: v.Error = TsErrorValue::errWrongType; break;
      case 0x17: v.Error = TsErrorValue::errIllegalRef; break;
      case 0x1D: v.Error = TsErrorValue::errWrongName; break;
      case 0x24: v.Error = TsErrorValue::errOverflow; break;
      default: v.Error = TsErrorValue::errArgError; break;
    }
    return v;
  }
  static TsValue boolOf(bool AValue) {
    TsValue v;
    v.Kind = cctBool;
    v.Bool = AValue;
    return v;
  }

  // The values of the worksheet whose records start at APosition.
  std::vector<TRecordValue> values(std::uint32_t APosition) const {
    std::vector<TRecordValue> out;
    std::size_t at = APosition;
    TRecord r;
    if (!next(at, r) || r.Type != 0x0809 || u16(r.Body, 2) != 0x0010) return out;
    int depth = 1;
    // The formula whose text result the next text record holds.
    std::optional<std::size_t> awaitingText;
    while (depth > 0 && next(at, r)) {
      if (r.Type == 0x0809) ++depth;
      else if (r.Type == 0x000A) --depth;
      if (depth != 1 || r.Body.size() < 6) continue;
      const TRecordValue cell{u16(r.Body, 0), u16(r.Body, 2), u16(r.Body, 4), {}};
      if (r.Type == 0x0006 && r.Body.size() >= 14) {
        out.push_back(cell);
        TsValue& v = out.back().Value;
        awaitingText.reset();
        if (u16(r.Body, 12) != 0xFFFF) {
          double number;
          std::memcpy(&number, r.Body.data() + 6, sizeof number);
          v.Kind = cctNumber;
          v.Number = number;
        } else if (r.Body[6] == 0) {
          v.Kind = cctUTF8String;
          awaitingText = out.size() - 1;
        } else if (r.Body[6] == 1) {
          v = boolOf(r.Body[8] != 0);
        } else if (r.Body[6] == 2) {
          v = errorOf(std::uint8_t(r.Body[8]));
        } else {
          v.Kind = cctUTF8String;  // an empty text
        }
      } else if (r.Type == 0x0207 && awaitingText) {
        out[*awaitingText].Value.Text = resultText(at, r.Body);
        awaitingText.reset();
      } else if (r.Type == 0x0205 && r.Body.size() >= 8) {
        out.push_back(cell);
        out.back().Value = r.Body[7] ? errorOf(std::uint8_t(r.Body[6])) : boolOf(r.Body[6] != 0);
      }
    }
    return out;
  }

  std::string_view stream_;
  bool biff8_ = true;
  int codePage_ = 1252;
  bool date1904_ = false;
  std::map<int, std::string> formats_;
  std::vector<int> xfFormats_;
  std::vector<bool> xfIsDate_;
};

void writeRecordValues(TsWorksheet& ASheet, const TRecordSheet& AValues, const TRecordReader& AReader) {
  for (const TRecordValue& c : AValues.Values) {
    switch (c.Value.Kind) {
      case cctNumber:
        if (AReader.IsDate(c.Xf)) ASheet.WriteDateTime(c.Row, c.Col, AReader.Date(c.Value.Number));
        else ASheet.WriteNumber(c.Row, c.Col, c.Value.Number);
        break;
      case cctUTF8String: ASheet.WriteUTF8Text(c.Row, c.Col, c.Value.Text); break;
      case cctBool: ASheet.WriteBoolValue(c.Row, c.Col, c.Value.Bool); break;
      case cctError: ASheet.WriteErrorValue(c.Row, c.Col, c.Value.Error); break;
      default: break;
    }
  }
}

// What libfreexl gives, as the reading process sends it: entries of a kind
// byte and their fields — 'S' a sheet and its name; 'T' a text, 'N' a number
// and 'D' a date, each with its row and column; 'F' libfreexl's error code,
// which ends the cells; 'E' the end of the stream.
class TCellStream {
 public:
  explicit TCellStream(std::string_view AData) : data_(AData) {}

  static void Put(std::string& AOut, char AKind) { AOut += AKind; }
  static void PutNumber(std::string& AOut, std::int64_t AValue) {
    AOut.append(reinterpret_cast<const char*>(&AValue), sizeof AValue);
  }
  static void PutValue(std::string& AOut, double AValue) {
    AOut.append(reinterpret_cast<const char*>(&AValue), sizeof AValue);
  }
  static void PutText(std::string& AOut, std::string_view AText) {
    PutNumber(AOut, std::int64_t(AText.size()));
    AOut.append(AText);
  }

  // A stream cut short reads as its end.
  char Kind() { return at_ < data_.size() ? data_[at_++] : 'E'; }
  std::int64_t Number() {
    std::int64_t v = 0;
    take(&v, sizeof v);
    return v;
  }
  double Value() {
    double v = 0;
    take(&v, sizeof v);
    return v;
  }
  std::string Text() {
    const std::int64_t size = Number();
    if (size < 0 || std::uint64_t(size) > data_.size() - at_) {
      at_ = data_.size();
      return {};
    }
    std::string text(data_.substr(at_, std::size_t(size)));
    at_ += std::size_t(size);
    return text;
  }

 private:
  void take(void* AOut, std::size_t ASize) {
    if (data_.size() - at_ < ASize) {
      at_ = data_.size();
      return;
    }
    std::memcpy(AOut, data_.data() + at_, ASize);
    at_ += ASize;
  }

  std::string_view data_;
  std::size_t at_ = 0;
};

// Every cell libfreexl finds in the workbook at APath, as a cell stream.
std::string freeXlCells(const std::string& APath) {
  std::string out;
  TFreeXlHandle xls;
  if (const int rc = freeXl().freexl_open(APath.c_str(), &xls.Handle); rc != FREEXL_OK) {
    TCellStream::Put(out, 'F');
    TCellStream::PutNumber(out, rc);
    return out;
  }
  unsigned int sheets = 0;
  if (const int rc = freeXl().freexl_get_info(xls.Handle, FREEXL_BIFF_SHEET_COUNT, &sheets); rc != FREEXL_OK) {
    TCellStream::Put(out, 'F');
    TCellStream::PutNumber(out, rc);
    return out;
  }
  const auto cell = [&](char AKind, unsigned int ARow, unsigned short ACol) {
    TCellStream::Put(out, AKind);
    TCellStream::PutNumber(out, ARow);
    TCellStream::PutNumber(out, ACol);
  };
  for (unsigned short s = 0; s < sheets; ++s) {
    const char* name = nullptr;
    if (freeXl().freexl_get_worksheet_name(xls.Handle, s, &name) != FREEXL_OK || !name) name = "Sheet";
    TCellStream::Put(out, 'S');
    TCellStream::PutText(out, name);
    unsigned int rows = 0;
    unsigned short cols = 0;
    int rc = freeXl().freexl_select_active_worksheet(xls.Handle, s);
    if (rc == FREEXL_OK) rc = freeXl().freexl_worksheet_dimensions(xls.Handle, &rows, &cols);
    if (rc != FREEXL_OK) {
      TCellStream::Put(out, 'F');
      TCellStream::PutNumber(out, rc);
      return out;
    }
    for (unsigned int r = 0; r < rows; ++r)
      for (unsigned short c = 0; c < cols; ++c) {
        FreeXL_CellValue v;
        if (freeXl().freexl_get_cell_value(xls.Handle, r, c, &v) != FREEXL_OK) continue;
        double date;
        switch (v.type) {
          case FREEXL_CELL_INT:
            cell('N', r, c);
            TCellStream::PutValue(out, double(v.value.int_value));
            break;
          case FREEXL_CELL_DOUBLE:
            cell('N', r, c);
            TCellStream::PutValue(out, v.value.double_value);
            break;
          case FREEXL_CELL_TEXT:
          case FREEXL_CELL_SST_TEXT:
            cell('T', r, c);
            TCellStream::PutText(out, v.value.text_value ? v.value.text_value : "");
            break;
          case FREEXL_CELL_DATE:
            if (!ParseIsoDateTime(v.value.text_value, date)) break;
            cell('D', r, c);
            TCellStream::PutValue(out, date);
            break;
          case FREEXL_CELL_DATETIME: {
            std::string iso = v.value.text_value;
            if (iso.size() > 10) iso[10] = 'T';
            if (!ParseIsoDateTime(iso, date)) break;
            cell('D', r, c);
            TCellStream::PutValue(out, date);
            break;
          }
          case FREEXL_CELL_TIME:
            cell('D', r, c);
            TCellStream::PutValue(out, timeOfDay(v.value.text_value));
            break;
          default: break;
        }
      }
  }
  return out;
}

// libfreexl does not survive every damaged workbook: some read or write past
// its buffers. It reads in a child process, which sends the cells back; a
// child that dies or sends no end leaves the file refused, and this process
// untouched.
std::string readInChild(const std::string& APath, const std::string& ASource) {
  freeXl();  // loaded here, so a missing library is reported as such
  const auto refused = [&](const std::string& AWhy) {
    return EFPSpreadsheet("Файл Excel \"" + ASource + "\" не читается: " + AWhy);
  };
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw refused(std::strerror(errno));
  const pid_t child = fork();
  if (child < 0) {
    const int error = errno;
    ::close(fds[0]);
    ::close(fds[1]);
    throw refused(std::strerror(error));
  }
  if (child == 0) {
    ::close(fds[0]);
    std::string out;
    try {
      out = freeXlCells(APath);
      TCellStream::Put(out, 'E');
    } catch (...) {
      _exit(2);
    }
    for (std::size_t done = 0; done < out.size();) {
      const ssize_t wrote = ::write(fds[1], out.data() + done, out.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) _exit(3);
      done += std::size_t(wrote);
    }
    _exit(0);
  }
  ::close(fds[1]);
  std::string got;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, std::size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty() || got.back() != 'E')
    throw refused("файл повреждён");
  return got;
}

// libfreexl reads from a file only: the bytes go to a file of the temporary
// folder (TMPDIR), removed when the reading ends.
class TTemporaryCopy {
 public:
  TTemporaryCopy(std::string_view AData, const std::string& ASource) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    name_ = (error ? std::filesystem::path("/tmp") : folder) / "velko-xls-XXXXXX";
    const int fd = mkstemp(name_.data());
    if (fd < 0)
      throw EFPSpreadsheet("Файл Excel \"" + ASource + "\" не читается: не удалось создать временный файл в \"" +
                           name_.substr(0, name_.rfind('/')) + "\": " + std::strerror(errno));
    std::size_t done = 0;
    int failure = 0;
    while (done < AData.size()) {
      const ssize_t wrote = ::write(fd, AData.data() + done, AData.size() - done);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) {
        failure = wrote < 0 ? errno : ENOSPC;
        break;
      }
      done += std::size_t(wrote);
    }
    ::close(fd);
    if (failure) {
      std::remove(name_.c_str());
      throw EFPSpreadsheet("Файл Excel \"" + ASource +
                           "\" не читается: не удалось записать временный файл: " + std::strerror(failure));
    }
  }
  ~TTemporaryCopy() { std::remove(name_.c_str()); }
  TTemporaryCopy(const TTemporaryCopy&) = delete;
  TTemporaryCopy& operator=(const TTemporaryCopy&) = delete;
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

}  // namespace

void ReadXls(TsWorkbook& ABook, std::string_view AData, const std::string& ASource) {
  std::vector<TRecordSheet> recordSheets;
  std::optional<std::string> stream = TCompoundFile(AData).Stream("Workbook");
  if (!stream) stream = TCompoundFile(AData).Stream("Book");
  TRecordReader records(stream ? std::string_view(*stream) : std::string_view());
  if (stream) recordSheets = records.Sheets();

  // Only a compound file whose directory can be followed goes to libfreexl,
  // with its entries' name lengths kept within the entries.
  std::string bytes(AData);
  if (!TCompoundFile(AData).CutNameLengths(bytes))
    throw EFPSpreadsheet("Файл Excel \"" + ASource + "\" не читается: это не книга Excel или она повреждена");
  const TTemporaryCopy copy(bytes, ASource);
  const std::string cells = readInChild(copy.Name(), ASource);
  TsWorksheet* sheet = nullptr;
  std::string name;
  unsigned short s = 0;
  const auto ownRecords = [&] {
    // The sheet's own records, found by its name, else by its place.
    const TRecordSheet* own = nullptr;
    for (const TRecordSheet& candidate : recordSheets)
      if (candidate.Name == name) own = &candidate;
    if (!own && s < recordSheets.size()) own = &recordSheets[s];
    if (own) writeRecordValues(*sheet, *own, records);
    ++s;
  };
  for (TCellStream in(cells);;) {
    const char kind = in.Kind();
    if (kind == 'E') break;
    if (kind == 'F') fail(ASource, int(in.Number()));
    if (kind == 'S') {
      if (sheet) ownRecords();
      name = in.Text();
      sheet = ABook.AddWorksheet(TsWorkbook::ValidWorksheetName(name) ? name : "Sheet", true);
      continue;
    }
    const std::uint32_t row = std::uint32_t(in.Number());
    const std::uint32_t col = std::uint32_t(in.Number());
    if (!sheet) break;
    if (kind == 'T') sheet->WriteUTF8Text(row, col, in.Text());
    else if (kind == 'N') sheet->WriteNumber(row, col, in.Value());
    else sheet->WriteDateTime(row, col, in.Value());
  }
  if (sheet) ownRecords();
}
