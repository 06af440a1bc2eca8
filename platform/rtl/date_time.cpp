/*
 * Converts between day-count doubles, calendar fields and text. On the way out, a value is split
 * once into a whole day and a millisecond of the day, those become calendar fields, and a format
 * picture parsed into pieces writes them through the format settings. On the way in, text is
 * trimmed, cut at separators into numbers, ordered by the short date format and handed to the
 * encoders, which do the range checks. Splitting and composing are inverse steps that share one
 * convention for negative values, so code that rebuilds a value from a day and a time has to go
 * through them. The only state kept between calls is a per-thread copy of the picture parsed last.
 */
#include "platform/rtl/date_time.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/digit_pairs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/text_room.h"

namespace {

constexpr std::int64_t kMSecsPerDay = MSecsPerDay;
// Row 0 is for common years, row 1 for leap years. Entry m counts the days in the first m months,
// so entry[m] - entry[m - 1] is the length of month m: for a leap February, 60 - 31 = 29. The
// thirteenth entry lets December use the same subtraction.
constexpr int kDaysBefore[2][13] = {{0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
                                    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366}};
// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr std::int64_t kDateDelta = 693594;

// A date-time split into its day number and the milliseconds of the day, rounded
// to the nearest millisecond. The fraction of a negative value counts forward
// from its day, as the platform keeps dates before 1899-12-30.
struct DayAndTime {
  std::int64_t day;
  std::int64_t msec;
};

// Turns the double into integers before any field is derived, so that date and time come from the
// same rounding. For example -1.25 gives day -1 and 21600000 ms, which is 06:00 on 1899-12-29.
DayAndTime split(TDateTime value) {
  // NaN and infinities have to be refused before the integer conversions below, which are
  // undefined for them. The limit of 1e9 days also keeps the year, below three million either way,
  // within int.
  if (!std::isfinite(value) || std::fabs(value) > 1e9) throw EConvertError("Invalid date");
  const double whole = std::trunc(value);
  DayAndTime r{std::int64_t(whole), std::llround(std::fabs(value - whole) * double(kMSecsPerDay))};
  // Rounding can reach a full day: 1.9999999999 gives 86400000 ms, which becomes day 2 at 0 ms.
  // Without this step the hour would come out as 24.
  if (r.msec >= kMSecsPerDay) {
    r.msec -= kMSecsPerDay;
    r.day += value < 0 ? -1 : 1;
  }
  return r;
}

// Rebuilds a value from a whole day and a time of day in 0..1. For a negative day the time is
// subtracted, since the fraction counts forward from the day: day -1 with 0.25 is -1.25, where
// plain addition would give -0.75, a time on day 0.
TDateTime compose(double date, double time) { return date < 0 ? date - time : date + time; }

void civilFromDay(std::int64_t day, int& year, int& month, int& dayOfMonth) {
  // Days since 0001-01-01 (0-based), walked through 400/100/4/1-year cycles.
  std::int64_t n = day + kDateDelta - 1;
  std::int64_t y = 1;
  // Rounds towards minus infinity, so that the remainder n ends up in 0..146096 for days before
  // year 1 as well. Plain division would leave it negative and break the steps below.
  std::int64_t cycles = n >= 0 ? n / 146097 : -((-n + 146096) / 146097);
  y += cycles * 400;
  n -= cycles * 146097;
  // The last day of a 400-year cycle has n = 146096, and 146096 / 36524 is 4, though a cycle has
  // centuries 0 to 3 only. The cap keeps that 31 December in its own century.
  std::int64_t c = std::min<std::int64_t>(n / 36524, 3);
  y += c * 100;
  n -= c * 36524;
  std::int64_t q = n / 1461;
  y += q * 4;
  n -= q * 1461;
  // The same cap for the leap day at the end of a four-year group: n = 1460 gives 4, which would
  // land in the following year.
  std::int64_t r = std::min<std::int64_t>(n / 365, 3);
  y += r;
  n -= r * 365;
  year = int(y);
  const bool leap = IsLeapYear(year);
  // n is now the 0-based day of the year. The loop moves on while n is past the end of the current
  // month; day 59 gives 29 February in a leap year and 1 March in a common one.
  month = 1;
  while (month < 12 && n >= kDaysBefore[leap][month]) ++month;
  dayOfMonth = int(n - kDaysBefore[leap][month - 1]) + 1;
}

// The decimal digits of Value, with zeros ahead of them up to Width characters
// (a minus sign counts as one).
template <class Out>
void putNumber(Out& out, int value, int width) {
  // Short path for the usual one- and two-digit fields: 7 at width 1 is "7", 7 at width 2 is "07",
  // and 12 at width 1 is still "12", as the width is a minimum and never cuts digits.
  if (value >= 0 && value < 100 && width <= 2) {
    if (value < 10 && width < 2) out.push_back(char('0' + value));
    else out.append(std::string_view(DigitPairs + 2 * value, 2));
    return;
  }
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (int n = int(end - digits); n < width; ++n) out.push_back('0');
  out.append(std::string_view(digits, std::size_t(end - digits)));
}

// Folds ASCII letters only, independent of the locale, which is enough for picture tokens.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

// A date-time picture read into the pieces it writes, as the platform reads
// its tokens. What a piece writes depends on the value and on the settings
// (names, separators, the formats "c", "t", "ddddd" stand for), never on the
// picture again, so a picture is read once for many values.
struct DatePicture {
  // Text is literal text, kept in `texts`. Day to MSec are numbers at least
  // `width` digits wide. ShortDate to DateAndTime write the settings' formats.
  // AmPmAsWritten ("am/pm") and AmPmLetter ("a/p") write the half of their
  // text the time falls in. Illegal (an "a" that starts no marker) raises
  // when it is reached.
  enum Kind : std::uint8_t {
    Text,
    Day,
    Month,
    Year,
    Hour,
    Minute,
    Second,
    MSec,
    ShortDayName,
    LongDayName,
    ShortMonthName,
    LongMonthName,
    ShortDate,
    LongDate,
    ShortTime,
    LongTime,
    DateAndTime,
    DateSeparator,
    TimeSeparator,
    AmPmAsWritten,
    AmPmLetter,
    AmPmOfSettings,
    Illegal,
  };
  struct Piece {
    Kind kind;
    std::uint8_t width;
    // An offset rather than a pointer, because `texts` may reallocate while later pieces are
    // added. Pieces without text keep 0 and 0, which reads as an empty view.
    std::uint32_t at, size;  // the piece's text in `texts`
  };
  std::vector<Piece> pieces;
  std::string texts;
  // Holds for the whole picture, so an hour token is affected by a marker that comes after it.
  bool twelveHour = false;

