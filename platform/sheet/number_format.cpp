/*
 * Turns cell values into display text under a number format, and builds the format strings that
 * spreadsheet files store. For display, a format string is split at its semicolons, its first
 * section decides between date and number, and the chosen section is rewritten into the picture
 * syntax that FormatDateTime and FormatFloat read. The other direction takes the regional date
 * pictures and rewrites them into the files' syntax. Regional settings are read at each call, so
 * results follow the current FormatSettings. The plain number and ISO date conversions at the end
 * don't consult those settings.
 */
#include "platform/sheet/number_format.h"

#include <cctype>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/rtl/date_time.h"
#include "platform/rtl/float_picture.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"

namespace {

// Gives "0.00" for 2 and plain "0" for zero or a negative count. The cap of 30 bounds the length
// whatever count the caller passes.
std::string digits(int ADecimals) {
  return ADecimals > 0 ? "0." + std::string(std::size_t(std::min(ADecimals, 30)), '0') : "0";
}

std::string quoted(const std::string& AText) { return AText.empty() ? "" : "\"" + AText + "\""; }

// A regional date and time picture (the syntax of FormatDateTime) in the
// files' syntax, which other programs read: "/" and ":" stand for the
// regional separators there, minutes are "nn", one or two "y" are a two-digit
// year, "ampm" is the regional marker and "ddddd", "t" and "c" name the
// regional formats; the files write the separators themselves, "mm", "yy" or
// "yyyy", and "AM/PM".
std::string fileDateFormat(std::string_view APicture, int ADepth = 0) {
  const TFormatSettings& fs = FormatSettings();
  // Literal text waits in its own buffer until the next code arrives, so neighbouring pieces end
  // up inside one pair of quotes.
  std::string out, literal;
  // Separators stand as they are; other literal text goes in quotes.
  auto flush = [&] {
    // One character beyond blanks and separators puts the whole pending text in quotes: ", " stays
    // bare, while " at " is quoted together with its blanks.
    if (literal.find_first_not_of(" -./:,()") == std::string::npos) out += literal;
    else out += "\"" + literal + "\"";
    literal.clear();
  };
  // The pending literal must go out first, or it would land behind the code it precedes.
  auto code = [&](const std::string& ACode) {
    flush();
    out += ACode;
  };
  // Regional formats may themselves hold "ddddd", "t" or "c", even naming each other in a circle.
  // Two levels are expanded and a deeper one writes nothing, which ends the recursion.
  auto nested = [&](const std::string& APart) { code(ADepth < 2 ? fileDateFormat(APart, ADepth + 1) : ""); };
  for (std::size_t i = 0; i < APicture.size();) {
    const char c = APicture[i];
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    std::size_t run = 1;
    while (i + run < APicture.size() && std::tolower(static_cast<unsigned char>(APicture[i + run])) == lower) ++run;
    // What the files' own syntax has beside the picture's stays as it is:
    // brackets ("[h]", "[$-419]"), escaped characters and fractions of a second.
    if (c == '[') {
      // A bracket without its end takes the rest of the picture as it is.
      const std::size_t close = APicture.find(']', i);
      const std::size_t end = close == std::string_view::npos ? APicture.size() : close + 1;
      code(std::string(APicture.substr(i, end - i)));
      i = end;
      continue;
    }
    if (c == '\\' && i + 1 < APicture.size()) {
      code(std::string(APicture.substr(i, 2)));
      i += 2;
      continue;
    }
    if (c == '0') {
      code(std::string(run, '0'));
      i += run;
      continue;
    }
    if (c == '"' || c == '\'') {
      // The quotes themselves are dropped, since flush adds its own where needed. Double quotes
      // inside single-quoted text are left out because they would end the quoted text in the
      // output early.
      const std::size_t close = APicture.find(c, i + 1);
      const std::size_t end = close == std::string_view::npos ? APicture.size() : close;
      for (char q : APicture.substr(i + 1, end - i - 1))
        if (q != '"') literal += q;
      i = std::min(end + 1, APicture.size());
      continue;
    }
    // Only the picture's side is lowered, so AMarker has to be given in lower case.
    auto markerAt = [&](std::string_view AMarker) {
      if (APicture.size() - i < AMarker.size()) return false;
      for (std::size_t k = 0; k < AMarker.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(APicture[i + k])) != AMarker[k]) return false;
      return true;
    };
    // This has to come before the switch, which would take the "a" for literal text and the "m"
    // for a month. "a/p" keeps the case it was typed in.
    if (markerAt("am/pm") || markerAt("a/p") || markerAt("ampm")) {
      const std::size_t length = markerAt("am/pm") ? 5 : markerAt("a/p") ? 3 : 4;
      code(length == 3 ? std::string(APicture.substr(i, 3)) : "AM/PM");
      i += length;
      continue;
    }
    switch (lower) {
      case 'd':
        // Up to four "d" mean the same in both syntaxes; five expand to the regional short date
        // and six or more to the long one.
        if (run <= 4) code(std::string(run, 'd'));
        else nested(run == 5 ? fs.ShortDateFormat : fs.LongDateFormat);
        break;
      case 'm':
      case 'h':
      case 's': code(std::string(run, lower)); break;
      // Held to two letters because "mmm" in the files is a month's name, not minutes.
      case 'n': code(std::string(std::min<std::size_t>(run, 2), 'm')); break;
      case 'y': code(run <= 2 ? "yy" : "yyyy"); break;
      case 'z': code(std::string(std::min<std::size_t>(run, 3), '0')); break;
      case 't': nested(run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat); break;
      // The blank sits in the literal buffer until the second nested call flushes it, which places
      // it between the date and the time.
      case 'c':
        nested(fs.ShortDateFormat);
        literal += ' ';
        nested(fs.LongTimeFormat);
        break;
      // Setting run to 1 handles repeated separators one at a time. With "." as the regional date
      // separator, "dd/mm/yyyy" comes out as "dd.mm.yyyy".
      case '/': literal += fs.DateSeparator, run = 1; break;
      case ':': literal += fs.TimeSeparator, run = 1; break;
      // A run is counted without regard to case, so taking one character at a time keeps each
      // letter as it was typed.
      default: literal += c, run = 1; break;
    }
    i += run;
  }
  // Text behind the last code is still waiting in the buffer here.
  flush();
  return out;
}

}  // namespace

