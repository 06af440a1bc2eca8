/*
 * Spells numbers as Russian words. The value's text is first cut into integer and fraction, and
 * integers that are too long are refused there. The integer is then walked from left to right,
 * each digit's distance from the end giving its place and group of three, while kopecks stay
 * digits and only their noun is chosen. Words carry a trailing blank, so pieces join without
 * separators.
 */
#include "bindings/libs/amount_words.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

namespace {

// Four groups of three digits: units plus the three rows of kOrders. Raising it needs more rows
// there and more slots in groupUsed.
constexpr int kSpelledDigits = 12;

constexpr std::array<const char*, 9> kHundreds{"сто ",      "двести ",  "триста ",    "четыреста ", "пятьсот ",
                                               "шестьсот ", "семьсот ", "восемьсот ", "девятьсот "};
constexpr std::array<const char*, 10> kTeens{"десять ",       "одинадцать ",  "двенадцать ",  "тринадцать ",
                                             "четырнадцать ", "пятнадцать ",  "шестнадцать ", "семнадцать ",
                                             "восемнадцать ", "девятнадцать "};
constexpr std::array<const char*, 8> kTens{"двадцать ",   "тридцать ",  "сорок ",       "пятьдесят ",
                                           "шестьдесят ", "семьдесят ", "восемьдесят ", "девяносто "};
constexpr std::array<const char*, 9> kUnits{"один ",  "два ",  "три ",    "четыре ", "пять ",
                                            "шесть ", "семь ", "восемь ", "девять "};

// The word of a group after its units digit: form one (1), few (2 to 4), many.
enum TForm { fmOne, fmFew, fmMany };
using TGroupWords = std::array<const char*, 3>;
constexpr TGroupWords kRoubles{"рубль ", "рубля ", "рублей "};
// Three equal forms let the short style use the same lookup as the full one.
constexpr TGroupWords kRoublesShort{"руб. ", "руб. ", "руб. "};
constexpr std::array<TGroupWords, 3> kOrders{{{"тысяча ", "тысячи ", "тысяч "},
                                              {"миллион ", "миллиона ", "миллионов "},
                                              {"миллиард ", "миллиарда ", "миллиардов "}}};

// Integer is the text before the last "." or ",", the fraction the text after it.
struct TNumberText {
  std::string Text;
  std::string Integer;
  std::string Fraction;
  bool HasSeparator = false;
};

TNumberText splitNumber(const Variant& value) {
  TNumberText n;
  n.Text = value.toString();
  std::size_t p = n.Text.find_last_of(".,");
  n.HasSeparator = p != std::string::npos;
  // Without a separator p is npos, and substr then takes the whole text.
  n.Integer = n.Text.substr(0, p);
  if (n.HasSeparator) n.Fraction = n.Text.substr(p + 1);
  // Large floats are tested by value because their text may use an exponent, as in 1E15, and look
  // short.
  bool tooLong = value.isFloat() && std::fabs(value.toDouble()) >= 1e12;
  // Looks only at digits ahead of the last twelve, so leading zeros do not count as too long.
  for (std::size_t i = 0; i + kSpelledDigits < n.Integer.size(); ++i)
    tooLong |= n.Integer[i] >= '1' && n.Integer[i] <= '9';
  if (tooLong)
    throw EConvertError("Число " + n.Text + " слишком велико для записи прописью: целая часть длиннее " +
                        std::to_string(kSpelledDigits) + " цифр");
  return n;
}

// The words of the integer text, left to right; Currency is the word of the
// units group (nullptr: none).
std::string spellInteger(std::string_view digits, const TGroupWords* currency) {
  const std::size_t n = digits.size();
  // A group of thousands, millions or billions writes its word only when one of
  // its digits is not zero.
  std::array<bool, 4> groupUsed{};
  // For 1000234 groups 2 and 0 are marked but not 1, so no word for thousands is written.
  for (std::size_t i = 0; i < n; ++i) {
    std::size_t place = n - i;
    if (place <= kSpelledDigits && digits[i] != '0') groupUsed[(place - 1) / 3] = true;
  }
  std::string words;
  auto groupWord = [&](std::size_t group, TForm form) {
    // The currency is written even when the units group is all zeros: 1000 still ends in "рублей
    // ".
    if (group == 0) {
      if (currency) words += (*currency)[form];
    } else if (groupUsed[group]) {
      words += kOrders[group - 1][form];
    }
  };
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t place = n - i;
    if (place > kSpelledDigits) continue;
    const std::size_t group = (place - 1) / 3;
    const char c = digits[i];
    switch ((place - 1) % 3) {
      case 2:
        if (c >= '1' && c <= '9') words += kHundreds[c - '1'];
        break;
      case 1:
        // Ten to nineteen are one word, so the units digit is consumed as well and the group takes
        // its many form. A tens place always has a digit after it, which makes i + 1 valid.
        if (c == '1') {
          char next = digits[i + 1];
          if (next >= '0' && next <= '9') words += kTeens[next - '0'];
          groupWord(group, fmMany);
          ++i;
        } else if (c >= '2' && c <= '9') {
          words += kTens[c - '2'];
        }
        break;
      default:
        if (c == '1' || c == '2') {
          // Thousands are feminine in Russian, so one and two have their own forms there.
          words += group == 1 ? (c == '1' ? "одна " : "две ") : kUnits[c - '1'];
          groupWord(group, c == '1' ? fmOne : fmFew);
        } else if (c >= '3' && c <= '9') {
          words += kUnits[c - '1'];
          groupWord(group, c <= '4' ? fmFew : fmMany);
        } else if (c == '0') {
          groupWord(group, fmMany);
        }
    }
  }
  return words;
}

std::string upperFirst(std::string text) {
  if (text.empty()) return text;
  // A Cyrillic letter takes two bytes in UTF-8, so the whole character is decoded and replaced.
  UTF8Char first = UTF8Decode(text, 0);
  return UTF8Encode(UnicodeToUpper(first.code)) + text.substr(first.length);
}

std::string kopecks(const TNumberText& n, bool smallFormat) {
  if (!n.HasSeparator) return smallFormat ? "00 коп." : "00 копеек";
  std::string f(n.Fraction.substr(0, 255));
  if (f.empty()) f = "00";  // a text ending in its separator counts as no kopecks
  // A single digit means tens: 1.5 gives 50 kopecks. It also guarantees the two characters read
  // next.
  if (f.size() == 1) f += '0';
  const unsigned char last = f.back(), beforeLast = f[f.size() - 2];
  if (smallFormat) return f + " коп.";
  // 11 to 14 take the many form despite their last digit: 12 gives "копеек", 22 "копейки", 21
  // "копейка".
  if (last == '0' || last > '4' || beforeLast == '1') return f + " копеек";
  return f + (last == '1' ? " копейка" : " копейки");
}

}  // namespace

std::string AmountInWords(const Variant& Value, bool SmallFormat, bool UpperFirst) {
  TNumberText n = splitNumber(Value);
  std::string text = spellInteger(n.Integer, SmallFormat ? &kRoublesShort : &kRoubles) + kopecks(n, SmallFormat);
  return UpperFirst ? upperFirst(std::move(text)) : text;
}

std::string IntegerInWords(const Variant& Value, bool UpperFirst) {
  // The fraction is dropped, not rounded: 12.9 gives "двенадцать ".
  std::string text = spellInteger(splitNumber(Value).Integer, nullptr);
  return UpperFirst ? upperFirst(std::move(text)) : text;
}