  explicit DatePicture(std::string_view picture) { read(picture); }
  DatePicture() = default;

  // Replaces whatever was read before, so one object can be reused. Runs of the same letter,
  // ignoring case, form one token, and the length of the run picks the piece.
  void read(std::string_view picture) {
    pieces.clear();
    texts.clear();
    // Has to be settled by a scan of its own; the writer meets the hour in "h:nn am/pm" before it
    // meets the marker.
    twelveHour = hasAmPm(picture);
    char lastToken = 0;  // an "m" right after an hour token means minutes
    std::size_t i = 0;
    while (i < picture.size()) {
      const char c = picture[i];
      const char lc = lower(c);
      std::size_t run = 1;
      while (i + run < picture.size() && lower(picture[i + run]) == lc) ++run;
      switch (lc) {
        case '"':
        case '\'': {
          // Text in quotes runs to the next quote of the same kind, or to the end of the picture
          // when none follows. The `continue` leaves lastToken alone, so in "hh'h'mm" the "mm"
          // still means minutes.
          std::size_t end = picture.find(c, i + 1);
          if (end == std::string_view::npos) end = picture.size();
          addText(picture.substr(i + 1, end - i - 1));
          i = std::min(end + 1, picture.size());
          continue;
        }
        case 'd':
          if (run <= 2) add(Day, int(run));
          else if (run == 3) add(ShortDayName);
          else if (run == 4) add(LongDayName);
          else add(run == 5 ? ShortDate : LongDate);
          break;
        case 'm':
          // Only one or two letters can mean minutes. Three or more are a month name even after an
          // hour.
          if (lastToken == 'h' && run <= 2) add(Minute, int(run));
          else if (run <= 2) add(Month, int(run));
          else add(run == 3 ? ShortMonthName : LongMonthName);
          break;
        case 'y': add(Year, run <= 2 ? 2 : 4); break;
        case 'h': add(Hour, run == 1 ? 1 : 2); break;
        case 'n': add(Minute, run == 1 ? 1 : 2); break;
        case 's': add(Second, run == 1 ? 1 : 2); break;
        case 'z': add(MSec, run == 1 ? 1 : 3); break;
        case 't': add(run == 1 ? ShortTime : LongTime); break;
        case 'c':
        case 'f': add(DateAndTime); break;
        // The length of the marker replaces the letter run here, since a marker is made of
        // different letters.
        case 'a': run = ampm(picture.substr(i)); break;
        case '/':
          add(DateSeparator);
          // Each separator character is a piece of its own, so "//" writes the separator twice.
          run = 1;
          break;
        case ':':
          add(TimeSeparator);
          run = 1;
          break;
        default: {
          // Other letters come out in upper case, as the platform writes them.
          const char upper = c >= 'a' && c <= 'z' ? char(c - 32) : c;
          addText(std::string_view(&upper, 1));
          if (c == ' ') lastToken = ' ';
          ++i;
          continue;
        }
      }
      // Separators do not count as the last token, which is what lets "hh:mm" see the hour across
      // the ":" and read "mm" as minutes.
      if (lc != '/' && lc != ':') lastToken = lc;
      i += run;
    }
  }