std::string FileDateFormat(std::string_view APicture) { return fileDateFormat(APicture); }

namespace {

// Splits a format string into its ";"-separated sections, quotes respected.
std::vector<std::string> sections(std::string_view AFormat) {
  // Starting with one empty part means the result is never empty, so callers may read the first
  // section without a check. "0;" gives "0" and an empty second section.
  std::vector<std::string> parts(1);
  char quote = 0;
  for (std::size_t i = 0; i < AFormat.size(); ++i) {
    const char c = AFormat[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"') {
      quote = c;
    } else if (c == '\\' && i + 1 < AFormat.size()) {
      // The pair is copied whole, so an escaped semicolon doesn't split and an escaped quote
      // doesn't open a quoted text. The backslash stays for plainSection to interpret.
      parts.back() += AFormat.substr(i, 2);
      ++i;
      continue;
    } else if (c == ';') {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  return parts;
}

// True when the section holds date or time codes outside quotes and brackets.
bool hasDateCodes(std::string_view ASection) {
  char quote = 0;
  bool bracket = false;
  for (std::size_t i = 0; i < ASection.size(); ++i) {
    const char c = ASection[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"') quote = c;
    else if (c == '\\') ++i;
    else if (c == '[') {
      // "[h]" and "[mm]" are elapsed-time codes, "[red]" and "[$р.]" are not.
      const std::size_t close = ASection.find(']', i);
      // Without a closing bracket the inner text counts as empty, so no elapsed-time code is seen.
      const std::string_view inner = ASection.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' || inner[0] == 's')) return true;
      bracket = true;
    } else if (c == ']') bracket = false;
    else if (!bracket && std::strchr("dDyYhHsS", c)) return true;
    else if (!bracket && (c == 'm' || c == 'M')) return true;
  }
  return false;
}

// The section in the picture syntax of FormatFloat and FormatDateTime: colours
// dropped, currency brackets and escapes turned into quoted text, "_x" into a
// blank, "*x" dropped.
std::string plainSection(std::string_view ASection, bool ADate) {
  std::string out;
  for (std::size_t i = 0; i < ASection.size(); ++i) {
    const char c = ASection[i];
    if (c == '"') {
      const std::size_t close = ASection.find('"', i + 1);
      // An unclosed quote runs to the end of the section and is given its closing quote in the
      // output.
      const std::size_t end = close == std::string_view::npos ? ASection.size() : close;
      out += '"';
      out += ASection.substr(i + 1, end - i - 1);
      out += '"';
      i = end;
    } else if (c == '\\' && i + 1 < ASection.size()) {
      out += '"';
      out += ASection[++i];
      out += '"';
    } else if (c == '_' && i + 1 < ASection.size()) {
      ++i;
      out += ' ';
    } else if (c == '*' && i + 1 < ASection.size()) {
      ++i;
    } else if (c == '[') {
      const std::size_t close = ASection.find(']', i);
      if (close == std::string_view::npos) break;
      const std::string_view inner = ASection.substr(i + 1, close - i - 1);
      if (inner.starts_with("$")) {
        const std::size_t dash = inner.find('-');
        // The symbol lies between "$" and the dash: "[$€-407]" gives a quoted "€", while "[$-419]"
        // has no symbol and gives nothing.
        out +=
            quoted(std::string(inner.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1)));
      } else if (ADate && !inner.empty() && (inner[0] == 'h' || inner[0] == 'H')) {
        // "[hh]" and "[H]" are brought to this one spelling because dateText and elapsedTime
        // search for exactly "[h]".
        out += "[h]";
      }
      i = close;
    } else {
      out += c;
    }
  }
  return out;
}

// Writes hours that may pass 24, then lets FormatDateTime write the rest. The picture must contain
// "[h]", which dateText checks before calling. For example, 1.5 days under "[h]:mm:ss" is 129600
// seconds, so 36 hours with zero minutes and seconds.
std::string elapsedTime(double AValue, std::string_view APicture) {
  // Rounding to whole seconds before splitting lets a carry reach the hours; otherwise a value
  // just short of an hour could lose it. The sign is taken off here and put back in front of the
  // hours.
  const double seconds = std::round(std::fabs(AValue) * 86400);
  const long long hours = static_cast<long long>(seconds / 3600);
  const std::size_t at = APicture.find("[h]");
  std::string rest(APicture.substr(at + 3));
  // Past the hours the picture reads as a time of day.
  TDateTime remainder = std::fmod(seconds, 3600) / 86400;
  // Behind elapsed hours "m" means minutes, which FormatDateTime spells "n".
  for (auto& c : rest)
    if (c == 'm' || c == 'M') c = 'n';
  return (AValue < 0 ? "-" : "") + std::to_string(hours) + FormatDateTime(rest, remainder);
}

std::string dateText(double AValue, std::string APicture) {
  if (APicture.find("[h]") != std::string::npos) return elapsedTime(AValue, APicture);
  // "m" after an hour or before a second is a minute.
  bool afterHour = false;
  for (std::size_t i = 0; i < APicture.size(); ++i) {
    char& c = APicture[i];
    if (c == '"') {
      const std::size_t close = APicture.find('"', i + 1);
      i = close == std::string::npos ? APicture.size() : close;
      continue;
    }
    const char lower = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == 'h') afterHour = true;
    else if (lower == 'd' || lower == 'y') afterHour = false;
    else if (lower == 'm') {
      std::size_t end = i;
      while (end < APicture.size() && std::tolower(static_cast<unsigned char>(APicture[end])) == 'm') ++end;
      // Skips separators to find the next letter, so that "mm:ss" is recognised as minutes even
      // without an hour before it.
      std::size_t next = end;
      while (next < APicture.size() && !std::isalpha(static_cast<unsigned char>(APicture[next]))) ++next;
      const bool beforeSecond = next < APicture.size() &&
                                std::tolower(static_cast<unsigned char>(APicture[next])) == 's';
      // Three or more "m" stay a month's name even after an hour.
      if ((afterHour || beforeSecond) && end - i <= 2)
        for (std::size_t k = i; k < end; ++k) APicture[k] = 'n';
      // An hour claims only the first run of "m" behind it; a later run is a month again unless
      // seconds follow.
      afterHour = false;
      i = end - 1;
    } else if (APicture.compare(i, 3, "000") == 0 && APicture.compare(i, 4, "0000") != 0) {
      APicture.replace(i, 3, "zzz");  // milliseconds after the seconds
      i += 2;
    }
  }
  // The search is case-sensitive, so the lower-case replacement isn't found again and the loop
  // ends.
  std::size_t ampm;
  while ((ampm = APicture.find("AM/PM")) != std::string::npos) APicture.replace(ampm, 5, "ampm");
  return FormatDateTime(APicture, AValue);
}

std::string numberText(double AValue, std::string APicture) {
  bool percent = false;
  char quote = 0;
  for (char c : APicture) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"') quote = c;
    else if (c == '%') percent = true;
  }
  // The scaling happens here, before the picture is applied: 0.25 under "0%" is formatted as 25.
  if (percent) AValue *= 100;
  // One "?" selects the fraction form, and the rest of the picture then has no effect on the text.
  if (APicture.find('?') != std::string::npos) {
    // A fraction: whole part and the nearest fraction of up to two-digit denominators.
    const double whole = std::trunc(AValue);
    const double frac = std::fabs(AValue - whole);
    int bestNum = 0, bestDen = 1;
    double bestError = frac;
    // Each denominator gets its nearest numerator, and a later one wins only by being clearly
    // closer, so 0.5 stays 1/2 rather than 2/4. For 2.75 the fraction 0.75 passes through 2/2 and
    // 2/3 to 3/4, giving "2 3/4".
    for (int den = 2; den <= 99; ++den) {
      const int num = int(std::lround(frac * den));
      const double error = std::fabs(frac - double(num) / den);
      if (error < bestError - 1e-12) bestError = error, bestNum = num, bestDen = den;
    }
    // A zero whole part is left out when a fraction follows, so the minus sign it would have
    // carried is written separately: -0.5 gives "-1/2".
    std::string text = whole != 0 || bestNum == 0 ? FloatToStr(whole) : (AValue < 0 ? "-" : "");
    if (bestNum != 0 && bestNum != bestDen)
      text += (text.empty() || text == "-" ? "" : " ") + std::to_string(bestNum) + "/" + std::to_string(bestDen);
    return text;
  }
  return FormatFloat(APicture, AValue);
}

}  // namespace

