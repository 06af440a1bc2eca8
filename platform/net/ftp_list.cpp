/*
 * Turns the raw lines of an FTP directory listing into records with name, size, time and
 * permissions. ParseLines tries each line first as EPLF and then against the masks in order, and
 * the first form that fits wins. A mask is a row of one-letter columns: ParseFtpLineByMask cuts
 * the line into words, takeField checks and stores each one, and composeTime joins the gathered
 * date parts at the end. Lines that fit nothing, or whose name is not a plain entry name, go to
 * the unparsed lines. The list owns its records and deletes them itself.
 */
#include "platform/net/ftp_list.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/classes/list.h"
#include "platform/classes/string_list.h"
#include "platform/net/net_text.h"

VELKO_CLASS_DEFINE(TFTPListRec, TObject, [] { return static_cast<TObject*>(new TFTPListRec); })
VELKO_CLASS_DEFINE(TFTPList, TObject, [] { return static_cast<TObject*>(new TFTPList); })

void TFTPListRec::Assign(TFTPListRec* Value) {
  FileName = Value->FileName;
  Directory = Value->Directory;
  Readable = Value->Readable;
  FileSize = Value->FileSize;
  FileTime = Value->FileTime;
  OriginalLine = Value->OriginalLine;
  Mask = Value->Mask;
  Permission = Value->Permission;
}

