// Ini files: sections of name=value lines, read and written in place. The file
// (or stream) is read once when the object is made; each change is written
// back at once unless CacheUpdates holds the changes until UpdateFile.
//
// Text rules: lines are trimmed; "[name]" opens a section; a line starting with
// ';' is a comment; names and values are trimmed around '='; lines without '='
// are kept as they are. With StripQuotes a value in matching quotes loses
// them; with EscapeLineFeeds a line ending in a backslash goes on in the next
// line, and values keep line breaks as "\n" on one line. Names of sections and
// keys compare case-insensitively unless CaseSensitive.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/classes/set_of.h"
#include "platform/rtl/object.h"

class TStrings;
class TStream;
class TEncoding;

enum TIniFileOption { ifoStripComments, ifoStripInvalid, ifoEscapeLineFeeds, ifoCaseSensitive, ifoStripQuotes };
using TIniFileOptions = TSetOf<TIniFileOption>;

// Options of ReadSectionValues; the value 2 is svoIncludeInvalid alone.
enum TSectionValuesOption { svoIncludeComments, svoIncludeInvalid, svoIncludeQuotes };
using TSectionValuesOptions = TSetOf<TSectionValuesOption>;

class TCustomIniFile : public TObject {
  VELKO_CLASS_DECLARE(TCustomIniFile)
 public:
  virtual std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) = 0;
  virtual void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) = 0;
  virtual void ReadSection(const std::string& Section, TStrings* Strings) = 0;
  virtual void ReadSectionRaw(const std::string& Section, TStrings* Strings) = 0;
  virtual void ReadSections(TStrings* Strings) = 0;
  virtual void ReadSectionValues(const std::string& Section, TStrings* Strings,
                                 TSectionValuesOptions Options = {}) = 0;
  virtual void EraseSection(const std::string& Section) = 0;
  virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
  virtual void UpdateFile() = 0;
  virtual bool SectionExists(const std::string& Section) = 0;
  virtual bool ValueExists(const std::string& Section, const std::string& Ident) = 0;

  // Typed values over the texts: integers in decimal or "$hex"; Booleans
  // written as "1" and "0" and read as true when the text starts with "1" (an
  // empty or missing value gives Default).
  std::int64_t ReadInt64(const std::string& Section, const std::string& Ident, std::int64_t Default);
  int ReadInteger(const std::string& Section, const std::string& Ident, int Default);
  bool ReadBool(const std::string& Section, const std::string& Ident, bool Default);
  void WriteInt64(const std::string& Section, const std::string& Ident, std::int64_t Value);
  void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
  void WriteBool(const std::string& Section, const std::string& Ident, bool Value);

  const std::string& FileName() const { return fileName_; }
  TIniFileOptions Options() const { return options_; }
  bool EscapeLineFeeds() const { return options_.Contains(ifoEscapeLineFeeds); }
  bool CaseSensitive() const { return options_.Contains(ifoCaseSensitive); }
  void SetCaseSensitive(bool Value) { setOption(ifoCaseSensitive, Value); }
  bool StripQuotes() const { return options_.Contains(ifoStripQuotes); }
  void SetStripQuotes(bool Value) { setOption(ifoStripQuotes, Value); }

 protected:
  TCustomIniFile(std::string fileName, TIniFileOptions options) : fileName_(std::move(fileName)), options_(options) {}
  void setOption(TIniFileOption o, bool on) {
    if (on) options_.Include(o);
    else options_.Exclude(o);
  }

 private:
  std::string fileName_;
  TIniFileOptions options_;
};

class TIniFile : public TCustomIniFile {
  VELKO_CLASS_DECLARE(TIniFile)
 public:
  // Reads the file when it exists (a missing file is an empty ini file; it is
  // made by the first write).
  explicit TIniFile(const std::string& AFileName, TIniFileOptions AOptions = {ifoStripQuotes});
  // Over a stream: read from its start; writes replace its content.
  explicit TIniFile(TStream* AStream, TIniFileOptions AOptions = {});
  // Writes what is pending.
  ~TIniFile() override;

  std::string ReadString(const std::string& Section, const std::string& Ident, const std::string& Default) override;
  void WriteString(const std::string& Section, const std::string& Ident, const std::string& Value) override;
  void ReadSection(const std::string& Section, TStrings* Strings) override;
  void ReadSectionRaw(const std::string& Section, TStrings* Strings) override;
  void ReadSections(TStrings* Strings) override;
  void ReadSectionValues(const std::string& Section, TStrings* Strings, TSectionValuesOptions Options = {}) override;
  void EraseSection(const std::string& Section) override;
  void DeleteKey(const std::string& Section, const std::string& Ident) override;
  // Writes the whole text to the file or stream (EFCreateError when the file
  // cannot be written).
  void UpdateFile() override;
  bool SectionExists(const std::string& Section) override;
  bool ValueExists(const std::string& Section, const std::string& Ident) override;

  TStream* Stream() const { return stream_; }
  bool CacheUpdates() const { return cacheUpdates_; }
  // Switching caching off writes what is pending.
  void SetCacheUpdates(bool Value);

 private:
  struct Line {
    enum TKind { Comment, Key, Invalid } Kind;
    std::string Text;  // comment and invalid lines as they are
    std::string Ident;
    std::string Value;  // as written between '=' and the line end, trimmed
  };
  struct Section {
    std::string Name;
    std::vector<Line> Lines;
  };
  void parse(const std::string& text);
  std::string render() const;
  bool sameName(const std::string& a, const std::string& b) const;
  Section* findSection(const std::string& name);
  Line* findKey(Section* s, const std::string& ident);
  std::string valueOf(const Line& l) const;
  void changed();

  TStream* stream_ = nullptr;
  TEncoding* encoding_ = nullptr;
  bool writeBOM_ = false;
  std::vector<std::string> header_;  // lines before the first section
  std::vector<Section> sections_;
  bool cacheUpdates_ = false;
  bool dirty_ = false;
};
