/*
 * Translates between the workbook's own values and the texts OpenDocument uses for lengths,
 * borders and number formats. Writing goes from points, a border style or a format string to
 * attribute text or XML; reading goes back the same way. Both directions must agree: the border
 * table serves both, and the elements OdsDataStyle writes are those OdsFormatFromDataStyle
 * recognises. A number format is cut to its first section, then handled as text, as a date and
 * time picture, or as a numeric section with its digits counted and the texts around them split
 * off. The functions keep no state between calls.
 */
#include "platform/sheet/ods_names.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/rtl/string_utils.h"
#include "platform/sheet/number_format.h"

// Each entry begins with a blank, so the whole string can follow an element's name directly. The
// last one is the office:version attribute, not a namespace.
const char* const OdsNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\""
    " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " office:version=\"1.2\"";

namespace {
// Writing finds a row by Style. Reading finds it by Kind and then by the closest Width, so rows
// that share a Kind need different widths to be told apart.
constexpr struct {
  TsLineStyle Style;
  const char* Width;
  const char* Kind;
} kBorders[] = {
    {lsThin, "0.74pt", "solid"},
    {lsMedium, "1.76pt", "solid"},
    {lsDashed, "0.74pt", "dashed"},
    {lsDotted, "0.74pt", "dotted"},
    {lsThick, "2.49pt", "solid"},
    {lsDouble, "2.01pt", "double"},
    {lsHair, "0.26pt", "solid"},
    {lsMediumDash, "1.76pt", "dashed"},
    {lsDashDot, "0.74pt", "dash-dot"},
    {lsMediumDashDot, "1.76pt", "dash-dot"},
    {lsDashDotDot, "0.74pt", "dash-dot-dot"},
    {lsMediumDashDotDot, "1.76pt", "dash-dot-dot"},
    {lsSlantDashDot, "1.76pt", "fine-dashed"},
};

// Counts the "0" places before and after the decimal point and returns them as attributes, with
// the raw values in the out parameters. "#,##0.00" gives 2 decimals, 1 integer digit and grouping;
// a "#" is an optional digit and is not counted.
std::string numberAttrs(std::string_view ASection, bool& AGrouping, int& ADecimals, int& AIntegers) {
  AGrouping = ASection.find(',') != std::string_view::npos;
  ADecimals = 0;
  AIntegers = 0;
  const std::size_t dot = ASection.find('.');
  bool afterDot = false;
  for (std::size_t i = 0; i < ASection.size(); ++i) {
    const char c = ASection[i];
    if (c == '"') {
      // Zeros inside quoted text are not digit places, so the scan jumps to the closing quote;
      // without one, the rest of the section counts as quoted.
      const std::size_t close = ASection.find('"', i + 1);
      i = close == std::string_view::npos ? ASection.size() : close;
      continue;
    }
    if (c == '.') afterDot = true;
    // The exponent's zeros must not count as decimals: "0.00E+00" has 2 decimals, not 4.
    if (c == 'E' || c == 'e') break;
    if (c == '0') {
      if (afterDot) ++ADecimals;
      else ++AIntegers;
    }
  }
  (void)dot;
  return " number:decimal-places=\"" + std::to_string(ADecimals) + "\" number:min-integer-digits=\"" +
         std::to_string(AIntegers) + "\"" + (AGrouping ? " number:grouping=\"true\"" : "");
}

// The quoted or bracketed texts of a section, before and after its digits.
void textsAround(std::string_view ASection, std::string& ABefore, std::string& AAfter) {
  // The first digit place switches the target from ABefore to AAfter, and it never switches back,
  // so text between digits lands in AAfter.
  bool digitsSeen = false;
  for (std::size_t i = 0; i < ASection.size(); ++i) {
    const char c = ASection[i];
    std::string& target = digitsSeen ? AAfter : ABefore;
    if (c == '"') {
      const std::size_t close = ASection.find('"', i + 1);
      const std::size_t end = close == std::string_view::npos ? ASection.size() : close;
      target += ASection.substr(i + 1, end - i - 1);
      i = end;
    } else if (c == '[') {
      const std::size_t close = ASection.find(']', i);
      const std::string_view inner = ASection.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      // Keeps the currency text between "$" and "-": "[$EUR-407]" gives "EUR", and "[$-409]" gives
      // nothing. Without a "-" everything after the "$" is taken. Other brackets, such as a colour
      // name, add no text.
      if (inner.starts_with("$")) target += inner.substr(1, inner.find('-') - 1);
      i = close == std::string_view::npos ? ASection.size() : close;
    } else if (c == '0' || c == '#' || c == '?') {
      digitsSeen = true;
    } else if (c == ' ' || c == '-' || c == '(' || c == ')') {
      // These characters show as themselves even without quotes. Other bare characters, such as
      // "%" or the decimal point, are dropped here because the caller handles them by other means.
      target += c;
    }
  }
}
}  // namespace

