/*
 * Turns text into a row of dark and light modules for five linear symbologies. frEncodeBarcode
 * picks one encoder by type; the encoder checks its input, works out a check digit where one
 * applies, then strings together start pattern, data and stop pattern as '1' and '0'. Nothing is
 * kept between calls, and bad input leaves through reject as an EReportError.
 */
#include "platform/report/report_barcode.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/report/report_expression.h"
#include "platform/rtl/utf8.h"

namespace {

bool allDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Appends a run of modules for each width in widths, starting with a dark one.
void appendWidths(std::string& modules, const char* widths) {
  // Each character of widths is a count: "212222" gives 11011001100.
  char module = '1';
  for (const char* w = widths; *w; ++w) {
    modules.append(std::size_t(*w - '0'), module);
    module = module == '1' ? '0' : '1';
  }
}

[[noreturn]] void reject(const std::string& symbology, const std::string& what) {
  throw EReportError(symbology + ": " + what);
}

// --- EAN-13 and EAN-8 ----------------------------------------------------------

constexpr const char* kEanLeftOdd[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                       "0110001", "0101111", "0111011", "0110111", "0001011"};
// Which of the six left digits of EAN-13 use the even set, by the first digit.
constexpr const char* kEanParity[] = {"OOOOOO", "OOEOEE", "OOEEOE", "OOEEEO", "OEOOEE",
                                      "OEEOOE", "OEEEOO", "OEOEOE", "OEOEEO", "OEEOEO"};

// The right-hand set is the odd left set with dark and light swapped: 0 is 0001101 on the left and
// 1110010 here.
std::string eanRight(int digit) {
  std::string code = kEanLeftOdd[digit];
  for (char& c : code) c = c == '1' ? '0' : '1';
  return code;
}

// The even set is the right-hand code read backwards, so 0 becomes 0100111.
std::string eanLeftEven(int digit) {
  std::string code = eanRight(digit);
  std::reverse(code.begin(), code.end());
  return code;
}

char eanCheckDigit(const std::string& digits) {
  // Weights 3 and 1 from the rightmost digit.
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
  // The outer % 10 turns a 10 into 0. For 123456789012 the weighted sum is 92 and the digit 8; for
  // 1234567 it is 60 and the digit 0.
  return char('0' + (10 - sum % 10) % 10);
}

TfrBarcodeSymbol ean(const std::string& text, std::size_t length) {
  const std::string name = length == 13 ? "EAN-13" : "EAN-8";
  if (!allDigits(text) || (text.size() != length && text.size() != length - 1))
    reject(name,
           "\"" + text + "\" is not " + std::to_string(length - 1) + " or " + std::to_string(length) + " digits");
  // Both accepted lengths are cut to the same data digits; a check digit in the text is compared
  // with the computed one, not used in its place.
  std::string digits = text.substr(0, length - 1);
  digits += eanCheckDigit(digits);
  if (text.size() == length && text.back() != digits.back())
    reject(name, "wrong check digit in \"" + text + "\" (" + std::string(1, digits.back()) + " expected)");
  std::string modules = "101";
  // EAN-13 draws digits 1 to 6 left of the centre and 7 to 12 right of it; digit 0 has no bars and
  // shows only in the odd/even pattern. EAN-8 draws 0 to 3 and 4 to 7, with the odd set for the
  // whole left half.
  std::size_t half = length / 2;
  std::size_t first = length == 13 ? 1 : 0;
  for (std::size_t i = first; i < first + (length == 13 ? 6 : half); ++i) {
    int d = digits[i] - '0';
    bool even = length == 13 && kEanParity[digits[0] - '0'][i - 1] == 'E';
    modules += even ? eanLeftEven(d) : std::string(kEanLeftOdd[d]);
  }
  modules += "01010";
  for (std::size_t i = length - half; i < length; ++i) modules += eanRight(digits[i] - '0');
  modules += "101";
  return {modules, digits};
}

// --- Interleaved 2 of 5 --------------------------------------------------------

constexpr const char* kTwoOfFive[] = {"NNWWN", "WNNNW", "NWNNW", "WWNNN", "NNWNW",
                                      "WNWNN", "NWWNN", "NNNWW", "WNNWN", "NWNWN"};

TfrBarcodeSymbol interleaved2of5(const std::string& text, bool checkSum) {
  if (!allDigits(text)) reject("Interleaved 2 of 5", "\"" + text + "\" is not all digits");
  std::string digits = text;
  // The digits go in pairs, so an odd count gets a leading zero.
  if ((digits.size() + (checkSum ? 1 : 0)) % 2) digits.insert(digits.begin(), '0');
  if (checkSum) {
    // Weights count from the right, so a zero put in front leaves the sum alone. 123 sums to 9 + 2
    // + 3 = 14 and becomes 1236; 12 is padded first and becomes 0123.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
      sum += (digits[digits.size() - 1 - i] - '0') * (i % 2 == 0 ? 3 : 1);
    digits += char('0' + (10 - sum % 10) % 10);
  }
  std::string modules = "1010";
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    // The first digit of a pair sets the five bars and the second the five spaces between them.
    // Each pattern has two wide elements of three modules, so a pair takes 18 modules.
    const char* bars = kTwoOfFive[digits[i] - '0'];
    const char* spaces = kTwoOfFive[digits[i + 1] - '0'];
    for (int k = 0; k < 5; ++k) {
      modules.append(bars[k] == 'W' ? 3 : 1, '1');
      modules.append(spaces[k] == 'W' ? 3 : 1, '0');
    }
  }
  modules +=
      "111"
      "0"
      "1";
  return {modules, digits};
}

// --- Code 39 ----------------------------------------------------------------------

