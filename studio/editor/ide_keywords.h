// The IDE's token codes and the English and Russian spellings of its keywords:
// the tokenizer reads keywords through this table and generated code is
// written with it, in the keyword language of the editor settings.
#pragma once

#include <string>
#include <string_view>

enum IDETokenCode {
  icEndOfText = 0,
  icIdentifier = 5,
  icSemicolon = 6,
  icComma = 7,
  icDot = 8,
  icColon = 9,
  icOpenParen = 10,
  icCloseParen = 11,
  icOpenBracket = 12,
  icCloseBracket = 13,
  icEquals = 14,
  icGreater = 19,
  icLess = 21,
  icPlus = 23,
  icMinus = 24,
  icSlash = 25,
  icStar = 26,
  icNumber = 27,
  icReal = 28,
  icString = 29,
  icCharCode = 30,
  icAt = 32,
  icCaret = 33,
  icDotDot = 34,
  icAnd = 35,
  icArray = 36,
  icBegin = 37,
  icCase = 38,
  icConst = 39,
  icDo = 41,
  icEnd = 45,
  icFor = 46,
  icFunction = 47,
  icIf = 48,
  icOf = 52,
  icProcedure = 54,
  icMethod = 55,
  icProgram = 56,
  icRead = 57,
  icSet = 60,
  icType = 65,
  icUses = 70,
  icVar = 71,
  icWhile = 72,
  icWith = 73,
  icWrite = 74,
  icClass = 76,
  icConstructor = 77,
  icDestructor = 78,
  icInherited = 79,
  icPrivate = 80,
  icPublic = 81,
  icPublished = 82,
  icProtected = 83,
  icProperty = 84,
  icUnit = 90,
  icTry = 91,
  icForward = 96,
  icInterface = 102,
  icImplementation = 103,
  icInitialization = 104,
  icOut = 106,
  icNil = 107,
  icOther = 110,
};

// The keyword code of a lower-case word, English first, then Russian; 0 when
// the word is no keyword. "read" and "write" are among them: only the
// tokenizer knows whether they stand in a property.
int KeywordCode(std::string_view LowerWord);

// The text of a keyword code in the keyword language of the editor settings;
// "" for a code without a spelling in that language.
std::string KeywordText(int Code);

// With Russian keywords the Russian form of "AOwner", "Create" and "Destroy"
// ("" for any other word); with English keywords the word itself.
std::string IdentifierText(const std::string& Word);
