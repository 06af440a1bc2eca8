#include "platform/rtl/float_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/decimal_digits.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/text_room.h"

namespace {

// The sections of a picture, split at ";" outside quoted text.
std::vector<std::string_view> sections(std::string_view format) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  char quote = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      out.push_back(format.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(format.substr(start));
  return out;
}

bool isExponentAt(std::string_view s, std::size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 2 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') && s[i + 2] == '0';
}

// What one section asks for, read in a first pass.
struct Picture {
  int intPlaceholders = 0;
  int intZeros = 0;  // "0" placeholders before the point: the least integer digits
  int fracPlaceholders = 0;
  int fracZeros = 0;  // placeholders up to the last "0" after the point: the least decimals
  bool thousands = false;
  bool scientific = false;
  bool hasDigits = false;
};

Picture analyse(std::string_view s) {
  Picture p;
  bool afterPoint = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const std::size_t end = s.find(c, i + 1);
      i = end == std::string_view::npos ? s.size() : end;
    } else if (c == '0' || c == '#') {
      p.hasDigits = true;
      if (afterPoint) {
        ++p.fracPlaceholders;
        if (c == '0') p.fracZeros = p.fracPlaceholders;
      } else {
        ++p.intPlaceholders;
        if (c == '0') ++p.intZeros;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      p.thousands = true;
    } else if (isExponentAt(s, i)) {
      p.scientific = true;
      break;
    }
  }
  return p;
}

// A picture read once: its first three sections (the others are never used)
// and what each asks for. Programs write many numbers through one picture,
// so the last one read is kept, keyed by its text.
struct ReadPicture {
  std::string text;
  std::size_t count = 0;  // sections in the text, all of them counted
  std::string_view section[3];
  Picture picture[3];
};

const ReadPicture& readNumberPicture(std::string_view format) {
  thread_local ReadPicture last;
  thread_local bool read = false;
  if (read && last.text == format) return last;
  read = false;
  last.text.assign(format);
  const std::vector<std::string_view> parts = sections(last.text);
  last.count = parts.size();
  for (std::size_t i = 0; i < 3 && i < parts.size(); ++i) {
    last.section[i] = parts[i];
    last.picture[i] = analyse(parts[i]);
  }
  read = true;
  return last;
}

template <class Out>
class PictureWriter {
 public:
  // d: the magnitude's 17 significant digits.
  PictureWriter(std::string_view section, const Picture& p, ShortDecimal& d, const TFormatSettings& fs, Out& out)
      : s_(section), p_(p), fs_(fs), out_(out) {
    if (p_.scientific) {
      RoundToSignificant(d, std::max(1, p_.intPlaceholders) + p_.fracPlaceholders);
      exponent_ = d.count == 0 ? 0 : d.point - std::max(1, p_.intPlaceholders);
      d.point -= exponent_;
    } else {
      RoundToDecimals(d, p_.fracPlaceholders);
    }
    const int n = d.count;
    for (int k = 0; k < d.point; ++k) intDigits_ += k < n ? d.digits[std::size_t(k)] : '0';
    if (int(intDigits_.size()) < p_.intZeros) intDigits_.insert(0, std::size_t(p_.intZeros) - intDigits_.size(), '0');
    for (int k = 0; k < p_.fracPlaceholders; ++k) {
      const int at = d.point + k;
      fracDigits_ += at >= 0 && at < n ? d.digits[std::size_t(at)] : '0';
    }
    while (int(fracDigits_.size()) > p_.fracZeros && fracDigits_.back() == '0') fracDigits_.pop_back();
  }

  void write() {
    bool afterPoint = false;
    for (std::size_t i = 0; i < s_.size(); ++i) {
      const char c = s_[i];
      if (c == '"' || c == '\'') {
        std::size_t end = s_.find(c, i + 1);
        if (end == std::string_view::npos) end = s_.size();
        out_.append(s_.substr(i + 1, end - i - 1));
        i = end;
      } else if ((c == '0' || c == '#') && !afterPoint) {
        integerPlaceholder();
      } else if (c == '0' || c == '#') {
        if (fracIndex_ < fracDigits_.size()) out_.push_back(fracDigits_[fracIndex_]);
        ++fracIndex_;
      } else if (c == '.' && !afterPoint) {
        afterPoint = true;
        flushInteger();
        if (!fracDigits_.empty()) out_.push_back(fs_.DecimalSeparator);
      } else if (c == ',') {
        // grouping is a property of the whole section, never written here
      } else if (p_.scientific && isExponentAt(s_, i)) {
        afterPoint = true;
        flushInteger();
        i = writeExponent(i);
      } else {
        out_.push_back(c);
      }
    }
    flushInteger();
  }

