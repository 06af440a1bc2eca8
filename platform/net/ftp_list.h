// TFTPList and TFTPListRec: the entries of an FTP directory listing, parsed
// from the server's LIST lines by a list of masks (Unix "ls -l" in its
// common forms, MS-DOS/IIS) and the EPLF format.
//
// A mask is a sequence of fields separated by single spaces; a space stands
// for one or more blanks of the line. Fields:
//   p  permission word ("drwxr-xr-x"); d: directory, l: link, r in the
//      owner's place: readable
//   *  any word, skipped
//   S  size in bytes
//   M  month name (English, three letters)   D  day of the month
//   T  "HH:MM" (the year is the latest one that is not in the future) or a year
//   I  ISO date "YYYY-MM-DD"                  H  time "HH:MM" (24 hours)
//   d  MS-DOS date "MM-DD-YY" or "MM-DD-YYYY" t  time "HH:MM" with AM or PM
//   z  "<DIR>" (a directory) or a size
//   n  the file name: the rest of the line (a link's " -> target" cut off)
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/date_time.h"
#include "platform/rtl/object.h"

class TList;
class TStringList;

class TFTPListRec : public TObject {
  VELKO_CLASS_DECLARE(TFTPListRec)
 public:
  void Assign(TFTPListRec* Value);

  std::string FileName;
  bool Directory = false;
  bool Readable = false;
  std::int64_t FileSize = 0;
  TDateTime FileTime = 0;
  std::string OriginalLine;
  std::string Mask;
  std::string Permission;
};

class TFTPList : public TObject {
  VELKO_CLASS_DECLARE(TFTPList)
 public:
  TFTPList();
  ~TFTPList() override;

  // Frees the entries and empties Lines and UnparsedLines; Masks stay.
  void Clear();
  int Count();
  void Assign(TFTPList* Value);
  // Parses Lines into entries; a line no mask fits goes to UnparsedLines.
  void ParseLines();
  TFTPListRec* Items(int Index);

  TList* List() const { return list_.get(); }
  TStringList* Lines() const { return lines_.get(); }
  TStringList* Masks() const { return masks_.get(); }
  TStringList* UnparsedLines() const { return unparsedLines_.get(); }

 private:
  void clearEntries();
  std::unique_ptr<TList> list_;
  std::unique_ptr<TStringList> lines_;
  std::unique_ptr<TStringList> masks_;
  std::unique_ptr<TStringList> unparsedLines_;
};

// Fills Entry from one listing line by Mask; false when the line does not fit.
bool ParseFtpLineByMask(const std::string& Line, const std::string& Mask, TDateTime Today, TFTPListRec& Entry);
// Fills Entry from one EPLF line ("+facts,\tname"); false when it is not one.
bool ParseFtpEplfLine(const std::string& Line, TFTPListRec& Entry);
