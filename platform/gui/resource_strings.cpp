/*
 * Looks up the library's texts by identifier and replaces them from a PO catalogue. One table,
 * guarded by one mutex, holds the built-in originals and the translations taken so far.
 * TranslateResourceStrings reads a file, has ReadPoCatalogue cut it into entries, drops the unfit
 * ones and stores the rest; ResourceString then prefers a translation to the original. The mutex
 * is not recursive, so code that holds it must not call ResourceString.
 */
#include "platform/gui/resource_strings.h"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

namespace {

struct TResourceTable {
  std::mutex lock;
  std::map<std::string, std::string> originals, translations;
};

// The cast is needed because std::tolower is undefined for negative char values, which bytes above
// 127 can be.
std::string lowered(std::string_view Text) {
  std::string key(Text);
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

TResourceTable& table() {
  // Allocated once and never deleted, so texts can still be fetched while other static objects are
  // being destroyed.
  static TResourceTable* t = [] {
    auto* made = new TResourceTable;
    const std::pair<const char*, const char*> originals[] = {
        {"rsmtwarning", "Warning"},
        {"rsmterror", "Error"},
        {"rsmtinformation", "Information"},
        {"rsmtconfirmation", "Confirmation"},
        {"rsmbok", "&OK"},
        {"rsmbcancel", "Cancel"},
        {"rsmbhelp", "&Help"},
        {"rsmbyes", "&Yes"},
        {"rsmbno", "&No"},
        {"rsmbclose", "&Close"},
        {"rsmbabort", "Abort"},
        {"rsmbretry", "&Retry"},
        {"rsmbignore", "&Ignore"},
        {"rsmball", "&All"},
        {"rsmbnotoall", "No to all"},
        {"rsmbyestoall", "Yes to all"},
    };
    // Keys must be in lower case, since lookups pass through lowered().
    for (const auto& [name, text] : originals) made->originals[std::string("lclstrconsts.") + name] = text;
    return made;
  }();
  return *t;
}

// The text of a quoted PO string, its escapes resolved.
std::string unquoted(std::string_view Quoted) {
  const std::size_t first = Quoted.find('"'), last = Quoted.rfind('"');
  if (first == std::string_view::npos || last <= first) return {};
  std::string text;
  for (std::size_t i = first + 1; i < last; ++i) {
    char c = Quoted[i];
    // The bound keeps a lone backslash before the closing quote as it is. Escapes other than n, t
    // and r give the character itself, so an escaped quote or backslash just loses the backslash
    // in front.
    if (c == '\\' && i + 1 < last) {
      c = Quoted[++i];
      c = c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    }
    text += c;
  }
  return text;
}

// The Format placeholders of Text as "index:type", sorted: "%s %1:d" gives "0:s", "1:d".
std::vector<std::string> placeholders(std::string_view Text) {
  std::vector<std::string> found;
  int next = 0;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '%') continue;
    std::size_t j = i + 1;
    if (j < Text.size() && Text[j] == '%') {
      i = j;
      continue;
    }
    std::size_t digits = j;
    while (digits < Text.size() && std::isdigit(static_cast<unsigned char>(Text[digits]))) ++digits;
    // A placeholder without an index follows the last one taken: "%2:s %s" gives "2:s" and "3:s".
    int index = next;
    if (digits > j && digits < Text.size() && Text[digits] == ':') {
      // An index longer than any argument list could be is no placeholder
      // (Format refuses it): a damaged catalogue must not end the program.
      if (digits - j > 6) continue;
      index = std::stoi(std::string(Text.substr(j, digits - j)));
      j = digits + 1;
    }
    // Width, alignment and precision are passed over, so "%-10.2f" counts as "0:f" and a
    // translation may change them.
    while (j < Text.size() &&
           (std::isdigit(static_cast<unsigned char>(Text[j])) || Text[j] == '-' || Text[j] == '.' || Text[j] == '*'))
      ++j;
    // A percent sign without a known type letter is plain text, as in "50% of", where a space
    // follows it; the index does not advance.
    if (j >= Text.size() || !std::strchr("dusefgnmpxDUSEFGNMPX", Text[j])) continue;
    found.push_back(std::to_string(index) + ":" + char(std::tolower(static_cast<unsigned char>(Text[j]))));
    next = index + 1;
    i = j;
  }
  std::sort(found.begin(), found.end());
  return found;
}

}  // namespace