// Splits the text where the leading digits, points and minus signs end; what remains must be
// exactly a known unit. A bare number or a percentage such as "120%" therefore gives 0, which
// callers use as a sign that there is no absolute length.
double OdsLengthPt(std::string_view AText) {
  std::size_t unitAt = 0;
  while (unitAt < AText.size() &&
         (std::isdigit(static_cast<unsigned char>(AText[unitAt])) || AText[unitAt] == '.' || AText[unitAt] == '-'))
    ++unitAt;
  double value;
  if (!ParsePlainNumber(AText.substr(0, unitAt), value)) return 0;
  const std::string_view unit = AText.substr(unitAt);
  // One inch is 72 points, 2.54 cm or 25.4 mm, so "2.54cm" gives 72; a pica is 12 points.
  if (unit == "cm") return value / 2.54 * 72;
  if (unit == "mm") return value / 25.4 * 72;
  if (unit == "in" || unit == "inch") return value * 72;
  if (unit == "pc") return value * 12;
  if (unit == "pt") return value;
  return 0;
}

std::string OdsCm(double APoints) {
  char text[32];
  // 72 points become "2.5400cm". Four decimals keep the rounding error far below a hundredth of a
  // point.
  std::snprintf(text, sizeof text, "%.4fcm", APoints / 72 * 2.54);
  return text;
}

std::string OdsBorderText(const TsCellBorderStyle& AStyle) {
  for (const auto& b : kBorders)
    if (b.Style == AStyle.LineStyle) return std::string(b.Width) + " " + b.Kind + " #" + ColorToHex(AStyle.Color);
  // A line style that has no row in the table is written as a thin solid line, so the border still
  // shows.
  return "0.74pt solid #" + ColorToHex(AStyle.Color);
}

// Takes the words in whatever order they come: "#" starts a colour, a digit or a point starts a
// width, and the rest is the kind. AShown is false for an empty text and for "none", and the
// returned style then carries no meaning.
TsCellBorderStyle OdsBorderFromText(std::string_view AText, bool& AShown) {
  TsCellBorderStyle style;
  AShown = !AText.empty() && AText != "none";
  if (!AShown) return style;
  double width = 0.74;
  std::string kind = "solid";
  std::size_t at = 0;
  while (at < AText.size()) {
    // The last word has no blank after it; find then gives npos, which the minimum turns into the
    // end of the text.
    const std::size_t end = std::min(AText.find(' ', at), AText.size());
    const std::string_view word = AText.substr(at, end - at);
    if (word.starts_with("#")) style.Color = HexToColor(word.substr(1));
    else if (!word.empty() && (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '.'))
      width = OdsLengthPt(word);
    else if (!word.empty()) kind = word;
    at = end + 1;
  }
  if (style.Color == scNotDefined) style.Color = scBlack;
  // A border may carry a width and a colour and still be invisible, as in "0.74pt none #000000",
  // so the kind is checked once all the words are read.
  if (kind == "none" || kind == "hidden") {
    AShown = false;
    return style;
  }
  // The kind decides, then the nearest width.
  double best = 1e9;
  for (const auto& b : kBorders)
    if (kind == b.Kind || (kind == "dash" && std::string_view(b.Kind) == "dashed")) {
      const double distance = std::fabs(OdsLengthPt(b.Width) - width);
      // For "1.5pt solid" the thin row is 0.76 away and the medium row 0.26, so lsMedium wins. On
      // a tie the earlier row stays, since the comparison is strict. A kind that no row has leaves
      // the line style at its default.
      if (distance < best) best = distance, style.LineStyle = b.Style;
    }
  return style;
}

