#include "platform/rtl/date_time.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>

#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {

constexpr std::int64_t kMSecsPerDay = MSecsPerDay;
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

DayAndTime split(TDateTime value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e9) throw EConvertError("Invalid date");
  const double whole = std::trunc(value);
  DayAndTime r{std::int64_t(whole), std::llround(std::fabs(value - whole) * double(kMSecsPerDay))};
  if (r.msec >= kMSecsPerDay) {
    r.msec -= kMSecsPerDay;
    r.day += value < 0 ? -1 : 1;
  }
  return r;
}

TDateTime compose(double date, double time) { return date < 0 ? date - time : date + time; }

void civilFromDay(std::int64_t day, int& year, int& month, int& dayOfMonth) {
  // Days since 0001-01-01 (0-based), walked through 400/100/4/1-year cycles.
  std::int64_t n = day + kDateDelta - 1;
  std::int64_t y = 1;
  std::int64_t cycles = n >= 0 ? n / 146097 : -((-n + 146096) / 146097);
  y += cycles * 400;
  n -= cycles * 146097;
  std::int64_t c = std::min<std::int64_t>(n / 36524, 3);
  y += c * 100;
  n -= c * 36524;
  std::int64_t q = n / 1461;
  y += q * 4;
  n -= q * 1461;
  std::int64_t r = std::min<std::int64_t>(n / 365, 3);
  y += r;
  n -= r * 365;
  year = int(y);
  const bool leap = IsLeapYear(year);
  month = 1;
  while (month < 12 && n >= kDaysBefore[leap][month]) ++month;
  dayOfMonth = int(n - kDaysBefore[leap][month - 1]) + 1;
}

std::string pad(int value, int width) {
  std::string s = std::to_string(value);
  return s.size() < std::size_t(width) ? std::string(std::size_t(width) - s.size(), '0') + s : s;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AnsiSameText(s.substr(0, prefix.size()), prefix);
}

// The date-time formatter: one pass over the picture, tokens as the platform
// reads them.
class DateFormatter {
 public:
  DateFormatter(TDateTime value, const TFormatSettings& fs) : fs_(fs) {
    const DayAndTime parts = split(value);
    civilFromDay(parts.day, year_, month_, day_);
    dayOfWeek_ = int(((parts.day - 1) % 7 + 7) % 7) + 1;
    msecOfDay_ = parts.msec;
    hour_ = int(parts.msec / 3600000);
    minute_ = int(parts.msec / 60000 % 60);
    second_ = int(parts.msec / 1000 % 60);
    msec_ = int(parts.msec % 1000);
  }

  std::string format(std::string_view picture, int depth = 0) {
    std::string out;
    const bool twelveHour = hasAmPm(picture);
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
          std::size_t end = picture.find(c, i + 1);
          if (end == std::string_view::npos) end = picture.size();
          out.append(picture.substr(i + 1, end - i - 1));
          i = std::min(end + 1, picture.size());
          continue;
        }
        case 'd':
          if (run == 1) out += std::to_string(day_);
          else if (run == 2) out += pad(day_, 2);
          else if (run == 3) out += fs_.ShortDayNames[std::size_t(dayOfWeek_ - 1)];
          else if (run == 4) out += fs_.LongDayNames[std::size_t(dayOfWeek_ - 1)];
          else out += nested(run == 5 ? fs_.ShortDateFormat : fs_.LongDateFormat, depth);
          break;
        case 'm':
          if (lastToken == 'h' && run <= 2) out += run == 1 ? std::to_string(minute_) : pad(minute_, 2);
          else if (run == 1) out += std::to_string(month_);
          else if (run == 2) out += pad(month_, 2);
          else if (run == 3) out += fs_.ShortMonthNames[std::size_t(month_ - 1)];
          else out += fs_.LongMonthNames[std::size_t(month_ - 1)];
          break;
        case 'y': out += run <= 2 ? pad(year_ % 100, 2) : pad(year_, 4); break;
        case 'h': {
          int h = hour_;
          if (twelveHour) h = h % 12 == 0 ? 12 : h % 12;
          out += run == 1 ? std::to_string(h) : pad(h, 2);
          break;
        }
        case 'n': out += run == 1 ? std::to_string(minute_) : pad(minute_, 2); break;
        case 's': out += run == 1 ? std::to_string(second_) : pad(second_, 2); break;
        case 'z': out += run == 1 ? std::to_string(msec_) : pad(msec_, 3); break;
        case 't': out += nested(run == 1 ? fs_.ShortTimeFormat : fs_.LongTimeFormat, depth); break;
        case 'c':
        case 'f':
          out += nested(fs_.ShortDateFormat, depth);
          if (msecOfDay_ != 0) out += ' ' + nested(fs_.LongTimeFormat, depth);
          break;
        case 'a': run = ampm(picture.substr(i), out); break;
        case '/':
          out += fs_.DateSeparator;
          run = 1;
          break;
        case ':':
          out += fs_.TimeSeparator;
          run = 1;
          break;
        default:
          // Other letters come out in upper case, as the platform writes them.
          out += c >= 'a' && c <= 'z' ? char(c - 32) : c;
          run = 1;
          if (c == ' ') lastToken = ' ';
          i += run;
          continue;
      }
      if (lc != '/' && lc != ':') lastToken = lc;
      i += run;
    }
    return out;
  }

 private:
  std::string nested(const std::string& picture, int depth) {
    // A settings format naming itself must not loop forever.
    return depth < 2 ? format(picture, depth + 1) : std::string();
  }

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

  // Writes the marker at the start of rest and returns its length.
  std::size_t ampm(std::string_view rest, std::string& out) const {
    const bool pm = hour_ >= 12;
    if (startsWithNoCase(rest, "am/pm")) {
      out.append(rest.substr(pm ? 3 : 0, 2));
      return 5;
    }
    if (startsWithNoCase(rest, "a/p")) {
      out += rest[pm ? 2 : 0];
      return 3;
    }
    if (startsWithNoCase(rest, "ampm")) {
      out += pm ? fs_.TimePMString : fs_.TimeAMString;
      return 4;
    }
    throw EConvertError("Illegal character in format string");
  }

  const TFormatSettings& fs_;
  int year_, month_, day_, dayOfWeek_;
  std::int64_t msecOfDay_;
  int hour_, minute_, second_, msec_;
};