// Returns a copy, because another thread may replace or clear the translation once the lock is
// released.
std::string ResourceString(std::string_view Name) {
  TResourceTable& t = table();
  std::lock_guard guard(t.lock);
  const std::string key = lowered(Name);
  if (auto it = t.translations.find(key); it != t.translations.end()) return it->second;
  if (auto it = t.originals.find(key); it != t.originals.end()) return it->second;
  return std::string(Name);
}

std::vector<TPoEntry> ReadPoCatalogue(std::string_view Text) {
  std::vector<TPoEntry> entries;
  TPoEntry entry;
  std::string context;
  std::string* continued = nullptr;  // the string a line of only a quoted text goes on
  bool started = false, translated = false;
  // Closes the entry being read and clears the state. Without the test of started, a run of blank
  // lines would add empty entries.
  auto finish = [&] {
    if (started) {
      if (!context.empty()) entry.Identifiers = {context};
      entries.push_back(entry);
    }
    entry = {};
    context.clear();
    continued = nullptr;
    started = translated = false;
  };
  std::istringstream lines{std::string(Text)};
  for (std::string line; std::getline(lines, line);) {
    // A carriage return counts as blank, so files with CRLF line ends still separate their
    // entries.
    const std::size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos) {
      finish();
      continue;
    }
    const std::string_view rest = std::string_view(line).substr(start);
    // Entries need no blank line between them: a comment or msgid after a msgstr starts the next.
    if (translated && rest.front() != '"' && rest.rfind("msgstr", 0) != 0) finish();
    if (rest.rfind("#:", 0) == 0) {
      std::istringstream names{std::string(rest.substr(2))};
      for (std::string name; names >> name;) entry.Identifiers.push_back(name);
    } else if (rest.rfind("#,", 0) == 0) {
      entry.Fuzzy = entry.Fuzzy || rest.find("fuzzy") != std::string_view::npos;
    } else if (rest.front() == '#') {
      // Skips the started = true below, so a plain comment on its own does not become an entry.
      continue;
    } else if (rest.rfind("msgctxt", 0) == 0) {
      context = unquoted(rest);
      continued = &context;
    } else if (rest.rfind("msgid", 0) == 0) {
      entry.Original = unquoted(rest);
      continued = &entry.Original;
    } else if (rest.rfind("msgstr", 0) == 0) {
      entry.Translation = unquoted(rest);
      continued = &entry.Translation;
      translated = true;
    } else if (rest.front() == '"' && continued) {
      *continued += unquoted(rest);
    }
    started = true;
  }
  // The last entry may have no blank line after it.
  finish();
  return entries;
}

bool SamePlaceholders(std::string_view Original, std::string_view Translation) {
  return placeholders(Original) == placeholders(Translation);
}

int TranslateResourceStrings(const std::string& FileName) {
  std::ifstream file(FileName, std::ios::binary);
  if (!file) return 0;
  std::ostringstream text;
  text << file.rdbuf();
  TResourceTable& t = table();
  std::lock_guard guard(t.lock);
  int taken = 0;
  for (const TPoEntry& entry : ReadPoCatalogue(text.str())) {
    if (entry.Fuzzy || entry.Translation.empty() || !SamePlaceholders(entry.Original, entry.Translation)) continue;
    for (const std::string& identifier : entry.Identifiers) {
      const std::string key = lowered(identifier);
      // Identifiers outside the built-in table are ignored, so a catalogue may also hold other
      // texts. The count rises per identifier: an entry naming two known strings adds 2, and a
      // later duplicate overwrites and counts again.
      if (!t.originals.count(key)) continue;
      t.translations[key] = entry.Translation;
      ++taken;
    }
  }
  return taken;
}

void ResetResourceStrings() {
  TResourceTable& t = table();
  std::lock_guard guard(t.lock);
  // The originals stay, since ResourceString falls back to them.
  t.translations.clear();
}