std::string OdsDataStyle(const std::string& AName, std::string_view AFormat) {
  if (AFormat.empty() || AFormat == "General") return "";
  // Only the section before the first ";" is translated; without a ";" that is the whole format.
  const std::string section(AFormat.substr(0, AFormat.find(';')));
  const std::string name = " style:name=\"" + XmlEscaped(AName) + "\"";
  if (AFormat == "@") return "<number:text-style" + name + "><number:text-content/></number:text-style>";
  // Only the format string is known here, so it is passed as nfCustom and the string decides.
  if (IsDateTimeFormat(nfCustom, AFormat)) {
    // Elapsed times run past 24 hours: a time style that does not wrap.
    const bool elapsed = section.find('[') != std::string::npos;
    // A picture such as "hh:mm" without brackets also becomes a date style; the element's name
    // does not limit which parts it may hold.
    const std::string tag = elapsed ? "number:time-style" : "number:date-style";
    std::string out = "<" + tag + name + (elapsed ? " number:truncate-on-overflow=\"false\">" : ">");
    // Collects plain characters until the next code, so that neighbouring ones share one text
    // element. Each code has to call flush before it writes its own element, or the text would end
    // up after it.
    std::string literal;
    bool afterHour = false;
    auto flush = [&] {
      if (!literal.empty()) out += "<number:text>" + XmlEscaped(literal) + "</number:text>";
      literal.clear();
    };
    // Each step takes a run of one repeated letter, upper or lower case alike, and the run's
    // length picks the form. "dd.mm.yyyy" gives a long day, ".", a long month, "." and a long
    // year.
    for (std::size_t i = 0; i < section.size();) {
      const char c = char(std::tolower(static_cast<unsigned char>(section[i])));
      std::size_t run = i;
      while (run < section.size() && std::tolower(static_cast<unsigned char>(section[run])) == c) ++run;
      const std::size_t count = run - i;
      const char* longStyle = count >= 2 ? " number:style=\"long\"" : "";
      if (c == '"') {
        const std::size_t close = section.find('"', i + 1);
        // Quoted text joins the literal without being looked at, so a "d" or "m" inside it is not
        // taken for a code.
        literal += section.substr(i + 1, (close == std::string::npos ? section.size() : close) - i - 1);
        i = close == std::string::npos ? section.size() : close + 1;
        continue;
      }
      if (c == '[') {
        const std::size_t close = section.find(']', i);
        flush();
        out += "<number:hours number:style=\"long\"/>";
        // An elapsed count is an hour for the rule on "m" below, so the "mm" in "[h]:mm" becomes
        // minutes.
        afterHour = true;
        i = close == std::string::npos ? section.size() : close + 1;
        continue;
      }
      if (c == 'd') {
        flush();
        // One or two letters are the day's number, three the short weekday name, four or more the
        // full one.
        out += count >= 3 ? std::string("<number:day-of-week") + (count >= 4 ? " number:style=\"long\"" : "") + "/>"
                          : "<number:day" + std::string(longStyle) + "/>";
      } else if (c == 'y') {
        flush();
        out += std::string("<number:year") + (count >= 4 ? " number:style=\"long\"" : "") + "/>";
      } else if (c == 'h') {
        flush();
        out += "<number:hours" + std::string(longStyle) + "/>";
        afterHour = true;
      } else if (c == 's') {
        flush();
        out += "<number:seconds" + std::string(longStyle) + "/>";
      } else if (c == 'm') {
        flush();
        std::size_t next = run;
        while (next < section.size() && !std::isalpha(static_cast<unsigned char>(section[next]))) ++next;
        // "m" means minutes or months. It is minutes when an hour came before it or the next
        // letter is an "s", as in "hh:mm" and "mm:ss"; three or more letters are always a month's
        // name.
        const bool minute = count <= 2 && (afterHour || (next < section.size() && std::tolower(section[next]) == 's'));
        if (minute) out += "<number:minutes" + std::string(longStyle) + "/>";
        else
          out += std::string("<number:month") + (count == 2 || count >= 4 ? " number:style=\"long\"" : "") +
                 (count >= 3 ? " number:textual=\"true\"" : "") + "/>";
        // An hour claims just one "m" run: in "hh:mm dd.mm" the first "mm" is minutes and the
        // second, with the flag cleared, is the month.
        afterHour = false;
      } else if (section.compare(i, 5, "AM/PM") == 0) {
        flush();
        out += "<number:am-pm/>";
        // The run covers only the "A", so it is stretched over all five characters; otherwise the
        // "M" would be read as a month.
        run = i + 5;
      } else {
        literal += section.substr(i, count);
      }
      i = run;
    }
    // Text after the last code is still waiting in literal and would be lost without this call.
    flush();
    return out + "</" + tag + ">";
  }
  bool grouping;
  int decimals, integers;
  const std::string attrs = numberAttrs(section, grouping, decimals, integers);
  std::string before, after;
  textsAround(section, before, after);
  auto text = [](const std::string& t) {
    return t.empty() ? std::string() : "<number:text>" + XmlEscaped(t) + "</number:text>";
  };
  // The order of the cases matters: percent, exponent and fraction are tested before the
  // surrounding texts, since a section with one of these marks must not become a currency style.
  if (section.find('%') != std::string::npos)
    return "<number:percentage-style" + name + "><number:number" + attrs +
           "/><number:text>%</number:text></number:percentage-style>";
  // The exponent's length is fixed at two digits, which matches the "E+00" that
  // OdsFormatFromDataStyle writes back.
  if (section.find("E+") != std::string::npos || section.find("E-") != std::string::npos)
    return "<number:number-style" + name + "><number:scientific-number" + attrs +
           " number:min-exponent-digits=\"2\"/></number:number-style>";
  if (section.find('?') != std::string::npos)
    return "<number:number-style" + name +
           "><number:fraction number:min-integer-digits=\"0\" number:min-numerator-digits=\"1\" "
           "number:min-denominator-digits=\"1\"/></number:number-style>";
  const std::string trimmedBefore = Trim(before), trimmedAfter = Trim(after);
  // Visible text on either side of the digits makes a currency style; blanks alone do not.
  const bool currency = !trimmedBefore.empty() || !trimmedAfter.empty();
  if (currency) {
    // The symbol, with the blank between it and the number kept as text.
    std::string out = "<number:currency-style" + name + ">";
    // For a quoted "$" and a blank before the digits, before is "$ ": the symbol element gets "$"
    // and the remaining blank becomes a text element between symbol and number.
    if (!trimmedBefore.empty())
      out += "<number:currency-symbol>" + XmlEscaped(trimmedBefore) + "</number:currency-symbol>" +
             text(before.substr(before.find(trimmedBefore) + trimmedBefore.size()));
    out += "<number:number" + attrs + "/>";
    if (!trimmedAfter.empty())
      out += text(after.substr(0, after.find(trimmedAfter))) + "<number:currency-symbol>" + XmlEscaped(trimmedAfter) +
             "</number:currency-symbol>";
    return out + "</number:currency-style>";
  }
  return "<number:number-style" + name + "><number:number" + attrs + "/></number:number-style>";
}