std::string DefaultCurrencySymbol() { return FormatSettings().CurrencyString; }

// Builds the string stored for a built-in format. For currency, the symbol "?" means the regional
// one and a negative APosCurrFormat means the regional layout. With "$", two decimals and both
// layouts 0, the result is "$"#,##0.00;("$"#,##0.00).
std::string BuildNumberFormatString(TsNumberFormat AFormat, int ADecimals, const std::string& ACurrencySymbol,
                                    int APosCurrFormat, int ANegCurrFormat) {
  const TFormatSettings& fs = FormatSettings();
  switch (AFormat) {
    case nfGeneral: return "General";
    case nfFixed: return digits(ADecimals);
    case nfFixedTh: return "#,##" + digits(ADecimals);
    case nfExp: return digits(ADecimals) + "E+00";
    case nfPercentage: return digits(ADecimals) + "%";
    case nfFraction: return "# ?/?";
    case nfCurrency:
    case nfCurrencyRed: {
      const std::string symbol = quoted(ACurrencySymbol == "?" ? DefaultCurrencySymbol() : ACurrencySymbol);
      const std::string number = "#,##" + digits(ADecimals);
      const int pos = APosCurrFormat < 0 ? fs.CurrencyFormat : APosCurrFormat;
      std::string positive;
      switch (pos) {
        case 0: positive = symbol + number; break;
        case 2: positive = symbol + " " + number; break;
        case 3: positive = number + " " + symbol; break;
        // Layout 1 and any unknown value put the symbol directly behind the number.
        default: positive = number + symbol; break;
      }
      // Negative amounts show a minus in front of the positive layout; the
      // platform's other negative layouts (brackets, trailing minus) are kept
      // when asked for explicitly.
      std::string negative = "-" + positive;
      // The brackets go around whichever positive layout was chosen above, so the symbol's place
      // still comes from there.
      if (ANegCurrFormat == 0 || ANegCurrFormat == 4) negative = "(" + positive + ")";
      // The second section has to carry its own minus or brackets, because FormatNumberText drops
      // the value's sign when it uses that section.
      return positive + ";" + (AFormat == nfCurrencyRed ? "[red]" : "") + negative;
    }
    case nfShortDateTime: return fileDateFormat(fs.ShortDateFormat) + " " + fileDateFormat(fs.ShortTimeFormat);
    case nfShortDate: return fileDateFormat(fs.ShortDateFormat);
    case nfLongDate: return fileDateFormat(fs.LongDateFormat);
    case nfShortTime: return "hh:mm";
    case nfLongTime: return "hh:mm:ss";
    case nfShortTimeAM: return "hh:mm AM/PM";
    case nfLongTimeAM: return "hh:mm:ss AM/PM";
    case nfDayMonth: return "d/mmm";
    case nfMonthYear: return "mmm/yy";
    case nfTimeInterval: return "[h]:mm:ss";
    case nfText: return "@";
    case nfCustom: break;
  }
  return "General";
}