 private:
  void add(Kind kind, int width = 0) { pieces.push_back({kind, std::uint8_t(width), 0, 0}); }

  // Literal text joins the literal piece before it.
  void addText(std::string_view text) {
    // Extending the last piece works because its text is then the tail of `texts`. A marker stores
    // text too, but under another kind, so literal text after it starts a new piece.
    if (pieces.empty() || pieces.back().kind != Text) pieces.push_back({Text, 0, std::uint32_t(texts.size()), 0});
    texts.append(text);
    pieces.back().size += std::uint32_t(text.size());
  }

  // Keeps the marker as spelled in the picture, so that "AM/PM" and "am/pm" write their own letter
  // case.
  void addMarker(Kind kind, std::string_view written) {
    pieces.push_back({kind, 0, std::uint32_t(texts.size()), std::uint32_t(written.size())});
    texts.append(written);
  }

  // The marker at the start of rest; answers its length.
  std::size_t ampm(std::string_view rest) {
    if (startsWithNoCase(rest, "am/pm")) {
      addMarker(AmPmAsWritten, rest.substr(0, 5));
      return 5;
    }
    if (startsWithNoCase(rest, "a/p")) {
      addMarker(AmPmLetter, rest.substr(0, 3));
      return 3;
    }
    if (startsWithNoCase(rest, "ampm")) {
      add(AmPmOfSettings);
      return 4;
    }
    add(Illegal);
    // Claims the rest of the picture, so reading ends at the illegal "a" and nothing after it
    // becomes a piece.
    return rest.size();
  }

  // Skips quoted text, so an "am/pm" inside quotes does not switch the hours to twelve. An open
  // quote swallows the remainder, so no marker can follow it.
  static bool hasAmPm(std::string_view picture) {
    for (std::size_t i = 0; i < picture.size(); ++i) {
      const char c = picture[i];
      if (c == '"' || c == '\'') {
        std::size_t end = picture.find(c, i + 1);
        if (end == std::string_view::npos) return false;
        i = end;
      } else if (lower(c) == 'a' &&
                 (startsWithNoCase(picture.substr(i), "am/pm") || startsWithNoCase(picture.substr(i), "a/p") ||
                  startsWithNoCase(picture.substr(i), "ampm"))) {
        return true;
      }
    }
    return false;
  }
};

// The picture read last, kept for the next call with the same text.
const DatePicture& readDatePicture(std::string_view picture) {
  thread_local std::string text;
  thread_local DatePicture read;
  thread_local bool valid = false;
  if (valid && text == picture) return read;
  // Cleared first so that an exception thrown while reading cannot leave a half-read picture that
  // passes for the cached one.
  valid = false;
  read.read(picture);
  text.assign(picture);
  valid = true;
  return read;
}

// The date-time formatter: a value's fields, written through a read picture.
class DateFormatter {
 public:
  // Works out the fields once, for nested formats too. It throws on a value that cannot be split,
  // even if the picture holds only literal text. The settings are held by reference and must
  // outlive the formatter.
  DateFormatter(TDateTime value, const TFormatSettings& fs) : fs_(fs) {
    const DayAndTime parts = split(value);
    civilFromDay(parts.day, year_, month_, day_);
    // Day 1 is 1899-12-31, a Sunday, and gives 1. Adding 7 before the second remainder handles
    // negative days: day 0 gives (-1 + 7) % 7 + 1 = 7, Saturday.
    dayOfWeek_ = int(((parts.day - 1) % 7 + 7) % 7) + 1;
    msecOfDay_ = parts.msec;
    hour_ = int(parts.msec / 3600000);
    minute_ = int(parts.msec / 60000 % 60);
    second_ = int(parts.msec / 1000 % 60);
    msec_ = int(parts.msec % 1000);
  }

