/*
 * Finds script cases by file extension, which also fixes their dialect, and reads case files
 * whole. A folder yields its own cases without descending into subfolders, possibly none; a single
 * path must be a case or the search throws.
 */
#include "tools/script_cases/case_files.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace {

// The match is case-sensitive: "A.PAS" is no case.
std::optional<TZoLanguage> dialectOf(const std::filesystem::path& File) {
  if (File.extension() == ".pas") return slPascal;
  if (File.extension() == ".vp") return slPPlus;
  return std::nullopt;
}

}  // namespace

std::vector<TScriptCase> FindScriptCases(const std::filesystem::path& Path) {
  std::vector<TScriptCase> cases;
  if (std::filesystem::is_directory(Path)) {
    for (const auto& entry : std::filesystem::directory_iterator(Path)) {
      if (!entry.is_regular_file()) continue;
      if (auto dialect = dialectOf(entry.path())) cases.push_back({entry.path(), *dialect});
    }
    // Directory iteration has no set order; sorting makes runs repeatable.
    std::sort(cases.begin(), cases.end(),
              [](const TScriptCase& a, const TScriptCase& b) { return a.Source < b.Source; });
    return cases;
  }
  auto dialect = dialectOf(Path);
  if (!std::filesystem::is_regular_file(Path) || !dialect)
    throw std::runtime_error(Path.string() + ": neither a folder nor a .pas or .vp case");
  cases.push_back({Path, *dialect});
  return cases;
}

// A missing file gives nothing, an empty one gives an empty text, and one that exists but cannot
// be read throws.
std::optional<std::string> ReadCaseFile(const std::filesystem::path& Path) {
  if (!std::filesystem::exists(Path)) return std::nullopt;
  // Opened at the end, so that the position gives the size.
  std::ifstream in(Path, std::ios::binary | std::ios::ate);
  if (!in.is_open()) throw std::runtime_error(Path.string() + ": cannot be read");
  // Read in one piece into storage with a byte to spare, so the compiler can
  // take the text over and end it without copying it.
  const std::streamoff size = in.tellg();
  std::string text;
  text.reserve(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)) + 1);
  text.resize(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)));
  in.seekg(0);
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw std::runtime_error(Path.string() + ": cannot be read");
  return text;
}