// Replaces the decimals of each digit run outside quotes, in all sections alike:
// "#,##0.00;-#,##0.00" with 1 becomes "#,##0.0;-#,##0.0". Zero or a negative count removes the
// decimal point too.
std::string ChangeDecimals(const std::string& AFormatString, int ADecimals) {
  std::string out;
  char quote = 0;
  for (std::size_t i = 0; i < AFormatString.size(); ++i) {
    const char c = AFormatString[i];
    if (quote) {
      if (c == quote) quote = 0;
      out += c;
      continue;
    }
    if (c == '"') quote = c;
    if (c == '0' || c == '#') {
      // A digit run: keep its integer part, replace its decimals.
      std::size_t end = i;
      while (end < AFormatString.size() && std::strchr("0#,", AFormatString[end])) ++end;
      out += AFormatString.substr(i, end - i);
      if (end < AFormatString.size() && AFormatString[end] == '.') {
        ++end;
        while (end < AFormatString.size() && std::strchr("0#", AFormatString[end])) ++end;
      }
      if (ADecimals > 0) out += "." + std::string(std::size_t(std::min(ADecimals, 30)), '0');
      // The loop's own step then lands on the first character behind the run.
      i = end - 1;
      continue;
    }
    out += c;
  }
  return out;
}

bool IsDateTimeFormat(TsNumberFormat AFormat, std::string_view AFormatString) {
  // Every kind declared between these two counts as a date or time, so the order of the
  // enumeration matters to this test.
  if (AFormat >= nfShortDateTime && AFormat <= nfTimeInterval) return true;
  if (AFormat != nfCustom || AFormatString.empty()) return false;
  // The first section alone decides, as it does in FormatNumberText; the two have to agree.
  return hasDateCodes(sections(AFormatString)[0]);
}

