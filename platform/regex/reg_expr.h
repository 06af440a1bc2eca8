// TRegExpr: one regular expression in the matcher's syntax, compiled on first
// use, with the input text and the results of the last match. Positions and
// lengths count characters as Length does (an invalid byte is one character)
// and start at 1; a group that took no part answers -1.
#pragma once

#include <memory>
#include <string>

#include "platform/regex/regex_syntax.h"
#include "platform/rtl/sysutils_exceptions.h"

class TStrings;
class RegexProgram;

// Compile errors carry the 1-based position in the expression; every error
// its code, which LastError answers too.
class ERegExpr : public Exception {
  VELKO_CLASS_DECLARE(ERegExpr)
 public:
  ERegExpr(std::string message, int errorCode, int compilerErrorPos)
      : Exception(std::move(message)), ErrorCode(errorCode), CompilerErrorPos(compilerErrorPos) {}
  Exception* Clone() const override { return new ERegExpr(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
  int ErrorCode;
  int CompilerErrorPos;
};

class TRegExpr : public TObject {
  VELKO_CLASS_DECLARE(TRegExpr)
 public:
  TRegExpr();
  explicit TRegExpr(const std::string& AExpression);
  ~TRegExpr() override;

  const std::string& Expression() const { return expression_; }
  void SetExpression(const std::string& Value);

  // "gsr-imx": the modifiers that are on, "-", those that are off. Setting
  // takes letters to switch on, then after "-" letters to switch off.
  std::string ModifierStr() const;
  void SetModifierStr(const std::string& Value);
  bool ModifierI() const { return modifiers_.i; }
  void SetModifierI(bool Value) { setModifier(&RegexModifiers::i, Value); }
  bool ModifierR() const { return modifiers_.r; }
  void SetModifierR(bool Value) { setModifier(&RegexModifiers::r, Value); }
  bool ModifierS() const { return modifiers_.s; }
  void SetModifierS(bool Value) { setModifier(&RegexModifiers::s, Value); }
  bool ModifierG() const { return modifiers_.g; }
  void SetModifierG(bool Value) { setModifier(&RegexModifiers::g, Value); }
  bool ModifierM() const { return modifiers_.m; }
  void SetModifierM(bool Value) { setModifier(&RegexModifiers::m, Value); }
  bool ModifierX() const { return modifiers_.x; }
  void SetModifierX(bool Value) { setModifier(&RegexModifiers::x, Value); }

  const std::string& InputString() const { return input_; }
  void SetInputString(const std::string& Value);

  // The characters \s, \w (and \b) and the line ends of "^", "$" and "." stand
  // for; the paired separator (CR LF) is one line end, never split by "^" or "$".
  const std::string& SpaceChars() const { return sets_.spaceChars; }
  void SetSpaceChars(const std::string& Value) { setCharSet(&RegexCharSets::spaceChars, Value); }
  const std::string& WordChars() const { return sets_.wordChars; }
  void SetWordChars(const std::string& Value) { setCharSet(&RegexCharSets::wordChars, Value); }
  const std::string& LineSeparators() const { return sets_.lineSeparators; }
  void SetLineSeparators(const std::string& Value) { setCharSet(&RegexCharSets::lineSeparators, Value); }
  const std::string& LinePairedSeparator() const { return sets_.linePairedSeparator; }
  void SetLinePairedSeparator(const std::string& Value) { setCharSet(&RegexCharSets::linePairedSeparator, Value); }

  // The number of groups of the expression after a match, -1 without one.
  int SubExprMatchCount() const;
  int CompilerErrorPos() const { return compilerErrorPos_; }
  int MatchPos(int Idx) const;
  int MatchLen(int Idx) const;
  std::string Match(int Idx) const;

  bool Exec(const std::string& AInputString);
  bool Exec();
  // Continues after the last match (one character further when it was empty).
  bool ExecNext();
  // Matches the input from character position AOffset (from 1).
  bool ExecPos(int AOffset = 1);

  // The template with $0 or $& (the match), $1..$9 and ${nn} (groups), \n \t
  // \r \f \xhh escapes, \u \l (next character) and \U \L (the rest) case changes.
  std::string Substitute(const std::string& ATemplate) const;
  // Appends to APieces the texts between matches, the first and last included.
  void Split(const std::string& AInputStr, TStrings* APieces);
  std::string Replace(const std::string& AInputStr, const std::string& AReplaceStr, bool AUseSubstitution = false);

  // The code of the last error, then 0 until the next one.
  int LastError();
  void Compile();
  // What the expression was compiled to.
  std::string Dump();

 private:
  void setModifier(bool RegexModifiers::*which, bool value);
  void setCharSet(std::string RegexCharSets::*which, const std::string& value);
  void invalidate();
  void ensureCompiled();
  [[noreturn]] void raise(int code, int position = 0);
  bool matchFrom(std::size_t subjectByte);
  std::string_view subject() const;
  std::size_t charIndexOf(std::size_t subjectByte) const;
  std::size_t subjectByteOf(std::size_t charIndex) const;
  std::size_t inputByteOf(std::size_t subjectByte) const;
  std::string groupText(int Idx) const;

  std::string expression_;
  RegexModifiers modifiers_;
  RegexCharSets sets_;
  std::string input_;
  // The input with invalid bytes replaced (empty when it is valid UTF-8): what PCRE2 reads.
  std::string transcoded_;
  std::unique_ptr<RegexProgram> program_;
  std::string translated_;
  bool executed_ = false;
  bool matched_ = false;
  int lastError_ = 0;
  int compilerErrorPos_ = 0;
  // Character positions are counted from the last place converted, so a scan
  // through a long text converts each byte once.
  mutable std::size_t cursorByte_ = 0;
  mutable std::size_t cursorChar_ = 0;
};
