/*
 * Keeps an ini text in memory as header lines and sections of classified lines, and writes it back
 * whole. The constructors load the text through a TStringList and parse splits it; lookups go
 * through findSection and findKey, and valueOf turns a stored value into the one callers see. An
 * edit ends in changed, which marks the object dirty and, unless updates are cached, has
 * UpdateFile render and save everything. The finders return pointers into vectors, so a result
 * holds only until lines or sections are added or removed.
 */
#include "platform/classes/ini_files.h"

#include <unistd.h>

#include <memory>

#include "platform/classes/encoding.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/int_text.h"

// No creator function is given: TCustomIniFile is abstract, and TIniFile can only be made over a
// file name or a stream.
VELKO_CLASS_DEFINE(TCustomIniFile, TObject, nullptr)
VELKO_CLASS_DEFINE(TIniFile, TCustomIniFile, nullptr)

// Registered by name for scripts and streaming; no published properties.
VELKO_PUBLISH(TCustomIniFile) {}
VELKO_PUBLISH(TIniFile) {}

namespace {
std::string trim(std::string_view s) {
  // Every byte up to the blank is cut, tabs and control characters included. The unsigned cast
  // keeps UTF-8 bytes from 0x80 up from comparing as negative and being cut too.
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

bool quoted(std::string_view v) {
  return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

// A line ends in an escaped line break when it ends in an odd number of backslashes.
bool continues(std::string_view line) {
  // Backslashes pair up as escaped ones, so only an odd count leaves one for the line break: two
  // are a literal backslash, three are a literal backslash and a continuation.
  std::size_t n = 0;
  while (n < line.size() && line[line.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}

std::string escapeLineFeeds(std::string_view v) {
  std::string out;
  // A CR LF pair collapses into one \n, so unescaping gives back a bare LF.
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n') out += "\\n", ++i;
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

std::string unescapeLineFeeds(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      char n = v[i + 1];
      // Other pairs keep their backslash: \t stays two characters and does not become a tab.
      if (n == 'n' || n == 'r' || n == '\\') {
        out += n == 'n' ? '\n' : n == 'r' ? '\r' : '\\';
        ++i;
        continue;
      }
    }
    out += v[i];
  }
  return out;
}
}  // namespace

// ---- TCustomIniFile

std::int64_t TCustomIniFile::ReadInt64(const std::string& Section, const std::string& Ident, std::int64_t Default) {
  return StrToInt64Def(ReadString(Section, Ident, ""), Default);
}

int TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) {
  return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) {
  std::string s = ReadString(Section, Ident, "");
  // Only the first character counts: "10" is true, while "true" is false even when Default is
  // true.
  return s.empty() ? Default : s[0] == '1';
}

void TCustomIniFile::WriteInt64(const std::string& Section, const std::string& Ident, std::int64_t Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value) {
  WriteString(Section, Ident, IntToStr(Value));
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

// ---- TIniFile

TIniFile::TIniFile(const std::string& AFileName, TIniFileOptions AOptions) : TCustomIniFile(AFileName, AOptions) {
  TStringList lines;
  try {
    lines.LoadFromFile(AFileName);
  } catch (const EFOpenError&) {
    // Only a missing file counts as empty; going on after a failed read of an existing one would
    // let the next write replace its content.
    if (::access(AFileName.c_str(), F_OK) == 0) throw;  // there but unreadable
    return;
  }
  encoding_ = lines.Encoding();
  writeBOM_ = lines.WriteBOM;
  parse(lines.Text());
}

// The stream is not freed here and must outlive this object, because even the destructor may write
// to it.
TIniFile::TIniFile(TStream* AStream, TIniFileOptions AOptions) : TCustomIniFile("", AOptions), stream_(AStream) {
  TStringList lines;
  AStream->SetPosition(0);
  lines.LoadFromStream(AStream);
  encoding_ = lines.Encoding();
  writeBOM_ = lines.WriteBOM;
  parse(lines.Text());
}

TIniFile::~TIniFile() {
  if (!dirty_) return;
  try {
    UpdateFile();
  } catch (const Exception&) {
    // A destructor cannot report; the caller who cares calls UpdateFile first.
  }
}

void TIniFile::parse(const std::string& text) {
  TStringList physical;
  physical.SetText(text);
  Section* current = nullptr;
  for (int i = 0; i < physical.Count(); ++i) {
    std::string raw = physical.Get(i);
    // Joining comes before trimming and classifying, so the continued part may hold '=' or start
    // with ';' without becoming an entry of its own. A backslash on the last line has nothing to
    // join and stays.
    while (EscapeLineFeeds() && continues(raw) && i + 1 < physical.Count()) {
      raw.pop_back();
      raw += physical.Get(++i);
    }
    std::string line = trim(raw);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      sections_.push_back(Section{line.substr(1, line.size() - 2), {}});
      // Taken afresh after each push_back, which may move the sections and leave an older pointer
      // dangling.
      current = &sections_.back();
      continue;
    }
    if (!current) {
      header_.push_back(line);
      continue;
    }
    std::size_t eq = line.find('=');
    std::string ident = eq == std::string::npos ? std::string() : trim(std::string_view(line).substr(0, eq));
    // The ';' test comes first because "; a=b" would otherwise pass as a key named "; a".
    if (line.front() == ';') current->Lines.push_back(Line{Line::Comment, line, {}, {}});
    else if (ident.empty()) current->Lines.push_back(Line{Line::Invalid, line, {}, {}});
    else current->Lines.push_back(Line{Line::Key, {}, ident, trim(std::string_view(line).substr(eq + 1))});
  }
}

std::string TIniFile::render() const {
  std::string out;
  for (const std::string& h : header_) out += h + "\n";
  for (std::size_t i = 0; i < sections_.size(); ++i) {
    if (i > 0) out += "\n";
    out += "[" + sections_[i].Name + "]\n";
    for (const Line& l : sections_[i].Lines) {
      if (l.Kind != Line::Key) out += l.Text;
      else out += l.Ident + "=" + (EscapeLineFeeds() ? escapeLineFeeds(l.Value) : l.Value);
      out += "\n";
    }
  }
  return out;
}

bool TIniFile::sameName(const std::string& a, const std::string& b) const {
  return CaseSensitive() ? a == b : AnsiSameText(a, b);
}

TIniFile::Section* TIniFile::findSection(const std::string& name) {
  // Among sections of the same name the first one wins; later ones are still listed and rendered
  // but not reached by name.
  for (Section& s : sections_)
    if (sameName(s.Name, name)) return &s;
  return nullptr;
}

TIniFile::Line* TIniFile::findKey(Section* s, const std::string& ident) {
  if (!s) return nullptr;
  for (Line& l : s->Lines)
    if (l.Kind == Line::Key && sameName(l.Ident, ident)) return &l;
  return nullptr;
}

std::string TIniFile::valueOf(const Line& l) const {
  std::string v = EscapeLineFeeds() ? unescapeLineFeeds(l.Value) : l.Value;
  // Removes a single pair of quotes, just the one WriteString may have added, so quotes inside it
  // survive.
  if (StripQuotes() && quoted(v)) v = v.substr(1, v.size() - 2);
  return v;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) {
  const Line* l = findKey(findSection(Section), Ident);
  return l ? valueOf(*l) : Default;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) {
  // Reading trims and strips quotes, so a value that would lose its outer
  // blanks or quotes that way is kept in quotes.
  std::string stored = Value;
  // A value that is itself "x" with its quotes is stored as ""x"", and reading takes off the outer
  // pair again.
  if (StripQuotes() && (quoted(Value) || trim(Value) != Value)) stored = "\"" + Value + "\"";
  TIniFile::Section* s = findSection(Section);
  if (!s) {
    sections_.push_back(TIniFile::Section{Section, {}});
    s = &sections_.back();
  }
  if (Line* l = findKey(s, Ident)) l->Value = stored;
  else s->Lines.push_back(Line{Line::Key, {}, Ident, stored});
  changed();
}

void TIniFile::ReadSection(const std::string& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (TIniFile::Section* s = findSection(Section))
    for (const Line& l : s->Lines)
      if (l.Kind == Line::Key) Strings->Add(l.Ident);
  Strings->EndUpdate();
}

void TIniFile::ReadSectionRaw(const std::string& Section, TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (TIniFile::Section* s = findSection(Section))
    for (const Line& l : s->Lines) Strings->Add(l.Kind == Line::Key ? l.Ident + "=" + l.Value : l.Text);
  Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) {
  Strings->BeginUpdate();
  Strings->Clear();
  for (const TIniFile::Section& s : sections_) Strings->Add(s.Name);
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(const std::string& Section, TStrings* Strings, TSectionValuesOptions Options) {
  Strings->BeginUpdate();
  Strings->Clear();
  if (TIniFile::Section* s = findSection(Section)) {
    for (const Line& l : s->Lines) {
      if (l.Kind == Line::Key)
        Strings->Add(l.Ident + "=" + (Options.Contains(svoIncludeQuotes) ? l.Value : valueOf(l)));
      else if ((l.Kind == Line::Comment && Options.Contains(svoIncludeComments)) ||
               (l.Kind == Line::Invalid && Options.Contains(svoIncludeInvalid)))
        Strings->Add(l.Text);
    }
  }
  Strings->EndUpdate();
}

void TIniFile::EraseSection(const std::string& Section) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (sameName(it->Name, Section)) {
      sections_.erase(it);
      changed();
      // Leave at once, since erase has invalidated the iterator the loop would advance. A name
      // that is not found changes nothing and causes no write.
      return;
    }
  }
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident) {
  TIniFile::Section* s = findSection(Section);
  if (!s) return;
  for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
    if (it->Kind == Line::Key && sameName(it->Ident, Ident)) {
      s->Lines.erase(it);
      changed();
      return;
    }
  }
}

