/*
 * Reads and builds zip archives in memory through libzip, whose functions are reached by way of
 * ZipLibrary(), and turns its failures into EFPSpreadsheet. The reader opens the caller's bytes in
 * place, and Read checks a member's declared size against the caps before it unpacks in chunks.
 * The writer keeps the bytes of added members until Finish closes the archive into a memory source
 * and reads that source back. Add calls must come before Finish, which gives up the archive.
 */
#include "platform/sheet/sheet_zip.h"

#include <deque>

#include "platform/classes/zip_library.h"
#include "platform/sheet/sheet_types.h"

namespace {
// Never returns, so callers release their libzip objects and copy the error text before they call
// it.
[[noreturn]] void zipFailure(const std::string& ASource, const std::string& AWhat) {
  throw EFPSpreadsheet("Файл \"" + ASource + "\" не читается как zip-архив: " + AWhat);
}
std::string errorText(int ACode) {
  zip_error_t error;
  ZipLibrary().zip_error_init_with_code(&error, ACode);
  // The string belongs to the error object, so it is copied before zip_error_fini frees it.
  std::string text = ZipLibrary().zip_error_strerror(&error);
  ZipLibrary().zip_error_fini(&error);
  return text;
}
}  // namespace

struct TSheetZipReader::TState {
  zip_t* archive = nullptr;
};

TSheetZipReader::TSheetZipReader(std::string_view AData, const std::string& ASource, std::size_t AMemberCap)
    : state_(std::make_unique<TState>()), source_(ASource), memberCap_(AMemberCap) {
  zip_error_t error;
  ZipLibrary().zip_error_init(&error);
  // The 0 leaves the bytes with the caller: libzip neither copies nor frees them.
  zip_source_t* source = ZipLibrary().zip_source_buffer_create(AData.data(), AData.size(), 0, &error);
  if (!source) {
    const std::string text = ZipLibrary().zip_error_strerror(&error);
    ZipLibrary().zip_error_fini(&error);
    zipFailure(ASource, text);
  }
  state_->archive = ZipLibrary().zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!state_->archive) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it.
    ZipLibrary().zip_source_free(source);
    const std::string text = ZipLibrary().zip_error_strerror(&error);
    ZipLibrary().zip_error_fini(&error);
    zipFailure(ASource, text);
  }
  ZipLibrary().zip_error_fini(&error);
}

TSheetZipReader::~TSheetZipReader() {
  if (state_->archive) ZipLibrary().zip_discard(state_->archive);
}

bool TSheetZipReader::Has(const std::string& AName) const {
  return ZipLibrary().zip_name_locate(state_->archive, AName.c_str(), 0) >= 0;
}

std::string TSheetZipReader::Read(const std::string& AName) {
  // The size the archive declares decides before anything is unpacked; a
  // member that unpacks to more than it declared is broken.
  const zip_int64_t index = ZipLibrary().zip_name_locate(state_->archive, AName.c_str(), 0);
  if (index < 0) zipFailure(source_, "нет части \"" + AName + "\"");
  zip_stat_t stat;
  ZipLibrary().zip_stat_init(&stat);
  if (ZipLibrary().zip_stat_index(state_->archive, zip_uint64_t(index), 0, &stat) != 0 ||
      !(stat.valid & ZIP_STAT_SIZE))
    zipFailure(source_, "часть \"" + AName + "\" повреждена");
  // unpacked_ grows with each Read, even of the same member. With the default caps two members of
  // 400 MiB pass and a third is refused, as 1200 MiB exceeds 1024.
  if (stat.size > memberCap_ || unpacked_ + stat.size > SheetZipTotalCap)
    zipFailure(source_, "часть \"" + AName + "\" распаковывается в слишком большой объём");
  zip_file_t* file = ZipLibrary().zip_fopen_index(state_->archive, zip_uint64_t(index), 0);
  if (!file) zipFailure(source_, "нет части \"" + AName + "\"");
  std::string data;
  data.reserve(std::size_t(stat.size));
  char buffer[65536];
  for (;;) {
    const zip_int64_t got = ZipLibrary().zip_fread(file, buffer, sizeof buffer);
    if (got < 0) {
      // The error belongs to the open file, so its text is copied before zip_fclose.
      const std::string text = ZipLibrary().zip_error_strerror(ZipLibrary().zip_file_get_error(file));
      ZipLibrary().zip_fclose(file);
      zipFailure(source_, "часть \"" + AName + "\" повреждена (" + text + ")");
    }
    if (got == 0) break;
    data.append(buffer, std::size_t(got));
    // Checked after each chunk, so a false size costs at most one buffer, 64 KiB, beyond what was
    // declared.
    if (data.size() > stat.size) {
      ZipLibrary().zip_fclose(file);
      zipFailure(source_, "часть \"" + AName + "\" повреждена (больше заявленного размера)");
    }
  }
  ZipLibrary().zip_fclose(file);
  unpacked_ += data.size();
  return data;
}

