// Extracts arbitrary bytes as a zip archive into a folder of its own, then
// checks that nothing was made beside that folder and that no link inside it
// leads out: an archive that writes outside ends the run.
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/classes/streams.h"
#include "platform/classes/zipper.h"

namespace {
namespace fs = std::filesystem;

struct TArchiveSource : TObject {
  TStream* Archive = nullptr;
  void Open(TObject*, TObject*& AStream) { AStream = Archive; }
};

// A folder of this process that holds only the output folder between runs;
// removed at exit (its name kept where no destructor runs before that).
char scratchName[PATH_MAX];

const fs::path& scratchFolder() {
  static const fs::path folder = [] {
    const std::string name = (fs::temp_directory_path() / "velko-fuzz-zip.XXXXXX").string();
    if (name.size() >= sizeof scratchName) std::abort();
    std::memcpy(scratchName, name.c_str(), name.size() + 1);
    if (!::mkdtemp(scratchName)) std::abort();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(scratchName, ec);
    });
    return fs::path(scratchName);
  }();
  return folder;
}

bool liesInside(const fs::path& Path, const fs::path& Root) {
  auto [r, p] = std::mismatch(Root.begin(), Root.end(), Path.begin(), Path.end());
  return r == Root.end();
}

void expectNothingOutside(const fs::path& Base, const fs::path& Out) {
  std::error_code ec;
  for (const auto& item : fs::directory_iterator(Base, ec))
    if (item.path() != Out) std::abort();
  if (!fs::exists(Out, ec)) return;
  const fs::path root = fs::canonical(Out, ec);
  for (auto it = fs::recursive_directory_iterator(Out, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_symlink(ec)) continue;
    std::error_code broken;
    const fs::path real = fs::weakly_canonical(it->path(), broken);
    if (!broken && !liesInside(real, root)) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path& base = scratchFolder();
  const fs::path out = base / "out";
  TMemoryStream archive;
  archive.WriteBuffer(data, std::int64_t(size));
  TArchiveSource source;
  source.Archive = &archive;
  {
    TUnZipper unzipper;
    unzipper.OnOpenInputStream = TCustomInputStreamEvent::Of<&TArchiveSource::Open>(&source);
    unzipper.OutputPath = out.string();
    try {
      unzipper.UnZipAllFiles();
    } catch (const Exception&) {
    }
  }
  expectNothingOutside(base, out);
  std::error_code ec;
  fs::remove_all(out, ec);
  return 0;
}