  template <class Out>
  void format(const DatePicture& picture, Out& out, int depth = 0) {
    for (const DatePicture::Piece& piece : picture.pieces) {
      const std::string_view text(picture.texts.data() + piece.at, piece.size);
      switch (piece.kind) {
        case DatePicture::Text: out.append(text); break;
        case DatePicture::Day: putNumber(out, day_, piece.width); break;
        case DatePicture::Month: putNumber(out, month_, piece.width); break;
        case DatePicture::Year: putNumber(out, piece.width == 2 ? year_ % 100 : year_, piece.width); break;
        case DatePicture::Hour: {
          int h = hour_;
          // Hours 0 and 12 both show as 12, and 13 shows as 1. The flag belongs to the picture
          // being written, so a nested settings format decides it by its own marker.
          if (picture.twelveHour) h = h % 12 == 0 ? 12 : h % 12;
          putNumber(out, h, piece.width);
          break;
        }
        case DatePicture::Minute: putNumber(out, minute_, piece.width); break;
        case DatePicture::Second: putNumber(out, second_, piece.width); break;
        case DatePicture::MSec: putNumber(out, msec_, piece.width); break;
        case DatePicture::ShortDayName: out.append(fs_.ShortDayNames[std::size_t(dayOfWeek_ - 1)]); break;
        case DatePicture::LongDayName: out.append(fs_.LongDayNames[std::size_t(dayOfWeek_ - 1)]); break;
        case DatePicture::ShortMonthName: out.append(fs_.ShortMonthNames[std::size_t(month_ - 1)]); break;
        case DatePicture::LongMonthName: out.append(fs_.LongMonthNames[std::size_t(month_ - 1)]); break;
        case DatePicture::ShortDate: nested(fs_.ShortDateFormat, out, depth); break;
        case DatePicture::LongDate: nested(fs_.LongDateFormat, out, depth); break;
        case DatePicture::ShortTime: nested(fs_.ShortTimeFormat, out, depth); break;
        case DatePicture::LongTime: nested(fs_.LongTimeFormat, out, depth); break;
        case DatePicture::DateAndTime:
          nested(fs_.ShortDateFormat, out, depth);
          // Tests the rounded milliseconds, so a value less than half a millisecond after midnight
          // also goes without its time.
          if (msecOfDay_ != 0) {
            out.push_back(' ');
            nested(fs_.LongTimeFormat, out, depth);
          }
          break;
        case DatePicture::DateSeparator: out.push_back(fs_.DateSeparator); break;
        case DatePicture::TimeSeparator: out.push_back(fs_.TimeSeparator); break;
        // Offsets into the five characters "am/pm": 0 starts the first half, 3 the second. The
        // shorter "a/p" below has its letters at 0 and 2.
        case DatePicture::AmPmAsWritten: out.append(text.substr(hour_ >= 12 ? 3 : 0, 2)); break;
        case DatePicture::AmPmLetter: out.push_back(text[hour_ >= 12 ? 2 : 0]); break;
        case DatePicture::AmPmOfSettings: out.append(hour_ >= 12 ? fs_.TimePMString : fs_.TimeAMString); break;
        case DatePicture::Illegal: throw EConvertError("Illegal character in format string");
      }
    }
  }

