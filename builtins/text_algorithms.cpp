/*
 * Splits names at blanks, pads numbers and picks telephone numbers out of free text. Both
 * telephone collectors gather digits in a buffer and pass it to EndNumber at a separator, then
 * once more after the loop, so that a number at the very end of the text is kept too.
 */
#include "builtins/text_algorithms.h"

#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/core_shared.h"

namespace {

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// The digits of a number ending, as the number to keep, or empty. Prefix
// stands before the ten significant digits.
std::string TenDigitNumber(const std::string& Digits, char Lead, const std::string& Prefix) {
  // With Lead '9' and Prefix "8", both 9001234567 and 79001234567 give 89001234567. The first of
  // eleven digits is dropped whatever it is.
  if (Digits.size() == 10 && Digits[0] == Lead) return Prefix + Digits;
  if (Digits.size() == 11 && Digits[1] == Lead) return Prefix + Digits.substr(1);
  return {};
}

// Ends the current number: keeps it when it qualifies, starts a new one.
void EndNumber(std::string& Digits, char Lead, const std::string& Prefix, std::vector<std::string>& Found) {
  std::string number = TenDigitNumber(Digits, Lead, Prefix);
  if (!number.empty()) Found.push_back(std::move(number));
  // Cleared even when the digits did not qualify, so that they cannot run into the next number.
  Digits.clear();
}

}  // namespace

TFullName UnpackFIO(const std::string& S) {
  TFullName name;
  std::string* parts[] = {&name.Fam, &name.Imja, &name.Otch};
  std::size_t at = 0;
  for (std::string* part : parts) {
    const std::size_t blank = S.find(' ', at);
    *part = S.substr(at, blank == std::string::npos ? std::string::npos : blank - at);
    if (blank == std::string::npos) break;
    // Skips the whole run of blanks, so a double blank makes no empty part. Parts that are not
    // reached stay empty.
    at = S.find_first_not_of(' ', blank);
    if (at == std::string::npos) break;
  }
  return name;
}

std::string IntString(const std::string& Template, std::int32_t AValue) {
  const std::string number = std::to_string(AValue);
  // The sign counts towards the length: Template "0000" gives 0042 for 42.
  return number.size() < Template.size() ? Template.substr(0, Template.size() - number.size()) + number : number;
}

std::string NameCase(const std::string& S) {
  std::string result = UTF8ToAnsiCP(UTF8LowerCase(S));
  const std::string upper = UTF8ToAnsiCP(UTF8UpperCase(S));
  // Relies on both strings holding a character at the same byte index, hence the code page: in
  // UTF-8 the two cases of a letter may differ in length.
  for (std::size_t i = 0; i < result.size() && i < upper.size(); ++i)
    if (i == 0 || result[i - 1] == ' ') result[i] = upper[i];
  return AnsiCPToUTF8(result);
}

// Without a FirstNumber the numbers are kept without a first character rather
// than read past the end of the empty text.
std::vector<std::string> GetMobileTel(const std::string& S, const std::string& FirstNumber) {
  const std::string text = UTF8ToAnsiCP(Trim(S)), prefix = UTF8Copy(FirstNumber, 1, 1);
  std::vector<std::string> found;
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigitByte(c)) {
      digits += c;
    } else if (c == ',' || c == ';') {
      EndNumber(digits, '9', prefix, found);
    } else if (c == ' ') {
      // In "8 900 123 45 67" the counts at the blanks are 1, 4, 7 and 9, so no blank ends the
      // number and the parts join into eleven digits.
      const bool doubled = i + 1 < text.size() && text[i + 1] == ' ';
      if (doubled ? !digits.empty() : digits.size() == 10 || digits.size() == 11)
        EndNumber(digits, '9', prefix, found);
    }
  }
  EndNumber(digits, '9', prefix, found);
  return found;
}

std::vector<std::string> GetMobilePhone(const std::string& S, const std::string& FirstNumber,
                                        const std::string& ControlNumber) {
  std::vector<std::string> found;
  if (ControlNumber.empty()) return found;
  const std::string text = UTF8ToAnsiCP(Trim(S));
  std::string digits;
  for (const char c : text) {
    // Brackets and hyphens match neither branch, so the digits on both sides of them join.
    if (IsDigitByte(c)) digits += c;
    else if (c == ' ' || c == '+' || c == ',' || c == ';') EndNumber(digits, ControlNumber[0], FirstNumber, found);
  }
  EndNumber(digits, ControlNumber[0], FirstNumber, found);
  return found;
}