namespace {

// Unix listings with and without the group column and with ISO dates, then
// the MS-DOS form IIS servers send.
const char* const kDefaultMasks[] = {
    "p * * * S M D T n",
    "p * * S M D T n",
    "p * * * S I H n",
    "d t z n",
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Empty text is refused, so a clock such as ":30" or an EPLF size without digits does not pass.
bool allDigits(const std::string& Text) {
  if (Text.empty()) return false;
  for (const char c : Text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// Gives 1 to 12, or 0 for an unknown name, which takeField treats as a mismatch.
int monthByName(const std::string& Text) {
  static const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
  const std::string lower = LowerText(Text);
  for (int i = 0; i < 12; ++i)
    if (lower == kMonths[i]) return i + 1;
  return 0;
}

// Only the first ten characters are checked, one for the type and nine for the rights, so a longer
// word such as "-rw-r--r--+" still passes.
bool validPermission(const std::string& Text) {
  if (Text.size() < 10 || !std::strchr("-dlbcpsD", Text[0])) return false;
  for (std::size_t i = 1; i < 10; ++i)
    if (!std::strchr("rwxsStTlL-", Text[i])) return false;
  return true;
}

// "HH:MM" into hours and minutes.
bool clockTime(const std::string& Text, int& Hour, int& Minute) {
  const auto colon = Text.find(':');
  if (colon == std::string::npos || !allDigits(Text.substr(0, colon)) || !allDigits(Text.substr(colon + 1)))
    return false;
  // atoi stops at the colon, so the whole text can be passed for the hour. A form with seconds was
  // already refused, because its second colon is not a digit.
  Hour = std::atoi(Text.c_str());
  Minute = std::atoi(Text.c_str() + colon + 1);
  return Hour < 24 && Minute < 60;
}

// The fields a mask gathers before they become the entry's date.
struct TLineDate {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;
  bool YearGuessed = false;
};

// Checks one word against its column letter and stores the value. False means the mask does not
// fit the line; Entry and When may then be partly filled, so the caller must discard them.
bool takeField(char Field, const std::string& Word, TLineDate& When, TFTPListRec& Entry) {
  switch (Field) {
    case '*': return true;
    case 'p':
      if (!validPermission(Word)) return false;
      Entry.Permission = Word;
      Entry.Directory = Word[0] == 'd' || Word[0] == 'D';
      Entry.Readable = Word[1] == 'r';
      return true;
    case 'S':
      if (!allDigits(Word)) return false;
      Entry.FileSize = std::strtoll(Word.c_str(), nullptr, 10);
      return true;
    case 'z':
      if (UpperText(Word) == "<DIR>") {
        Entry.Directory = true;
        return true;
      }
      // In this column a word other than the directory marker has to be a plain size.
      return takeField('S', Word, When, Entry);
    case 'M': return (When.Month = monthByName(Word)) != 0;
    case 'D': When.Day = std::atoi(Word.c_str()); return allDigits(Word) && When.Day >= 1 && When.Day <= 31;
    case 'T':
      // The column holds either a year or a clock. "2021" is taken as a year, while "9:30", also
      // four characters long, fails the digit test and is read as a time whose year must be
      // guessed.
      if (Word.size() == 4 && allDigits(Word)) {
        When.Year = std::atoi(Word.c_str());
        return true;
      }
      When.YearGuessed = true;
      return clockTime(Word, When.Hour, When.Minute);
    case 'H': return clockTime(Word, When.Hour, When.Minute);
    case 'I':
      return Word.size() == 10 && std::sscanf(Word.c_str(), "%4d-%2d-%2d", &When.Year, &When.Month, &When.Day) == 3;
    case 'd': {
      if (Word.size() != 8 && Word.size() != 10) return false;
      if (std::sscanf(Word.c_str(), "%2d-%2d-%d", &When.Month, &When.Day, &When.Year) != 3) return false;
      // Two-digit years pivot at 70: "03-15-69" gives 2069 and "03-15-70" gives 1970. A
      // ten-character date carries its full year.
      if (Word.size() == 8) When.Year += When.Year < 70 ? 2000 : 1900;
      return true;
    }
    case 't': {
      std::string clock = UpperText(Word);
      const bool pm = clock.ends_with("PM"), am = clock.ends_with("AM");
      if (pm || am) clock.resize(clock.size() - 2);
      if (!clockTime(clock, When.Hour, When.Minute)) return false;
      if (pm || am) {
        if (When.Hour == 0 || When.Hour > 12) return false;
        // The remainder turns 12 into 0 before the afternoon is added: 12:30AM becomes 0:30,
        // 12:30PM stays 12:30 and 01:05PM becomes 13:05.
        When.Hour = When.Hour % 12 + (pm ? 12 : 0);
      }
      return true;
    }
    default: return false;
  }
}

// The entry's time; a listing without the year gives the latest year that
// does not put the date more than a day into the future.
bool composeTime(TLineDate When, TDateTime Today, TDateTime& Result) {
  // Month 0 means the mask had no date column, so the entry keeps its initial time and the line
  // still counts as parsed.
  if (When.Month == 0) return true;
  if (When.YearGuessed) {
    int year, month, day;
    DecodeDate(Today, year, month, day);
    TDateTime date;
    When.Year = year;
    // With today 10 January 2024, "Dec 31" would fall in December 2024, more than a day ahead, so
    // it becomes 2023. The day of tolerance allows for a server whose clock or zone runs ahead.
    if (TryEncodeDate(year, When.Month, When.Day, date) && date > Today + 1) When.Year = year - 1;
  }
  TDateTime date, time;
  if (!TryEncodeDate(When.Year, When.Month, When.Day, date) || !TryEncodeTime(When.Hour, When.Minute, 0, 0, time))
    return false;
  Result = date + time;
  return true;
}

// A name taken from a server can become a local path: one that is not a
// plain entry of the listed folder (a path, "." or "..") is not accepted.
void resetEntry(TFTPListRec& Entry) {
  TFTPListRec empty;
  Entry.Assign(&empty);
}

bool plainEntryName(const std::string& Name) {
  return !Name.empty() && Name != "." && Name != ".." && Name.find('/') == std::string::npos &&
         Name.find('\0') == std::string::npos;
}

}  // namespace

bool ParseFtpLineByMask(const std::string& Line, const std::string& Mask, TDateTime Today, TFTPListRec& Entry) {
  // ParseLines passes the same entry to one mask after another, so values left by a failed attempt
  // must be cleared first.
  resetEntry(Entry);
  TLineDate when;
  std::size_t at = 0;
  while (at < Line.size() && isBlank(Line[at])) ++at;
  bool first = true;
  // Each letter takes one word, and runs of blanks count as one separator. For "-rw-r--r-- 1 ann
  // 4096 Jan 5 12:30 a.txt", the first default mask puts "Jan" in the size column and fails; the
  // second, one column shorter, reads 4096 there and fits.
  for (const char field : Mask) {
    if (field == ' ') continue;
    if (!first) {
      if (at >= Line.size() || !isBlank(Line[at])) return false;
      while (at < Line.size() && isBlank(Line[at])) ++at;
    }
    first = false;
    if (at >= Line.size()) return false;
    // The name takes the rest of the line, so blanks inside or after it are kept. For a symbolic
    // link the " -> target" part is cut off.
    if (field == 'n') {
      std::string name = Line.substr(at);
      if (!Entry.Permission.empty() && Entry.Permission[0] == 'l')
        if (const auto arrow = name.find(" -> "); arrow != std::string::npos) name.resize(arrow);
      Entry.FileName = name;
      at = Line.size();
      continue;
    }
    std::size_t end = at;
    while (end < Line.size() && !isBlank(Line[end])) ++end;
    if (!takeField(field, Line.substr(at, end - at), when, Entry)) return false;
    at = end;
  }
  while (at < Line.size() && isBlank(Line[at])) ++at;
  // Text left over after the last column means the mask was too short for the line.
  if (at != Line.size() || Entry.FileName.empty()) return false;
  // Without a permission column nothing states readability, so files count as readable and
  // directories do not.
  if (Mask.find('p') == std::string::npos) Entry.Readable = !Entry.Directory;
  if (!composeTime(when, Today, Entry.FileTime)) return false;
  Entry.OriginalLine = Line;
  Entry.Mask = Mask;
  return true;
}

// Reads a "+", comma-separated facts, a tab and the name. "+r,s1024,m86400,", a tab and
// "notes.txt" give a readable file of 1024 bytes dated one day after the Unix epoch. Unknown facts
// are skipped, and Mask stays empty.
bool ParseFtpEplfLine(const std::string& Line, TFTPListRec& Entry) {
  resetEntry(Entry);
  const auto tab = Line.find('\t');
  if (Line.empty() || Line[0] != '+' || tab == std::string::npos) return false;
  const std::string facts = Line.substr(1, tab - 1);
  std::size_t at = 0;
  while (at < facts.size()) {
    std::size_t end = facts.find(',', at);
    if (end == std::string::npos) end = facts.size();
    const std::string fact = facts.substr(at, end - at);
    if (fact == "/") Entry.Directory = true;
    else if (fact == "r") Entry.Readable = true;
    else if (fact.size() > 1 && fact[0] == 's' && allDigits(fact.substr(1)))
      Entry.FileSize = std::strtoll(fact.c_str() + 1, nullptr, 10);
    else if (fact.size() > 1 && fact[0] == 'm' && allDigits(fact.substr(1)))
      Entry.FileTime = UnixToDateTime(std::strtoll(fact.c_str() + 1, nullptr, 10));
    at = end + 1;
  }
  Entry.FileName = Line.substr(tab + 1);
  Entry.OriginalLine = Line;
  return !Entry.FileName.empty();
}

TFTPList::TFTPList()
    : list_(std::make_unique<TList>()),
      lines_(std::make_unique<TStringList>()),
      masks_(std::make_unique<TStringList>()),
      unparsedLines_(std::make_unique<TStringList>()) {
  for (const char* mask : kDefaultMasks) masks_->Add(mask);
}

TFTPList::~TFTPList() { clearEntries(); }

// Deletes the records before emptying the list, so pointers obtained earlier from Items become
// invalid.
void TFTPList::clearEntries() {
  for (int i = 0; i < list_->Count(); ++i)
    delete static_cast<TFTPListRec*>(list_->Get(i));  // the list owns its records; its TList holds them untyped
  list_->Clear();
}

void TFTPList::Clear() {
  clearEntries();
  lines_->Clear();
  unparsedLines_->Clear();
}

int TFTPList::Count() { return list_->Count(); }

TFTPListRec* TFTPList::Items(int Index) { return static_cast<TFTPListRec*>(list_->Get(Index)); }

void TFTPList::Assign(TFTPList* Value) {
  clearEntries();
  for (int i = 0; i < Value->Count(); ++i) {
    // Each record is copied into a new one, because both lists delete what they hold.
    auto* entry = new TFTPListRec;
    entry->Assign(Value->Items(i));
    list_->Add(entry);
  }
  lines_->Assign(Value->Lines());
  masks_->Assign(Value->Masks());
  unparsedLines_->Assign(Value->UnparsedLines());
}

void TFTPList::ParseLines() {
  clearEntries();
  unparsedLines_->Clear();
  // Read once, so that every line of the listing has its year guessed against the same moment.
  const TDateTime today = Now();
  for (int i = 0; i < lines_->Count(); ++i) {
    std::string line = lines_->Get(i);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    // Blank lines are dropped and do not appear among the unparsed lines.
    if (TrimText(line).empty()) continue;
    auto entry = std::make_unique<TFTPListRec>();
    bool parsed = ParseFtpEplfLine(line, *entry);
    for (int m = 0; !parsed && m < masks_->Count(); ++m)
      parsed = ParseFtpLineByMask(line, masks_->Get(m), today, *entry);
    // release hands the record to the list; a record that is not accepted is freed by its
    // unique_ptr at the end of the pass.
    if (parsed && plainEntryName(entry->FileName)) list_->Add(entry.release());
    else unparsedLines_->Add(line);
  }
}