 private:
  template <class Out>
  void nested(const std::string& picture, Out& out, int depth) {
    // A settings format naming itself must not loop forever.
    if (depth < 2) format(DatePicture(picture), out, depth + 1);
  }

  const TFormatSettings& fs_;
  int year_, month_, day_, dayOfWeek_;
  std::int64_t msecOfDay_;
  int hour_, minute_, second_, msec_;
};

// Outcome of reading a date or time text: the platform words the errors differently.
enum class ReadResult { Ok, BadText, BadValue };

// Strips control characters as well as spaces. The unsigned comparison keeps bytes from 0x80 up,
// which would be negative where char is signed.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

// Reads "number (sep number)*" with blanks around the numbers; true when the
// whole text is consumed. digitCount receives how many digits each number had.
bool readNumbers(std::string_view s, char sep, int maxCount, bool trailingSep, int* numbers, int* digitCount,
                 int& count) {
  count = 0;
  std::size_t i = 0;
  auto skipBlanks = [&] {
    while (i < s.size() && s[i] == ' ') ++i;
  };
  while (true) {
    skipBlanks();
    std::size_t start = i;
    long v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Stops growing after six digits, so a long run of digits cannot overflow. The result,
      // 100000 or more, is still too large for every field and fails the later range check.
      if (v < 100000) v = v * 10 + (s[i] - '0');
      ++i;
    }
    // No digits at this place is an error, except after a final separator where the caller allows
    // one: "5/3/" reads as two numbers.
    if (i == start) return trailingSep && count > 0 && i == s.size();
    if (count == maxCount) return false;
    numbers[count] = int(v);
    digitCount[count] = int(i - start);
    ++count;
    skipBlanks();
    if (i == s.size()) return true;
    if (s[i] != sep) return false;
    ++i;
  }
}

int currentYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

// Fields missing from the text come from today's date: one number is a day of the current month,
// two are a day and month of the current year. On failure `value` is left as it was.
ReadResult readDate(std::string_view text, const TFormatSettings& fs, TDateTime& value) {
  text = trimBlanks(text);
  int numbers[3], digits[3], count;
  if (text.empty() || !readNumbers(text, fs.DateSeparator, 3, true, numbers, digits, count))
    return ReadResult::BadText;
  // The order of day, month and year as the short date format writes them.
  std::string order;
  // Takes each letter at its first appearance, so "yyyy-mm-dd" gives "ymd". Letters the format
  // lacks are added below, so the order has all three and indexing it by up to three numbers stays
  // in bounds.
  for (char c : fs.ShortDateFormat) {
    const char lc = lower(c);
    if ((lc == 'd' || lc == 'm' || lc == 'y') && order.find(lc) == std::string::npos) order += lc;
  }
  for (char c : std::string("dmy"))
    if (order.find(c) == std::string::npos) order += c;
  int today[3];
  DecodeDate(Date(), today[2], today[1], today[0]);
  int day = today[0], month = today[1], year = today[2];
  bool twoDigitYear = false;
  if (count == 1) {
    day = numbers[0];
  } else {
    // With the year gone, the two numbers fill day and month in the order the format has them:
    // "mdy" becomes "md".
    if (count == 2) order.erase(order.find('y'), 1);
    for (int k = 0; k < count; ++k) {
      const char part = order[std::size_t(k)];
      if (part == 'd') day = numbers[k];
      else if (part == 'm') month = numbers[k];
      else {
        year = numbers[k];
        // Decided by the digits typed, not the value: "0024" is the year 24, while "24" gets a
        // century.
        twoDigitYear = digits[k] <= 2;
      }
    }
  }
  if (twoDigitYear) {
    const int now = currentYear();
    if (fs.TwoDigitYearCenturyWindow > 0) {
      // The window covers the hundred years from the pivot on. With 2024 as the current year and a
      // window of 50 the pivot is 1974: "80" becomes 1980, while "30" becomes 1930, lies below the
      // pivot and moves to 2030.
      const int pivot = now - fs.TwoDigitYearCenturyWindow;
      year += pivot / 100 * 100;
      if (year < pivot) year += 100;
    } else {
      year += now / 100 * 100;
    }
  }
  return TryEncodeDate(year, month, day, value) ? ReadResult::Ok : ReadResult::BadValue;
}

