// Text routines for Russian office work: splitting a full name, capitalising
// names, padding numbers with a template, and collecting mobile telephone
// numbers from free text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TFullName {
  std::string Fam, Imja, Otch;  // surname, first name, patronymic
};

// The first three words of S separated by runs of blanks; a leading blank
// leaves the surname empty.
TFullName UnpackFIO(const std::string& S);

// The decimal text of AValue with the start of Template in front, making it as
// long as Template (in bytes) when it is shorter.
std::string IntString(const std::string& Template, std::int32_t AValue);

// Lower case with a capital at the start and after every blank, worked out in
// the selected ANSI code page.
std::string NameCase(const std::string& S);

// The mobile numbers (ten digits starting with 9, or eleven with 9 second) in
// S, each written as FirstNumber's first character and the ten digits. Single
// blanks may split a number; two blanks, "," and ";" end one.
std::vector<std::string> GetMobileTel(const std::string& S, const std::string& FirstNumber);

// The numbers in S whose ten significant digits start with ControlNumber's
// first character, each written as FirstNumber and those digits; blanks, "+",
// "," and ";" end a number. Nothing for an empty ControlNumber.
std::vector<std::string> GetMobilePhone(const std::string& S, const std::string& FirstNumber,
                                        const std::string& ControlNumber);