struct TSheetZipWriter::TState {
  zip_source_t* buffer = nullptr;
  zip_t* archive = nullptr;
  // libzip reads the members' bytes only when the archive closes.
  std::deque<std::string> members;
};

TSheetZipWriter::TSheetZipWriter() : state_(std::make_unique<TState>()) {
  zip_error_t error;
  ZipLibrary().zip_error_init(&error);
  state_->buffer = ZipLibrary().zip_source_buffer_create(nullptr, 0, 0, &error);
  if (state_->buffer) {
    // zip_close drops the archive's reference to the source; this extra one keeps the written
    // bytes for Finish.
    ZipLibrary().zip_source_keep(state_->buffer);
    state_->archive = ZipLibrary().zip_open_from_source(state_->buffer, ZIP_TRUNCATE, &error);
  }
  const std::string text = ZipLibrary().zip_error_strerror(&error);
  ZipLibrary().zip_error_fini(&error);
  if (!state_->archive) throw EFPSpreadsheet("Не удалось начать zip-архив: " + text);
}

TSheetZipWriter::~TSheetZipWriter() {
  if (state_->archive) ZipLibrary().zip_discard(state_->archive);
  if (state_->buffer) ZipLibrary().zip_source_free(state_->buffer);
}

void TSheetZipWriter::Add(const std::string& AName, std::string AData, bool AStored) {
  // A deque does not move its elements when it grows at the end, so the pointers given to libzip
  // stay valid; in a vector, short strings would move together with their characters.
  state_->members.push_back(std::move(AData));
  const std::string& data = state_->members.back();
  zip_source_t* source = ZipLibrary().zip_source_buffer(state_->archive, data.data(), data.size(), 0);
  const zip_int64_t index =
      source ? ZipLibrary().zip_file_add(state_->archive, AName.c_str(), source, ZIP_FL_ENC_UTF_8) : -1;
  if (index < 0) {
    // The archive takes over the source only when adding succeeds.
    if (source) ZipLibrary().zip_source_free(source);
    throw EFPSpreadsheet("Не удалось добавить \"" + AName +
                         "\" в zip-архив: " + ZipLibrary().zip_strerror(state_->archive));
  }
  // Fast deflate: the members are large, repetitive XML.
  ZipLibrary().zip_set_file_compression(state_->archive, zip_uint64_t(index), AStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                        AStored ? 0 : 1);
}

std::string TSheetZipWriter::Finish() {
  if (ZipLibrary().zip_close(state_->archive) < 0) {
    const std::string text = ZipLibrary().zip_strerror(state_->archive);
    throw EFPSpreadsheet("Не удалось записать zip-архив: " + text);
  }
  // zip_close has freed the archive; without the null the destructor would discard it again. If
  // closing fails, the pointer stays and the destructor discards the archive.
  state_->archive = nullptr;
  state_->members.clear();
  zip_stat_t stat;
  std::string bytes;
  if (ZipLibrary().zip_source_stat(state_->buffer, &stat) < 0 || ZipLibrary().zip_source_open(state_->buffer) < 0)
    throw EFPSpreadsheet("Не удалось прочитать собранный zip-архив: " + errorText(ZIP_ER_READ));
  bytes.resize(std::size_t(stat.size));
  const zip_int64_t got = ZipLibrary().zip_source_read(state_->buffer, bytes.data(), stat.size);
  ZipLibrary().zip_source_close(state_->buffer);
  if (got != zip_int64_t(stat.size)) throw EFPSpreadsheet("Не удалось прочитать собранный zip-архив");
  return bytes;
}
