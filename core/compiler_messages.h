// One message of the compiler (progress, error, warning or hint) and its
// one-line printed form, the form hosts show in their message lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/object.h"
#include "platform/rtl/core_shared.h"

enum TVpMessageKind : std::int32_t {
  mkInformation = 0,
  mkError = 1,
  mkWarning = 2,
  mkHint = 3,
};

// The message codes, one name per code saying what its error text says.
enum TVpMessageCode : std::int32_t {
  msgUnknownIdentifier = 0,
  msgIdentifierExpected = 1,
  msgCommentError = 2,
  msgBadString = 3,
  msgBadCharacter = 4,
  msgSyntaxError = 5,
  msgUnexpectedEndOfFile = 6,
  msgSemicolonExpected = 7,
  msgBeginExpected = 8,
  msgDotExpected = 9,
  msgIdentifierRedeclared = 10,
  msgColonExpected = 11,
  msgUnknownType = 12,
  msgCloseParenExpected = 13,
  msgIncompatibleTypes = 14,
  msgTypeExpected = 15,
  msgTypeRedeclared = 16,
  msgExternalError = 17,
  msgAssignExpected = 18,
  msgThenExpected = 19,
  msgDoExpected = 20,
  msgNoResult = 21,
  msgOpenParenExpected = 22,
  msgCommaExpected = 23,
  msgToExpected = 24,
  msgIsExpected = 25,
  msgOfExpected = 26,
  msgCloseBracketExpected = 27,
  msgVariableExpected = 28,
  msgConstantExpected = 29,
  msgStringExpected = 30,
  msgEndExpected = 31,
  msgLabelNotSet = 32,
  msgOpenBracketExpected = 33,
  msgPropertyWriteOnly = 34,
  msgPropertyReadOnly = 35,
  msgVariableReadOnly = 36,
  msgClassTypeExpected = 37,
  msgOwnText = 38,  // the argument is the whole text
  msgDivisionByZero = 39,
  msgMathError = 40,
  msgWrongParameterCount = 41,
  msgWrongExpressionType = 42,
  msgOperatorNotApplicable = 43,
  msgWrongParameterType = 44,
  msgMethodHasNoParameters = 45,
  msgByReferenceNeedsVariable = 46,
  msgMethodNotInClass = 47,
  msgExceptOrFinallyExpected = 48,
  msgUntilExpected = 49,
  msgBreakOutsideLoop = 50,
  msgSetElementType = 51,
  msgContinueOutsideLoop = 52,
  msgCircularUnitReference = 53,
  msgRoutineAddressExpected = 54,
  msgFunctionExpected = 55,
  msgProcedureExpected = 56,
  msgReadExpected = 57,
};

// The highest message code that has a text.
constexpr std::int32_t kMaxMessageCode = msgReadExpected;

class TVpCompilerMessage : public TObject {
 public:
  // Line and Col count from 1. The text is built from Kind, Code and Argument:
  // an error takes its code's text (with the argument put in where the code
  // takes one); information, warnings and hints take the argument itself.
  TVpCompilerMessage(std::int32_t ACol, std::int32_t ALine, std::string AUnitName, std::int32_t ACode,
                     const std::string& Argument, std::int32_t AKind, TZoLanguage Language);

  // "[Ошибка] Unit1(3,7): text"; a kind without a word (information) has no
  // brackets at all.
  std::string GetText() const;

  const std::int32_t Line;
  const std::int32_t Col;
  const std::string UnitName;
  const std::int32_t Kind;
  const std::int32_t Code;
  const std::string Text;
};

// The text of error Code with Argument, as an error message carries it; empty
// for a code without a text.
std::string ErrorMessageText(std::int32_t Code, const std::string& Argument, TZoLanguage Language);
