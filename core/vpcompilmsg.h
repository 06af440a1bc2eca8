// One message of the compiler (progress, error, warning or hint) and its
// one-line printed form, the form hosts show in their message lists.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/object.h"
#include "platform/rtl/vputils.h"

enum TVpMessageKind : std::int32_t {
  mkInformation = 0,
  mkError = 1,
  mkWarning = 2,
  mkHint = 3,
};

// The highest message code that has a text.
constexpr std::int32_t kMaxMessageCode = 57;

class TVpCompilerMessage : public TObject {
 public:
  // Line and Col count from 1. The text is built from Kind, Code and Argument:
  // an error takes its code's text (with the argument put in where the code
  // takes one); information, warnings and hints take the argument itself.
  TVpCompilerMessage(std::int32_t ACol, std::int32_t ALine, std::string AUnitName,
                     std::int32_t ACode, const std::string& Argument, std::int32_t AKind,
                     TZoLanguage Language);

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