constexpr char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";
// Wide bars of the ten bar patterns, in the order 1 to 9, 0.
constexpr const char* kCode39Bars[] = {"10001", "01001", "11000", "00101", "10100",
                                       "01100", "00011", "10010", "01010", "00110"};

// The nine elements (bar, space, ... bar) of a character: 'W' wide, 'N' narrow.
std::string code39Elements(char c) {
  // The place within a group of ten picks the wide bars, and the group picks the wide space. A is
  // entry 0 of its group: bars 10001 and spaces 0010 interleave to WNNNNWNNW.
  std::string bars, spaces;
  auto group = [&](int index, const char* spaceWide) {
    bars = kCode39Bars[index];
    spaces = spaceWide;
  };
  const std::string order = "1234567890";
  std::size_t at;
  if ((at = order.find(c)) != std::string::npos) group(int(at), "0100");
  else if (c >= 'A' && c <= 'J') group(c - 'A', "0010");
  else if (c >= 'K' && c <= 'T') group(c - 'K', "0001");
  else if ((at = std::string("UVWXYZ-. *").find(c)) != std::string::npos) group(int(at), "1000");
  else {
    // These four have no wide bar and three wide spaces. '%' is taken as whatever remains, so
    // characters outside the set must be refused before they get here.
    bars = "00000";
    spaces = c == '$' ? "1110" : c == '/' ? "1101" : c == '+' ? "1011" : "0111";
  }
  std::string elements;
  for (int k = 0; k < 5; ++k) {
    elements += bars[std::size_t(k)] == '1' ? 'W' : 'N';
    if (k < 4) elements += spaces[std::size_t(k)] == '1' ? 'W' : 'N';
  }
  return elements;
}

TfrBarcodeSymbol code39(const std::string& text, bool checkSum) {
  if (text.empty()) reject("Code 39", "no text to encode");
  std::string shown = text;
  int sum = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // strchr would find the terminator for a zero byte, so that is ruled out first. '*' is not in
    // the table, which keeps the start and stop character out of the text.
    const char* at = c ? std::strchr(kCode39Chars, c) : nullptr;
    // The message names the whole character, not one byte of it.
    if (!at)
      reject("Code 39", "cannot encode \"" + text.substr(i, UTF8Decode(text, i).length) + "\" in \"" + text + "\"");
    sum += int(at - kCode39Chars);
  }
  // The check character is the sum of table positions modulo 43: ABC gives 10 + 11 + 12 = 33,
  // which is X.
  if (checkSum) shown += kCode39Chars[sum % 43];
  std::string modules;
  for (char c : "*" + shown + "*") {
    if (!modules.empty()) modules += '0';  // the gap between characters
    char module = '1';
    for (char e : code39Elements(c)) {
      modules.append(e == 'W' ? 3 : 1, module);
      module = module == '1' ? '0' : '1';
    }
  }
  return {modules, shown};
}

// --- Code 128 ---------------------------------------------------------------------

// Bar and space widths of the values 0 to 106 (103 to 105 start A, B and C; 106 stops).
constexpr const char* kCode128[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213", "221312",
    "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132", "221231", "213212",
    "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211", "212123", "212321", "232121",
    "111323", "131123", "131321", "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331",
    "132131", "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131", "311123",
    "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111", "111224", "111422", "121124",
    "121421", "141122", "141221", "112214", "112412", "122114", "122411", "142112", "142211", "241211", "221114",
    "413111", "241112", "134111", "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112",
    "421211", "212141", "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};
constexpr int kStartB = 104, kStartC = 105, kStop = 106;

TfrBarcodeSymbol code128(const std::string& text) {
  if (text.empty()) reject("Code 128", "no text to encode");
  std::vector<int> values;
  // All digits in pairs go in set C, at half the width; anything else in set B.
  if (allDigits(text) && text.size() % 2 == 0) {
    values.push_back(kStartC);
    for (std::size_t i = 0; i < text.size(); i += 2) values.push_back((text[i] - '0') * 10 + text[i + 1] - '0');
  } else {
    values.push_back(kStartB);
    for (char c : text) {
      // Where char is signed, bytes above 127 are negative and fail the first test; where it is
      // unsigned they fail the second.
      if (c < 32 || c > 126) reject("Code 128", "cannot encode \"" + text + "\": only printable ASCII");
      values.push_back(c - 32);
    }
  }
  // The start value counts once and each later one by its position: 1234 is 105, 12, 34, so the
  // sum is 105 + 12 + 68 = 185 and the check value 185 % 103 = 82.
  int sum = values[0];
  for (std::size_t i = 1; i < values.size(); ++i) sum += values[i] * int(i);
  values.push_back(sum % 103);
  values.push_back(kStop);
  std::string modules;
  // Six widths end on a light run, so the next value can start dark again; the stop pattern has
  // seven and closes the symbol with a bar.
  for (int v : values) appendWidths(modules, kCode128[v]);
  return {modules, text};
}

}  // namespace

// CheckSum reaches only the two symbologies whose check digit is optional; the EAN and Code 128
// encoders always add theirs.
TfrBarcodeSymbol frEncodeBarcode(TfrBarcodeType Type, const std::string& Text, bool CheckSum) {
  switch (Type) {
    case bcCode_2_5_interleaved: return interleaved2of5(Text, CheckSum);
    case bcCode39: return code39(Text, CheckSum);
    case bcCode128: return code128(Text);
    case bcCodeEAN8: return ean(Text, 8);
    case bcCodeEAN13: return ean(Text, 13);
  }
  // Reached by a value that none of the cases handles; reject does not return, so no result is
  // needed.
  reject("Barcode", "unknown type " + std::to_string(int(Type)));
}