// Outcome of reading a date or time text: the platform words the errors differently.
enum class ReadResult { Ok, BadText, BadValue };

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
      if (v < 100000) v = v * 10 + (s[i] - '0');
      ++i;
    }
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

ReadResult readDate(std::string_view text, const TFormatSettings& fs, TDateTime& value) {
  text = trimBlanks(text);
  int numbers[3], digits[3], count;
  if (text.empty() || !readNumbers(text, fs.DateSeparator, 3, true, numbers, digits, count))
    return ReadResult::BadText;
  // The order of day, month and year as the short date format writes them.
  std::string order;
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
    if (count == 2) order.erase(order.find('y'), 1);
    for (int k = 0; k < count; ++k) {
      const char part = order[std::size_t(k)];
      if (part == 'd') day = numbers[k];
      else if (part == 'm') month = numbers[k];
      else {
        year = numbers[k];
        twoDigitYear = digits[k] <= 2;
      }
    }
  }
  if (twoDigitYear) {
    const int now = currentYear();
    if (fs.TwoDigitYearCenturyWindow > 0) {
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
  const std::string_view marks[] = {"am", "pm", fs.TimeAMString, fs.TimePMString};
  for (int k = 0; k < 4; ++k) {
    const std::string_view m = marks[k];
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
  text = trimBlanks(text);
  const int marker = takeAmPm(text, fs);
  // Milliseconds follow the seconds after a "." (or the decimal separator).
  int msec = 0;
  std::size_t lastSep = text.find_last_of(std::string{fs.TimeSeparator});
  std::size_t msecSep =
      text.find_first_of(std::string{'.', fs.DecimalSeparator}, lastSep == std::string_view::npos ? 0 : lastSep + 1);
  int numbers[4], digits[4], count;
  if (msecSep != std::string_view::npos && fs.TimeSeparator != '.') {
    int ms[1], msDigits[1], msCount;
    if (!readNumbers(text.substr(msecSep + 1), '\0', 1, false, ms, msDigits, msCount)) return false;
    msec = ms[0];
    text = text.substr(0, msecSep);
  }
  if (text.empty() ||
      !readNumbers(text, fs.TimeSeparator, fs.TimeSeparator == '.' ? 4 : 3, false, numbers, digits, count))
    return false;
  if (fs.TimeSeparator == '.' && count == 4) msec = numbers[3], count = 3;
  if (msecSep != std::string_view::npos && fs.TimeSeparator != '.' && count < 3) return false;
  int hour = numbers[0];
  const int minute = count > 1 ? numbers[1] : 0;
  const int second = count > 2 ? numbers[2] : 0;
  if (marker) {
    if (hour < 1 || hour > 12) return false;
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
  std::size_t blank = text.rfind(' ', sep);
  date = text;
  time = {};
  if (sep == std::string_view::npos) {
    TDateTime ignored;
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
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  const std::int64_t y = year - 1;
  const std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + kDaysBefore[IsLeapYear(year)][month - 1] + day;
  result = double(days - kDateDelta);
  return true;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
    return false;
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
  return EncodeDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
         EncodeTime(tm.tm_hour, tm.tm_min, std::min(tm.tm_sec, 59), int(ts.tv_nsec / 1000000));
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  const TDateTime now = Now();
  return now - std::trunc(now);
}

std::int64_t DateTimeToUnix(TDateTime value) {
  const DayAndTime parts = split(value);
  return (parts.day - std::int64_t(UnixDateDelta)) * SecsPerDay + parts.msec / 1000;
}

TDateTime UnixToDateTime(std::int64_t seconds) {
  std::int64_t days = seconds / SecsPerDay;
  std::int64_t rest = seconds % SecsPerDay;
  if (rest < 0) rest += SecsPerDay, --days;
  return compose(double(days) + UnixDateDelta, double(rest) / SecsPerDay);
}

std::string DateToStr(TDateTime value) { return DateToStr(value, FormatSettings()); }
std::string DateToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("ddddd", value, fs); }

std::string TimeToStr(TDateTime value) { return TimeToStr(value, FormatSettings()); }
std::string TimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("tt", value, fs); }

std::string DateTimeToStr(TDateTime value) { return DateTimeToStr(value, FormatSettings()); }
std::string DateTimeToStr(TDateTime value, const TFormatSettings& fs) { return FormatDateTime("c", value, fs); }

std::string FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

std::string FormatDateTime(std::string_view format, TDateTime value, const TFormatSettings& fs) {
  return DateFormatter(value, fs).format(format.empty() ? std::string_view("c") : format);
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
  if (!datePart.empty() || timePart.empty()) {
    const ReadResult r = readDate(datePart, fs, date);
    if (r != ReadResult::Ok) dateError(r, datePart);
  }
  if ((datePart.empty() || !timePart.empty()) && !readTime(timePart, fs, time))
    timeError(datePart.empty() ? text : timePart);
  return compose(date, time);
}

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