// Takes an AM/PM marker off the start or the end of s; 0 none, 1 AM, 2 PM.
int takeAmPm(std::string_view& s, const TFormatSettings& fs) {
  // AM and PM marks alternate, which is what k % 2 + 1 relies on to answer 1 or 2.
  const std::string_view marks[] = {"am", "pm", fs.TimeAMString, fs.TimePMString};
  for (int k = 0; k < 4; ++k) {
    const std::string_view m = marks[k];
    // An empty mark from the settings would match any text, so it is passed over.
    if (m.empty() || s.size() < m.size()) continue;
    if (startsWithNoCase(s.substr(s.size() - m.size()), m)) {
      s = trimBlanks(s.substr(0, s.size() - m.size()));
      return k % 2 + 1;
    }
    if (startsWithNoCase(s, m)) {
      s = trimBlanks(s.substr(m.size()));
      return k % 2 + 1;
    }
  }
  return 0;
}

bool readTime(std::string_view text, const TFormatSettings& fs, TDateTime& value) {
  // The marker has to come off before the numbers are read, since readNumbers accepts nothing but
  // digits, spaces and the separator.
  text = trimBlanks(text);
  const int marker = takeAmPm(text, fs);
  // Milliseconds follow the seconds after a "." (or the decimal separator).
  int msec = 0;
  std::size_t lastSep = text.find_last_of(std::string{fs.TimeSeparator});
  // Searching only behind the last time separator keeps a decimal separator equal to an earlier
  // character from being taken for the start of the milliseconds.
  std::size_t msecSep =
      text.find_first_of(std::string{'.', fs.DecimalSeparator}, lastSep == std::string_view::npos ? 0 : lastSep + 1);
  int numbers[4], digits[4], count;
  if (msecSep != std::string_view::npos && fs.TimeSeparator != '.') {
    int ms[1], msDigits[1], msCount;
    // Exactly one number may follow. It is taken as a count of milliseconds, so ".250" is 250 ms.
    if (!readNumbers(text.substr(msecSep + 1), '\0', 1, false, ms, msDigits, msCount)) return false;
    msec = ms[0];
    text = text.substr(0, msecSep);
  }
  if (text.empty() ||
      !readNumbers(text, fs.TimeSeparator, fs.TimeSeparator == '.' ? 4 : 3, false, numbers, digits, count))
    return false;
  // When "." also separates the time fields, the milliseconds cannot be told apart by their sign
  // and are simply the fourth number.
  if (fs.TimeSeparator == '.' && count == 4) msec = numbers[3], count = 3;
  // Milliseconds need seconds in front of them: "10:20.5" is refused.
  if (msecSep != std::string_view::npos && fs.TimeSeparator != '.' && count < 3) return false;
  int hour = numbers[0];
  const int minute = count > 1 ? numbers[1] : 0;
  const int second = count > 2 ? numbers[2] : 0;
  if (marker) {
    if (hour < 1 || hour > 12) return false;
    // 12 AM becomes 0, 12 PM stays 12 and 3 PM becomes 15.
    hour = hour % 12 + (marker == 2 ? 12 : 0);
  }
  return TryEncodeTime(hour, minute, second, msec, value);
}

[[noreturn]] void dateError(ReadResult r, std::string_view text) {
  if (r == ReadResult::BadValue) throw EConvertError("Invalid date");
  throw EConvertError("\"" + std::string(text) + "\" is not a valid date format");
}

[[noreturn]] void timeError(std::string_view text) {
  throw EConvertError("\"" + std::string(text) + "\" is not a valid time");
}