std::string FormatNumberText(double AValue, TsNumberFormat AFormat, std::string_view AFormatString) {
  // These can't go through the rounding and integer conversions further down.
  if (std::isnan(AValue) || std::isinf(AValue)) return FloatToStr(AValue);
  std::string format(AFormatString);
  // A format string that is given wins over the built-in kind; the kind supplies one only when the
  // string is empty.
  if (format.empty() && AFormat != nfGeneral && AFormat != nfCustom) format = BuildNumberFormatString(AFormat);
  if (format.empty() || format == "General" || format == "@" || AFormat == nfText) return FloatToStr(AValue);
  std::vector<std::string> parts = sections(format);
  const bool date = hasDateCodes(parts[0]);
  if (date) return dateText(AValue, plainSection(parts[0], true));
  // The sign goes with the first section unless a negative section exists.
  std::size_t section = 0;
  // The negative section shows the sign its own way, so the value goes on as positive: -5 under
  // "0;(0)" reads "(5)". With a single section the value keeps its sign.
  if (AValue < 0 && parts.size() > 1) section = 1, AValue = -AValue;
  else if (AValue == 0 && parts.size() > 2) section = 2;
  std::string picture = plainSection(parts[section], false);
  // Tested again because "[red]General" is reduced to "General" only once plainSection has dropped
  // the colour.
  if (picture.empty() || picture == "General") return FloatToStr(AValue);
  return numberText(AValue, picture);
}