// Joins one piece of format string per child element, in document order; children it does not know
// add nothing.
std::string OdsFormatFromDataStyle(const TXmlNode* AStyle) {
  const std::string_view kind = XmlName(AStyle);
  std::string out;
  auto digits = [](const TXmlNode* n) {
    const std::string d = XmlAttr(n, "decimal-places", "0");
    double places = 0;
    ParsePlainNumber(d, places);
    const bool grouping = XmlAttr(n, "grouping") == "true";
    std::string text = grouping ? "#,##0" : "0";
    // The number of decimals comes from the file, so it is capped at 30 to keep a huge value from
    // building a huge string. Two places with grouping give "#,##0.00".
    if (places > 0) text += "." + std::string(std::size_t(std::min(places, 30.0)), '0');
    return text;
  };
  for (const TXmlNode* p = XmlFirst(AStyle); p; p = XmlNext(p)) {
    const std::string_view n = XmlName(p);
    const bool isLong = XmlAttr(p, "style") == "long";
    if (n == "number") out += digits(p);
    else if (n == "scientific-number") out += digits(p) + "E+00";
    else if (n == "fraction") out += "# ?/?";
    else if (n == "text") {
      const std::string t = XmlText(p);
      // A bare "%" is a code in a format string, so it is written that way only inside a
      // percentage style; in other styles it is quoted like ordinary text.
      if (kind == "percentage-style" && t == "%") out += "%";
      else if (!t.empty())
        out += t == " " || t == "." || t == ":" || t == "/" || t == "-" || t == "," ? t : "\"" + t + "\"";
    } else if (n == "currency-symbol") out += "\"" + XmlText(p) + "\"";
    else if (n == "text-content") out += "@";
    else if (n == "day") out += isLong ? "dd" : "d";
    else if (n == "day-of-week") out += isLong ? "dddd" : "ddd";
    else if (n == "month") {
      // The long flag and the textual flag together choose among the four forms: "m", "mm", "mmm"
      // and "mmmm".
      const bool textual = XmlAttr(p, "textual") == "true";
      out += textual ? (isLong ? "mmmm" : "mmm") : (isLong ? "mm" : "m");
    } else if (n == "year") out += isLong ? "yyyy" : "yy";
    else if (n == "hours") out += isLong ? "hh" : "h";
    else if (n == "minutes") out += isLong ? "mm" : "m";
    else if (n == "seconds") out += isLong ? "ss" : "s";
    else if (n == "am-pm") out += "AM/PM";
  }
  // Undoes the elapsed form of OdsDataStyle, which writes "[h]:mm" as long hours in a time style
  // that does not wrap: the loop yields "hh:mm", and the leading "hh" becomes "[h]" again.
  if (kind == "time-style" && XmlAttr(AStyle, "truncate-on-overflow") == "false" && out.starts_with("hh"))
    out = "[h]" + out.substr(2);
  return out;
}