 private:
  // Integer digits go right-aligned onto the placeholders; the first placeholder
  // also takes every digit that has no placeholder of its own.
  void integerPlaceholder() {
    const int total = int(intDigits_.size());
    const int slot = total - p_.intPlaceholders + intSeen_++;
    if (intSeen_ == 1)
      for (int k = 0; k < slot; ++k) emitIntDigit(k);
    if (slot >= 0) emitIntDigit(slot);
  }

  void emitIntDigit(int k) {
    out_.push_back(intDigits_[std::size_t(k)]);
    const int left = int(intDigits_.size()) - 1 - k;
    if (p_.thousands && !p_.scientific && left > 0 && left % 3 == 0) out_.push_back(fs_.ThousandSeparator);
    intWritten_ = true;
  }

  // A section with only decimal placeholders still shows a non-zero integer
  // part; one without any placeholder is plain text.
  void flushInteger() {
    if (intWritten_ || p_.intPlaceholders > 0 || !p_.hasDigits) return;
    for (int k = 0; k < int(intDigits_.size()); ++k) emitIntDigit(k);
    intWritten_ = true;
  }

  std::size_t writeExponent(std::size_t i) {
    out_.push_back(s_[i]);
    const bool alwaysSign = s_[i + 1] == '+';
    if (exponent_ < 0) out_.push_back('-');
    else if (alwaysSign) out_.push_back('+');
    std::size_t j = i + 2;
    int width = 0;
    while (j < s_.size() && s_[j] == '0') ++width, ++j;
    std::string e = std::to_string(std::abs(exponent_));
    if (int(e.size()) < width) e.insert(0, std::size_t(width) - e.size(), '0');
    out_.append(e);
    return j - 1;
  }

  std::string_view s_;
  const Picture& p_;
  const TFormatSettings& fs_;
  Out& out_;
  std::string intDigits_, fracDigits_;
  int exponent_ = 0;
  int intSeen_ = 0;
  std::size_t fracIndex_ = 0;
  bool intWritten_ = false;
};

enum class Written { Picture, General };

// Writes value through the picture, unless it needs the general format
// (answered; nothing is written then). value is finite.
template <class Out>
Written writePicture(std::string_view format, double value, const TFormatSettings& fs, Out& out) {
  const ReadPicture& read = readNumberPicture(format);
  std::size_t which = 0;
  bool writeMinus = value < 0;
  if (value < 0 && read.count >= 2) {
    which = 1;
    writeMinus = false;
  } else if (value == 0 && read.count >= 3) {
    which = 2;
  }
  // An empty section, and numbers too long for a picture, get the general format.
  const std::string_view section = read.section[which];
  if (section.empty()) return Written::General;
  const Picture& p = read.picture[which];
  ShortDecimal d;
  if (!ExactDecimalFromDouble(std::fabs(value), 17, d)) {
    const DecimalDigits digits = DecimalFromDouble(std::fabs(value), 17);
    d.count = int(digits.digits.size());
    std::copy(digits.digits.begin(), digits.digits.end(), d.digits);
    d.point = digits.point;
  }
  if (!p.scientific && p.hasDigits && d.point > 17) return Written::General;
  if (writeMinus) out.push_back('-');
  PictureWriter<Out>(section, p, d, fs, out).write();
  return Written::Picture;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value) { return FormatFloat(format, value, FormatSettings()); }

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs) {
  if (std::isnan(value)) throw EInvalidOp("Invalid floating point operation");
  if (std::isinf(value)) return NonFiniteText(value);
  std::string text;
  if (writePicture(format, value, fs, text) == Written::General) return FloatToStr(value, fs);
  return text;
}

std::size_t FormatFloatInto(std::string_view format, double value, char* into, std::size_t room) {
  if (!std::isfinite(value)) return TTextRoom::kNoRoom;
  TTextRoom out(into, room);
  if (writePicture(format, value, FormatSettings(), out) == Written::General) return TTextRoom::kNoRoom;
  return out.Written();
}
