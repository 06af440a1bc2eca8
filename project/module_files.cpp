/*
 * Finds, reads and writes modules kept as files. ResolveExternalFolder picks one usable folder,
 * and LoadExternalModules sends an ftp URL to loadFtp and any other accepted path to loadLocal.
 * Both loaders list the folder once, select sources by extension, look for each form in that same
 * listing and hand its text to ReadModuleFormFile. The writers produce the root element and class
 * name attribute that this reader expects.
 */
#include "project/module_files.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "platform/classes/name_compare.h"
#include "platform/classes/string_list.h"
#include "platform/classes/string_stream.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/string_utils.h"
#include "project/app_document.h"
#include "project/project_options.h"
#include "project/url_fetch.h"
#include "project/xml_tree.h"

namespace {

constexpr char kFormExt[] = ".md";
constexpr char kFormRoot[] = "Object";

// Text read as lines, as the editor keeps it: byte-order mark dropped, line
// breaks made the platform's.
std::string linesText(const std::string& bytes) {
  TBytesStream stream(bytes);
  TStringList lines;
  lines.LoadFromStream(&stream);
  return lines.Text();
}

std::string readLocalFile(const std::string& fileName) {
  TBytesStream stream;
  stream.LoadFromFile(fileName);
  return stream.Bytes();
}

std::string crlfLines(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  // Set between splitting and joining, so it governs the text that is returned.
  lines.LineBreak = "\r\n";
  return lines.Text();
}

// The entry named Name + ".md": the exact name first, else one that differs only
// in ASCII case (form files made on systems that ignore case).
std::optional<std::string> findFormFile(const std::vector<std::string>& entries, const std::string& name) {
  // The extension is appended, not exchanged, so the source "a.b.pas" gives the module "a.b" and
  // the form "a.b.md".
  std::string wanted = name + kFormExt;
  if (std::find(entries.begin(), entries.end(), wanted) != entries.end()) return wanted;
  // When several entries differ only in case, the first in the list wins: of "UNIT1.md" and
  // "unit1.md", the sorted local list puts the capitals first.
  for (const std::string& e : entries)
    if (SameName(e, wanted)) return e;
  return std::nullopt;
}

bool isSource(const std::string& entry, const std::string& sourceExt) {
  // The extension is compared with its dot: for ".pas", "Unit1.PAS" qualifies and "Unit1.pas.bak"
  // does not.
  return SameName(ExtractFileExt(entry), sourceExt);
}

std::vector<std::string> localFiles(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  // A directory_iterator promises no order, so sorting is what makes the module order repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

bool loadLocal(const std::string& folder, const std::string& sourceExt, std::vector<TModuleFile>& modules) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return false;
  std::string dir = IncludeTrailingPathDelimiter(folder);
  std::vector<std::string> entries = localFiles(folder);
  for (const std::string& entry : entries) {
    if (!isSource(entry, sourceExt)) continue;
    // The module joins the list before its form is read. If the form raises an error, this entry
    // stays behind with its code and with HasForm still false.
    TModuleFile& m = modules.emplace_back();
    m.Name = ChangeFileExt(entry, "");
    m.Code = linesText(readLocalFile(dir + entry));
    if (auto form = findFormFile(entries, m.Name)) {
      ReadModuleFormFile(readLocalFile(dir + *form), dir + *form, m.ClassName, m.Object);
      // Set only once the read has returned, so true means that ClassName and Object were filled
      // from the file.
      m.HasForm = true;
    }
  }
  return true;
}

bool loadFtp(const std::string& folder, const std::string& sourceExt, std::vector<TModuleFile>& modules) {
  std::vector<std::string> entries;
  try {
    entries = FtpListFolder(folder);
  } catch (const EFetchError&) {
    return false;
  }
  for (const std::string& entry : entries) {
    if (!isSource(entry, sourceExt)) continue;
    std::string code;
    try {
      // The source is fetched before a module is appended, so a failed download leaves no
      // half-filled entry in the list.
      code = FetchURL(FtpEntryURL(folder, entry));
    } catch (const EFetchError&) {
      continue;
    }
    TModuleFile& m = modules.emplace_back();
    m.Name = ChangeFileExt(entry, "");
    m.Code = linesText(code);
    if (auto form = findFormFile(entries, m.Name)) {
      std::string url = FtpEntryURL(folder, *form);
      std::string text;
      try {
        text = FetchURL(url);
      } catch (const EFetchError&) {
        continue;  // the module stays without its form
      }
      // The second argument ends up in error messages, so the URL is passed without its user name
      // and password.
      ReadModuleFormFile(text, URLWithoutCredentials(url), m.ClassName, m.Object);
      m.HasForm = true;
    }
  }
  return true;
}

}  // namespace

const char* ModuleSourceExt(bool ExtendedDialect) { return ExtendedDialect ? ".vp" : ".pas"; }

std::string ResolveExternalFolder(const std::string& ExternalPath) {
  TStringList candidates;
  candidates.Delimiter = ';';
  // Blanks separate candidates too, so a folder name containing one must be quoted.
  candidates.QuoteChar = '"';
  candidates.SetDelimitedText(ExternalPath);
  for (int i = 0; i < candidates.Count(); ++i) {
    // Expansion follows the split, so a semicolon inside a variable's value does not divide the
    // candidate. Trimming comes last and also removes outer blanks that the value brought in.
    std::string folder = Trim(ExpandPathVariables(candidates.Get(i)));
    if (folder.empty() || IsHttpURL(folder)) continue;
    if (IsFtpURL(folder)) {
      if (FtpFolderExists(folder)) return folder;
      continue;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return ExcludeTrailingPathDelimiter(folder);
  }
  return {};
}

bool LoadExternalModules(const std::string& Folder, const std::string& SourceExt, std::vector<TModuleFile>& Modules) {
  // Without this test a web URL would fall through to loadLocal and be taken for a path on disk.
  if (IsHttpURL(Folder)) return false;
  return IsFtpURL(Folder) ? loadFtp(Folder, SourceExt, Modules) : loadLocal(Folder, SourceExt, Modules);
}

void ReadModuleFormFile(const std::string& Text, const std::string& FileName, std::string& ClassName,
                        std::string& Object) {
  TXmlDocument xml = TXmlDocument::Parse(Text, FileName);
  TXmlNode root = xml.Root();
  // Checked before either output is assigned, so a wrong root leaves the caller's ClassName and
  // Object as they were.
  if (root.Name() != kFormRoot) throw EAppDocumentError(FileName + " не содержит метаданных");
  ClassName = root.Attribute("ClassName");
  Object = root.Text();
}

void WriteModuleSourceFile(const std::string& FileName, const std::string& Code) {
  TBytesStream(crlfLines(Code)).SaveToFile(FileName);
}

void WriteModuleFormFile(const std::string& FileName, const std::string& ClassName, const std::string& Object) {
  TXmlDocument xml(kFormRoot);
  TXmlNode root = xml.Root();
  // ReadModuleFormFile does not read this attribute back.
  root.SetAttribute("ImageIndex", "1");
  root.SetAttribute("ClassName", ClassName);
  root.AddText(crlfLines(Object));
  TBytesStream(xml.Save()).SaveToFile(FileName);
}