// Splits a date-time text: the time begins after the last blank before the first
// time separator. Without a time separator the text is a date, unless only its
// last word after a blank makes it no date ("5-3-2024 14" is 14 o'clock).
void splitDateTime(std::string_view text, const TFormatSettings& fs, std::string_view& date, std::string_view& time) {
  text = trimBlanks(text);
  const std::size_t sep = text.find(fs.TimeSeparator);
  // Without a time separator `sep` is npos and this finds the last blank of the whole text. With
  // one, blanks behind it are ignored, so the "pm" of "2:30 pm" stays with the time.
  std::size_t blank = text.rfind(' ', sep);
  date = text;
  time = {};
  if (sep == std::string_view::npos) {
    TDateTime ignored;
    // The whole text is tried as a date first because blanks may surround its numbers, as in "5 -
    // 3 - 2024".
    if (blank == std::string_view::npos || readDate(text, fs, ignored) == ReadResult::Ok) return;
  } else if (blank == std::string_view::npos) {
    date = {};
    time = text;
    return;
  }
  date = trimBlanks(text.substr(0, blank));
  time = trimBlanks(text.substr(blank + 1));
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Answers 0 for a month outside 1..12 instead of reading past the table.
int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  const bool leap = IsLeapYear(year);
  return kDaysBefore[leap][month] - kDaysBefore[leap][month - 1];
}

int DaysInMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return DaysInAMonth(y, m);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  // The month is tested before it is used for the day limit and as a table index. `result` is not
  // touched on failure.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  const std::int64_t y = year - 1;
  // Whole years before this one, with their leap days, then the months and days of this one. For
  // 1899-12-30, y is 1898: 692770 + 474 - 18 + 4 + 334 + 30 = 693594, so the result is 0.
  const std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[IsLeapYear(year)][month - 1] + day;
  result = double(days - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
  // The largest sum, for 23:59:59.999, is 86399999, which fits an int and keeps the result below
  // 1.
  result = double(((hour * 60 + minute) * 60 + second) * 1000 + msec) / double(kMSecsPerDay);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r))
    throw EConvertError(std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day) +
                        " is not a valid date specification");
  return r;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, minute, second, msec, r))
    throw EConvertError(std::to_string(hour) + ":" + std::to_string(minute) + ":" + std::to_string(second) + "." +
                        std::to_string(msec) + " is not a valid time specification");
  return r;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) { civilFromDay(split(value).day, year, month, day); }

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  const std::int64_t ms = split(value).msec;
  hour = int(ms / 3600000);
  minute = int(ms / 60000 % 60);
  second = int(ms / 1000 % 60);
  msec = int(ms % 1000);
}

int DayOfWeek(TDateTime value) { return int(((split(value).day - 1) % 7 + 7) % 7) + 1; }

TDateTime IncMonth(TDateTime value, std::int64_t months) {
  const DayAndTime parts = split(value);
  int y, m, d;
  civilFromDay(parts.day, y, m, d);
  // Counts months from 0 so that division and remainder give the year and month back. 2024-01 plus
  // 1 is 24289, hence year 2024 and remainder 1, February; a day of 31 is then cut to 29. Targets
  // outside years 1..9999 make EncodeDate throw.
  const std::int64_t total = std::int64_t(y) * 12 + (m - 1) + months;
  // A year past the range of int is no valid date either; it is named by the
  // end of the range in the error.
  y = int(std::clamp<std::int64_t>(total / 12, INT_MIN, INT_MAX));
  m = int(total % 12) + 1;
  d = std::min(d, DaysInAMonth(y, m));
  const TDateTime date = EncodeDate(y, m, d);
  return compose(date, double(parts.msec) / double(kMSecsPerDay));
}

TDateTime Now() {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  // Local time. A leap second may be reported as 60, which EncodeTime would reject with an
  // exception, so it is held at 59.
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), int(ts.tv_nsec / 1000000));
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  // Read once, so that the day taken off belongs to the same moment as the value.
  const TDateTime now = Now();
  return now - std::trunc(now);
}

std::int64_t DateTimeToUnix(TDateTime value) {
  const DayAndTime parts = split(value);
  // The milliseconds count forward from the day and are not negative, so dropping the part below a
  // second rounds down for dates before 1970 too. 25569.5 gives 43200.
  return (parts.day - std::int64_t(UnixDateDelta)) * SecsPerDay + parts.msec / 1000;
}

TDateTime UnixToDateTime(std::int64_t seconds) {
  std::int64_t days = seconds / SecsPerDay;
  std::int64_t rest = seconds % SecsPerDay;
  // Division truncates towards zero, so for -1 it leaves day 0 and rest -1. This turns them into
  // day -1 and 86399, the last second of 1969-12-31.
  if (rest < 0) rest += SecsPerDay, --days;
  return compose(double(days) + UnixDateDelta, double(rest) / SecsPerDay);
}