// Gives the shortest text that reads back as the same double, with a point whatever the region.
// Such text takes at most 24 characters, so the buffer can't run out.
std::string PlainNumberText(double AValue) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, AValue);
  return std::string(buffer, result.ptr);
}

// Accepts a number only when it fills the whole text apart from outer blanks, so "1,5" and "12abc"
// fail. AValue may already hold the leading part after a failure; use it only when the result is
// true.
bool ParsePlainNumber(std::string_view AText, double& AValue) {
  while (!AText.empty() && AText.front() == ' ') AText.remove_prefix(1);
  while (!AText.empty() && AText.back() == ' ') AText.remove_suffix(1);
  // from_chars doesn't accept a leading plus sign.
  if (!AText.empty() && AText.front() == '+') AText.remove_prefix(1);
  if (AText.empty()) return false;
  const auto result = std::from_chars(AText.data(), AText.data() + AText.size(), AValue);
  return result.ec == std::errc() && result.ptr == AText.data() + AText.size();
}

std::string IsoDateTimeText(double AValue) {
  int year, month, day, hour, minute, second, msec;
  // Rounded to the millisecond first, so 23:59:59.9996 does not print as 60 seconds.
  const double rounded = std::round(AValue * 86400000.0) / 86400000.0;
  // Date and time are both taken from the rounded value, so a time that rounds up to midnight
  // moves the date along with it.
  DecodeDate(rounded, year, month, day);
  DecodeTime(rounded, hour, minute, second, msec);
  char text[40];
  // Milliseconds are written only when there are some; ParseIsoDateTime reads both forms, as its
  // seconds may have a fraction.
  if (msec)
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", year, month, day, hour, minute, second,
                  msec);
  else std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

bool ParseIsoDateTime(std::string_view AText, double& AValue) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double seconds = 0;
  const std::string text(AText);
  const int got = std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%lf", &year, &month, &day, &hour, &minute, &seconds);
  // Three fields are a date alone, which means midnight, and six a full date and time. A time cut
  // short, such as "2024-03-05T14:30", gives five and is refused.
  if (got != 3 && got != 6) return false;
  TDateTime date, time = 0;
  if (!TryEncodeDate(year, month, day, date)) return false;
  if (got == 6) {
    // A second of 60 is let through for leap seconds and runs on into the next minute.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || seconds < 0 || seconds >= 61) return false;
    // The time is a fraction of a day: 06:00 is 21600 / 86400 = 0.25, so on day -1 the final value
    // is -1.25 and on day 1 it is 1.25.
    time = (hour * 3600 + minute * 60 + seconds) / 86400.0;
  }
  // Dates before the day 0 count backwards while their time still counts forwards.
  AValue = date < 0 ? date - time : date + time;
  return true;
}
