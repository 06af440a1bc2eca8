// Opens arbitrary bytes as a memo file of each kind (dBase III, dBase IV,
// FoxPro), reads the values of the first blocks, writes a value in place and
// one appended, and checks that each reads back, that the header keeps its
// bytes (past the next free block and the block length) and that an appended
// value lands at the next free block when the header's is usable, else past
// the end of the file, never over the header or the values before it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "dbf/table_file_layout.h"
#include "dbf/memo_file.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

std::string contents(TMemoryStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.GetSize()));
}

std::uint32_t nextFreeOf(std::string_view b, bool fox) {
  if (b.size() < 4) return 0;
  auto u = [&](int i) { return std::uint32_t(std::uint8_t(b[std::size_t(i)])); };
  return fox ? u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3) : u(3) << 24 | u(2) << 16 | u(1) << 8 | u(0);
}

// The header's bytes that a write may change: the next free block, the block
// length and the dBase III level byte.
bool mayChange(std::size_t at) { return at < 4 || at == 6 || at == 7 || at == 16 || at == 20 || at == 21; }

void runKind(TXBaseVersion level, std::string_view file, std::uint32_t blockNo, int readSize, int length) {
  TMemoryStream stream;
  stream.WriteBuffer(file.data(), std::int64_t(file.size()));
  std::unique_ptr<TMemoFile> memo;
  if (level == tlFoxPro) memo = std::make_unique<TFoxProMemoFile>(nullptr);
  else memo = std::make_unique<TDbaseMemoFile>(nullptr);
  memo->DbfVersion = level;
  memo->SetStream(&stream);
  memo->SetMode(pmMemoryOpen);
  try {
    memo->OpenMemo();
  } catch (const Exception&) {
    return;
  }
  TMemoryStream value;
  for (int block = 0; block < 24; ++block) memo->ReadMemo(block, &value);
  memo->ReadMemo(int(blockNo & 0x7FFFFFFF), &value);

  const std::string before = contents(stream);
  const bool fox = level == tlFoxPro;
  const std::int64_t blockLen = memo->RecordSize();
  TMemoryStream written;
  written.WriteBytes(std::string(std::size_t(length), 'v'));
  int block = int(blockNo & 0x7FFFFFFF);
  try {
    memo->WriteMemo(block, readSize, &written);
  } catch (const Exception&) {
    return;
  }
  memo->FlushHeader();
  const std::string after = contents(stream);
  for (std::size_t at = 0; at < std::size_t(MemoHeaderLayout::Size) && at < before.size(); ++at)
    check(mayChange(at) || after[at] == before[at]);
  if (length == 0) return;
  check(block > 0 && std::int64_t(block) * blockLen >= MemoHeaderLayout::Size);
  if (block != int(blockNo & 0x7FFFFFFF)) {
    // Appended: at the header's next free block, or past every byte there was.
    std::int64_t headerNext = nextFreeOf(before, fox);
    std::int64_t at = std::int64_t(block) * blockLen;
    check(block == headerNext || at >= std::int64_t(before.size()));
    for (std::size_t i = MemoHeaderLayout::Size; i < before.size() && std::int64_t(i) < at; ++i)
      check(after[i] == before[i]);
  }
  memo->ReadMemo(block, &value);
  std::string back = contents(value);
  check(back == std::string(std::size_t(length), 'v'));
}

}  // namespace

// The first 8 bytes choose the block written and the size the old value had;
// the rest is the memo file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::uint32_t blockNo, readSize;
  std::memcpy(&blockNo, data, 4);
  std::memcpy(&readSize, data + 4, 4);
  std::string_view file(reinterpret_cast<const char*>(data + 8), size - 8);
  int length = int(readSize % 1500);
  for (TXBaseVersion level : {tlDbase3, tlDbase4, tlFoxPro})
    runKind(level, file, blockNo, int(readSize % 4000), length);
  return 0;
}