bool TIniFile::SectionExists(const std::string& Section) { return findSection(Section) != nullptr; }

bool TIniFile::ValueExists(const std::string& Section, const std::string& Ident) {
  return findKey(findSection(Section), Ident) != nullptr;
}

void TIniFile::changed() {
  // Set before saving, so when UpdateFile throws, the change stays pending for a later call or the
  // destructor.
  dirty_ = true;
  if (!cacheUpdates_) UpdateFile();
}

void TIniFile::SetCacheUpdates(bool Value) {
  cacheUpdates_ = Value;
  if (!Value && dirty_) UpdateFile();
}

void TIniFile::UpdateFile() {
  TStringList lines;
  lines.SetText(render());
  lines.WriteBOM = writeBOM_;
  if (stream_) {
    // The text is encoded into a buffer first, so a failure there leaves the stream as it was.
    // Setting the size at the end cuts the rest of a longer old text: 60 bytes written over 100
    // would otherwise keep the last 40.
    TMemoryStream buf;
    lines.SaveToStream(&buf, encoding_);
    stream_->SetPosition(0);
    buf.SaveToStream(stream_);
    stream_->SetSize(stream_->GetPosition());
  } else if (!FileName().empty()) {
    lines.SaveToFile(FileName(), encoding_);
  }
  dirty_ = false;
}