std::string DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }
// A run of five "d" stands for the settings' short date format, and "tt" below for the long time
// format.
std::string DateToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("ddddd", value, fs); }

std::string TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings()); }
std::string TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("tt", value, fs); }

std::string DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }
std::string DateTimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("c", value, fs); }

std::string FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs) {
  std::string out;
  out.reserve(format.size() + 8);
  DateFormatter formatter(value, fs);
  // An empty format means "c", date and time.
  formatter.format(readDatePicture(format.empty() ? std::string_view("c") : format), out);
  return out;
}

std::size_t FormatDateTimeInto(std::string_view format, TDateTime value, char* into, std::size_t room) {
  TTextRoom out(into, room);
  DateFormatter formatter(value, FormatSettings());
  formatter.format(readDatePicture(format.empty() ? std::string_view("c") : format), out);
  return out.Written();
}

bool TryStrToDate(std::string_view text, TDateTime& value) { return TryStrToDate(text, value, FormatSettings()); }
bool TryStrToDate(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
  return readDate(text, fs, value) == ReadResult::Ok;
}

bool TryStrToTime(std::string_view text, TDateTime& value) { return TryStrToTime(text, value, FormatSettings()); }
bool TryStrToTime(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
  return readTime(text, fs, value);
}

bool TryStrToDateTime(std::string_view text, TDateTime& value) {
  return TryStrToDateTime(text, value, FormatSettings());
}
bool TryStrToDateTime(std::string_view text, TDateTime& value, const TFormatSettings& fs) {
  std::string_view datePart, timePart;
  splitDateTime(text, fs, datePart, timePart);
  TDateTime date = 0, time = 0;
  if (!datePart.empty() && readDate(datePart, fs, date) != ReadResult::Ok) return false;
  // An empty text also comes here with both parts empty, and readTime refuses it. A date alone
  // skips this and keeps time 0, midnight; a time alone keeps date 0.
  if (datePart.empty() || !timePart.empty()) {
    if (!readTime(timePart, fs, time)) return false;
  }
  value = compose(date, time);
  return true;
}

TDateTime StrToDate(std::string_view text) { return StrToDate(text, FormatSettings()); }
TDateTime StrToDate(std::string_view text, const TFormatSettings& fs) {
  TDateTime v;
  const ReadResult r = readDate(text, fs, v);
  if (r != ReadResult::Ok) dateError(r, text);
  return v;
}

TDateTime StrToTime(std::string_view text) { return StrToTime(text, FormatSettings()); }
TDateTime StrToTime(std::string_view text, const TFormatSettings& fs) {
  TDateTime v;
  if (!readTime(text, fs, v)) timeError(text);
  return v;
}

TDateTime StrToDateTime(std::string_view text) { return StrToDateTime(text, FormatSettings()); }
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& fs) {
  std::string_view datePart, timePart;
  splitDateTime(text, fs, datePart, timePart);
  TDateTime date = 0, time = 0;
  // A text with neither part is read as a date, so that an empty input raises the date error.
  if (!datePart.empty() || timePart.empty()) {
    const ReadResult r = readDate(datePart, fs, date);
    if (r != ReadResult::Ok) dateError(r, datePart);
  }
  // A time standing alone is reported with the caller's full text; after a date, only the time
  // part is quoted.
  if ((datePart.empty() || !timePart.empty()) && !readTime(timePart, fs, time))
    timeError(datePart.empty() ? text : timePart);
  return compose(date, time);
}

// The fallback covers unreadable text and fields out of range alike, without an exception for
// either.
TDateTime StrToDateDef(std::string_view text, TDateTime fallback) {
  TDateTime v;
  return TryStrToDate(text, v) ? v : fallback;
}

TDateTime StrToTimeDef(std::string_view text, TDateTime fallback) {
  TDateTime v;
  return TryStrToTime(text, v) ? v : fallback;
}

TDateTime StrToDateTimeDef(std::string_view text, TDateTime fallback) {
  TDateTime v;
  return TryStrToDateTime(text, v) ? v : fallback;
}
