/*
 * Turns formula text into a tree of TFormulaNode, writes a tree back as text in a chosen dialect,
 * adjusts its references and calculates it. TFormulaParser descends from comparisons, the loosest
 * operators, to single operands, and keeps brackets and omitted arguments as nodes, so render can
 * write the tree without working out precedence. TCalculator evaluates the same tree against a
 * worksheet; errors may travel inside it as exceptions but leave it as error values, while text
 * that does not parse raises EFPSpreadsheet. Chains of binary operators may be far longer than the
 * nesting limit, so walks along them and the destruction of a tree use loops.
 */
#include "platform/sheet/formula.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>

#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/nesting_level.h"
#include "platform/rtl/string_utils.h"
#include "platform/rtl/utf8.h"

namespace {

struct TSeparators {
  char Decimal = '.';
  char List = ',';
};

TSeparators separators(TFormulaDialect ADialect) {
  if (ADialect == TFormulaDialect::OpenDocument) return {'.', ';'};
  if (ADialect == TFormulaDialect::Plain) return {'.', ','};
  const TFormatSettings& fs = FormatSettings();
  TSeparators s{fs.DecimalSeparator, fs.ListSeparator};
  // Equal separators would make "ROUND(1,5)" ambiguous, and a zero list separator could not be
  // typed, so ";" takes over in both cases.
  if (s.List == s.Decimal || s.List == 0) s.List = ';';
  return s;
}

std::string upper(std::string_view AText) {
  // Works byte by byte. The cast is needed because std::toupper is undefined for negative values,
  // which the bytes of UTF-8 text beyond ASCII are where char is signed.
  std::string out(AText);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// A character of an unquoted sheet or function name: ASCII letters, digits,
// "_" and ".", and any character beyond ASCII ("Данные!B2", as other programs
// write names of such sheets).
bool nameChar(char AChar) {
  const auto c = static_cast<unsigned char>(AChar);
  return std::isalnum(c) || c == '_' || c == '.' || c >= 0x80;
}

// A text fit for a message: bytes that are not UTF-8 are shown by their value.
std::string printable(std::string_view AText) {
  std::string out;
  for (std::size_t pos = 0; pos < AText.size();) {
    const UTF8Char c = UTF8Decode(AText, pos);
    if (c.valid) {
      out.append(AText.substr(pos, c.length));
    } else {
      // The byte supplies two hex digits: 0xD0 is shown as \xD0. Indexing kHex this way relies on
      // an invalid character's code being below 256.
      static const char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[c.code >> 4];
      out += kHex[c.code & 15];
    }
    pos += c.length;
  }
  return out;
}

// The functions the calculator knows, with their argument counts; a formula
// naming any other function is refused when written.
struct TFunctionInfo {
  int MinArgs, MaxArgs;  // MaxArgs -1: any number
};
// The parser looks names up here in upper case and checks the argument count once, so
// TCalculator::function reads its required arguments without checking again. A new function needs
// both an entry here and a branch there. The table is built at the first call and kept, so
// references to it stay valid.
const std::map<std::string, TFunctionInfo>& functionTable() {
  static const std::map<std::string, TFunctionInfo> table = {
      {"ABS", {1, 1}},      {"AND", {1, -1}},  {"AVERAGE", {1, -1}}, {"CONCATENATE", {1, -1}}, {"COUNT", {1, -1}},
      {"COUNTA", {1, -1}},  {"DATE", {3, 3}},  {"DAY", {1, 1}},      {"EXP", {1, 1}},          {"IF", {2, 3}},
      {"IFERROR", {2, 2}},  {"INT", {1, 1}},   {"ISBLANK", {1, 1}},  {"ISERROR", {1, 1}},      {"ISNUMBER", {1, 1}},
      {"ISTEXT", {1, 1}},   {"LEFT", {1, 2}},  {"LEN", {1, 1}},      {"LN", {1, 1}},           {"LOWER", {1, 1}},
      {"MAX", {1, -1}},     {"MID", {3, 3}},   {"MIN", {1, -1}},     {"MOD", {2, 2}},          {"MONTH", {1, 1}},
      {"NOT", {1, 1}},      {"NOW", {0, 0}},   {"OR", {1, -1}},      {"PI", {0, 0}},           {"POWER", {2, 2}},
      {"PRODUCT", {1, -1}}, {"RIGHT", {1, 2}}, {"ROUND", {1, 2}},    {"SQRT", {1, 1}},         {"SUM", {1, -1}},
      {"TODAY", {0, 0}},    {"TRIM", {1, 1}},  {"UPPER", {1, 1}},    {"YEAR", {1, 1}},
  };
  return table;
}

// A recursive descent parser over text it does not own: the text must outlive the parser, though
// not the tree. The grammar methods start at pos_ and leave it just behind what they consumed; a
// failure throws, and the partly built nodes go with their owners. One object parses one formula,
// since neither pos_ nor nesting_ is reset.
class TFormulaParser {
 public:
  TFormulaParser(std::string_view AText, TFormulaDialect ADialect)
      : text_(AText), dialect_(ADialect), seps_(separators(ADialect)) {}

  PFormulaNode Parse() {
    // The prefix is optional, and so is the "=" after it: "of:=[.A1]", "=[.A1]" and "[.A1]" give
    // the same tree.
    if (dialect_ == TFormulaDialect::OpenDocument) {
      for (std::string_view prefix : {"of:=", "of:", "oooc:="})
        if (text_.substr(0, prefix.size()) == prefix) {
          pos_ = prefix.size();
          break;
        }
    }
    skipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '=') ++pos_;
    PFormulaNode node = comparison();
    skipBlanks();
    // Leftover text means that the grammar stopped early, as before the second number of "1 2";
    // accepting it would silently lose part of the formula.
    if (pos_ < text_.size()) unexpected();
    return node;
  }

 private:
  [[noreturn]] void fail(const std::string& AWhat) const {
    throw EFPSpreadsheet("Ошибка в формуле \"" + printable(text_) + "\": " + printable(AWhat));
  }
  // The whole character at the position, not just its first byte.
  [[noreturn]] void unexpected() const {
    fail("unexpected \"" + std::string(text_.substr(pos_, UTF8Decode(text_, pos_).length)) + "\"");
  }
  // One level of brackets, a call, a sign or a percent mark: the parser and
  // the walks over the tree recurse once per level, so their depth is bounded.
  auto nested(int ALevels = 1) {
    // The level belongs to the returned object, so callers keep it in a local variable while they
    // parse what lies inside. ALevels lets one call stand for several levels, as a run of percent
    // marks needs.
    return TNestingLevel(
        nesting_, kMaxFormulaNesting,
        [this] { fail("nested more than " + std::to_string(kMaxFormulaNesting) + " levels deep"); }, ALevels);
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r')) ++pos_;
  }
  // Blanks ahead are consumed even on a mismatch, but the token itself only on a match, so callers
  // can try one candidate after another.
  bool take(std::string_view AToken) {
    skipBlanks();
    if (text_.substr(pos_, AToken.size()) != AToken) return false;
    pos_ += AToken.size();
    return true;
  }
  static PFormulaNode binary(std::string AOp, PFormulaNode ALeft, PFormulaNode ARight) {
    auto node = std::make_unique<TFormulaNode>();
    node->Kind = TFormulaNode::fkBinary;
    node->Text = std::move(AOp);
    node->Children.push_back(std::move(ALeft));
    node->Children.push_back(std::move(ARight));
    return node;
  }

  // Two-character operators come first in the list, since "<" would otherwise take the start of
  // "<=" and leave "=" where an operand must begin. Repeats group to the left: 1<2<3 compares the
  // Boolean of 1<2 with 3.
  PFormulaNode comparison() {
    PFormulaNode left = concatenation();
    for (;;) {
      std::string op;
      for (std::string_view candidate : {"<>", "<=", ">=", "=", "<", ">"})
        if (take(candidate)) {
          op = candidate;
          break;
        }
      if (op.empty()) return left;
      left = binary(op, std::move(left), concatenation());
    }
  }
  PFormulaNode concatenation() {
    PFormulaNode left = additive();
    while (take("&")) left = binary("&", std::move(left), additive());
    return left;
  }
  // Like the levels around it, parses operands with the next tighter level and loops instead of
  // recursing, so 8-3-2 becomes (8-3)-2 = 3 and a long sum adds no parser depth.
  PFormulaNode additive() {
    PFormulaNode left = multiplicative();
    for (;;) {
      if (take("+")) left = binary("+", std::move(left), multiplicative());
      else if (take("-")) left = binary("-", std::move(left), multiplicative());
      else return left;
    }
  }
  PFormulaNode multiplicative() {
    PFormulaNode left = power();
    for (;;) {
      if (take("*")) left = binary("*", std::move(left), power());
      else if (take("/")) left = binary("/", std::move(left), power());
      else return left;
    }
  }
  // Both operands are read by unary, so a sign binds tighter than "^": -2^2 is (-2)^2 = 4, and
  // 2^-1 needs no brackets. Repeats group to the left: 2^3^2 is 8^2 = 64.
  PFormulaNode power() {
    PFormulaNode left = unary();
    while (take("^")) left = binary("^", std::move(left), unary());
    return left;
  }
  // A sign applies to a further unary, so signs may be repeated and percent marks bind tighter
  // than they do: --5% is two sign nodes around the percent of 5.
  PFormulaNode unary() {
    for (std::string_view op : {"-", "+"})
      if (take(op)) {
        const auto sign = nested();
        auto node = std::make_unique<TFormulaNode>();
        node->Kind = TFormulaNode::fkUnary;
        node->Text = op;
        node->Children.push_back(unary());
        return node;
      }
    PFormulaNode operand = primary();
    int percents = 0;
    while (take("%")) {
      // Percent marks are read in a loop, yet each wraps the operand in one more node, so 5%%% is
      // three levels deep in the tree. The growing count charges for the whole run so far, because
      // the previous guard ended with its pass of the loop.
      const auto percent = nested(++percents);
      auto node = std::make_unique<TFormulaNode>();
      node->Kind = TFormulaNode::fkPercent;
      node->Children.push_back(std::move(operand));
      operand = std::move(node);
    }
    return operand;
  }

  PFormulaNode primary() {
    skipBlanks();
    if (pos_ >= text_.size()) fail("the formula ends too early");
    auto node = std::make_unique<TFormulaNode>();
    const char c = text_[pos_];
    if (c == '(') {
      const auto bracket = nested();
      ++pos_;
      // The bracket stays in the tree as a node of its own. Since render prints operators without
      // judging precedence, (1+2)*3 would otherwise come back as 1+2*3.
      node->Kind = TFormulaNode::fkParen;
      node->Children.push_back(comparison());
      if (!take(")")) fail("\")\" expected");
      return node;
    }
    if (c == '"') return textConstant();
    if (std::isdigit(static_cast<unsigned char>(c)) || c == seps_.Decimal) return number();
    if (c == '#') return errorConstant();
    if (dialect_ == TFormulaDialect::OpenDocument && c == '[') return odsReference();
    return nameOrReference();
  }

  PFormulaNode textConstant() {
    auto node = std::make_unique<TFormulaNode>();
    node->Kind = TFormulaNode::fkText;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) fail("unterminated text");
      // A doubled quote stands for one, so "a""b" gives a"b; a quote followed by anything else
      // ends the text.
      if (text_[pos_] == '"') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          node->Text += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return node;
      }
      node->Text += text_[pos_++];
    }
  }

  // Copies the number into plain with "." as its decimal mark, whatever the dialect uses: with a
  // decimal comma, 1,5E3 reaches strtod as "1.5E3".
  PFormulaNode number() {
    std::string plain;
    const std::size_t from = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) plain += text_[pos_++];
    if (pos_ < text_.size() && text_[pos_] == seps_.Decimal) {
      plain += '.';
      ++pos_;
      while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) plain += text_[pos_++];
    }
    if (pos_ < text_.size() && (text_[pos_] == 'E' || text_[pos_] == 'e')) {
      // The exponent is examined ahead of pos_ and taken only if a digit follows; otherwise pos_
      // stays on the "E", so "2E" is read as 2 with text left over.
      std::size_t at = pos_ + 1;
      if (at < text_.size() && (text_[at] == '+' || text_[at] == '-')) ++at;
      if (at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at]))) {
        plain += text_.substr(pos_, at - pos_);
        pos_ = at;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) plain += text_[pos_++];
      }
    }
    if (plain == "." || plain.empty()) fail("bad number at " + std::to_string(from + 1));
    auto node = std::make_unique<TFormulaNode>();
    node->Kind = TFormulaNode::fkNumber;
    node->NumberValue = std::strtod(plain.c_str(), nullptr);
    return node;
  }

  PFormulaNode errorConstant() {
    for (TsErrorValue e : {TsErrorValue::errEmptyIntersection, TsErrorValue::errDivideByZero,
                           TsErrorValue::errWrongType, TsErrorValue::errIllegalRef, TsErrorValue::errWrongName,
                           TsErrorValue::errOverflow, TsErrorValue::errArgError}) {
      // Only the input is put in upper case, so "#ref!" is accepted, but the match depends on
      // ErrorValueText returning upper case.
      const std::string name = ErrorValueText(e);
      if (upper(text_.substr(pos_, name.size())) == name) {
        pos_ += name.size();
        auto node = std::make_unique<TFormulaNode>();
        node->Kind = TFormulaNode::fkError;
        node->ErrorValue = e;
        return node;
      }
    }
    fail("unknown error value");
  }

  // One "$"-marked cell reference at the position; false when there is none.
  bool cellAt(std::uint32_t& ARow, std::uint32_t& ACol, bool& AAbsRow, bool& AAbsCol) {
    // Works on a copy of the position and moves pos_ only on success, so callers can probe and
    // fall back. The output arguments may have been written even when the result is false. For
    // $AB$12 the "$" signs set the two flags and "AB12" goes to ParseCellString.
    std::size_t at = pos_;
    AAbsCol = at < text_.size() && text_[at] == '$';
    if (AAbsCol) ++at;
    const std::size_t letters = at;
    while (at < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at]))) ++at;
    // Columns have at most three letters, so a word such as SUMA1 is refused here and left to be
    // read as a name.
    if (at == letters || at - letters > 3) return false;
    AAbsRow = at < text_.size() && text_[at] == '$';
    if (AAbsRow) ++at;
    const std::size_t digits = at;
    while (at < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at]))) ++at;
    if (at == digits) return false;
    // A reference is not followed by more name characters ("A1B" or "A1("),
    // nor is it a sheet's name ("A1!B2").
    if (at < text_.size() && (nameChar(text_[at]) || text_[at] == '(' || text_[at] == '!')) return false;
    std::string plain(text_.substr(letters, digits - letters));
    std::erase(plain, '$');
    plain += text_.substr(digits, at - digits);
    if (!ParseCellString(plain, ARow, ACol)) return false;
    pos_ = at;
    return true;
  }

  // A cell or range after an optional sheet name has been read.
  PFormulaNode reference(std::string ASheet) {
    auto node = std::make_unique<TFormulaNode>();
    node->Sheet = std::move(ASheet);
    if (!cellAt(node->Row, node->Col, node->AbsRow, node->AbsCol)) fail("cell reference expected");
    node->Kind = TFormulaNode::fkCell;
    // A ":" without a cell behind it is given back and left for the caller to refuse. The sheet is
    // named once for both corners: Sheet1!A1:B2 lies wholly on Sheet1.
    const std::size_t save = pos_;
    if (pos_ < text_.size() && text_[pos_] == ':') {
      ++pos_;
      if (cellAt(node->Row2, node->Col2, node->AbsRow2, node->AbsCol2)) {
        node->Kind = TFormulaNode::fkRange;
        return node;
      }
      pos_ = save;
    }
    return node;
  }

  // Settles what a word means in a fixed order: a quoted sheet, a cell, an unquoted sheet before
  // "!", a function before "(", and last TRUE or FALSE. The cell test has to precede the name
  // test, because A1 also consists of name characters.
  PFormulaNode nameOrReference() {
    std::string sheet;
    if (text_[pos_] == '\'') {
      // A quote inside the name is doubled: 'It''s'!A1.
      std::size_t at = pos_ + 1;
      for (;;) {
        if (at >= text_.size()) fail("bad sheet reference");
        if (text_[at] == '\'') {
          if (at + 1 >= text_.size() || text_[at + 1] != '\'') break;
          ++at;
        }
        sheet += text_[at++];
      }
      // The loop stopped on the closing quote. The "!" must follow it directly, and at + 2 steps
      // over both.
      if (at + 1 >= text_.size() || text_[at + 1] != '!') fail("bad sheet reference");
      pos_ = at + 2;
      return reference(sheet);
    }
    std::uint32_t row, col;
    bool absRow, absCol;
    const std::size_t start = pos_;
    // Only a probe: the position is put back and reference reads the cell again, because it also
    // handles a range and builds the node.
    if (cellAt(row, col, absRow, absCol)) {
      pos_ = start;
      return reference("");
    }
    std::size_t at = pos_;
    while (at < text_.size() && nameChar(text_[at])) ++at;
    if (at == pos_) unexpected();
    const std::string name(text_.substr(pos_, at - pos_));
    pos_ = at;
    if (pos_ < text_.size() && text_[pos_] == '!') {
      ++pos_;
      return reference(name);
    }
    // Blanks may stand between a function's name and its bracket, but not between a sheet's name
    // and "!", which was tested before they are skipped.
    skipBlanks();
    const std::string key = upper(name);
    if (pos_ < text_.size() && text_[pos_] == '(') return function(key);
    auto node = std::make_unique<TFormulaNode>();
    if (key == "TRUE" || key == "FALSE") {
      node->Kind = TFormulaNode::fkBool;
      node->BoolValue = key == "TRUE";
      return node;
    }
    fail("unknown name \"" + name + "\"");
  }

  PFormulaNode function(const std::string& AName) {
    const auto known = functionTable().find(AName);
    if (known == functionTable().end()) fail("unknown function \"" + AName + "\"");
    const auto call = nested();
    ++pos_;  // "("
    auto node = std::make_unique<TFormulaNode>();
    node->Kind = TFormulaNode::fkFunction;
    node->Text = AName;
    skipBlanks();
    if (!take(")")) {
      for (;;) {
        skipBlanks();
        // An argument left out becomes an fkMissing node, which keeps the positions and the count:
        // IF(A1,,2) has three children, and render writes the gap back. Empty brackets were taken
        // above, so NOW() has no children rather than one missing.
        if (pos_ < text_.size() && (text_[pos_] == seps_.List || text_[pos_] == ')')) {
          auto missing = std::make_unique<TFormulaNode>();
          missing->Kind = TFormulaNode::fkMissing;
          node->Children.push_back(std::move(missing));
        } else {
          node->Children.push_back(comparison());
        }
        if (take(std::string(1, seps_.List))) continue;
        if (take(")")) break;
        fail("\")\" expected after the arguments of " + AName);
      }
    }
    const int count = int(node->Children.size());
    if (count < known->second.MinArgs || (known->second.MaxArgs >= 0 && count > known->second.MaxArgs))
      fail("wrong number of arguments for " + AName);
    return node;
  }

  // "[.A1]", "[.A1:.B2]", "[$Sheet2.A1]", "['My sheet'.A1]".
  PFormulaNode odsReference() {
    const std::size_t close = text_.find(']', pos_);
    if (close == std::string_view::npos) fail("\"]\" expected");
    std::string inner(text_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    std::string sheet;
    std::string plain;
    // Splits one corner into its sheet, stored in the shared variable, and its cell, returned:
    // "$'My sheet'.A1" sets "My sheet" and gives "A1". The last dot divides them, because a
    // sheet's name may contain dots itself. An empty name leaves the sheet alone, so ".B2" after
    // the colon keeps the sheet of the first corner.
    auto part = [&](std::string_view APart) {
      const std::size_t dot = APart.rfind('.');
      if (dot == std::string_view::npos) fail("bad reference [" + inner + "]");
      std::string_view name = APart.substr(0, dot);
      if (name.starts_with("$")) name.remove_prefix(1);
      if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
        sheet.clear();
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
          sheet += name[i];
          if (name[i] == '\'' && name[i + 1] == '\'') ++i;  // a doubled quote
        }
      } else if (!name.empty()) {
        sheet = name;
      }
      return std::string(APart.substr(dot + 1));
    };
    const std::size_t colon = inner.find(':');
    plain = part(std::string_view(inner).substr(0, colon));
    if (colon != std::string::npos) plain += ":" + part(std::string_view(inner).substr(colon + 1));
    // With the sheet taken out, the rest is ordinary notation such as "A1:B2", which a second
    // parser reads. plain must outlive sub, which only views it, and sub must reach its end, or
    // "[.A1 x]" would pass as A1.
    TFormulaParser sub(plain, TFormulaDialect::Plain);
    PFormulaNode node = sub.reference(sheet);
    if (sub.pos_ != plain.size()) fail("bad reference [" + inner + "]");
    return node;
  }

  std::string_view text_;
  TFormulaDialect dialect_;
  TSeparators seps_;
  std::size_t pos_ = 0;
  int nesting_ = 0;
};

// The operators of a chain ("A1+A2+…") nest their left operands: the walks go
// down that spine in a loop. Nodes from the root down to the leftmost operand.
std::vector<const TFormulaNode*> leftSpine(const TFormulaNode& ANode) {
  // For 1+2+3 the vector holds the node that adds 3, then the one that adds 2; the operand 1 is
  // the first child of the last element. Callers therefore go through it backwards. It is empty
  // for a node that is not binary, so back() may be used only after checking the kind.
  std::vector<const TFormulaNode*> spine;
  for (const TFormulaNode* n = &ANode; n->Kind == TFormulaNode::fkBinary; n = n->Children[0].get()) spine.push_back(n);
  return spine;
}

std::string numberText(double AValue, char ADecimal) {
  // Formulas of many cells are written at once: the settings are made once.
  static const TFormatSettings point = [] {
    TFormatSettings fs;
    fs.DecimalSeparator = '.';
    return fs;
  }();
  if (ADecimal == '.') return FloatToStr(AValue, point);
  TFormatSettings fs;
  fs.DecimalSeparator = ADecimal;
  return FloatToStr(AValue, fs);
}

// Whether a sheet's name reads back without quotes: letters (of any script),
// digits and "_", not starting with a digit, and no cell reference or Boolean
// of its own ("A1", "TRUE").
bool plainSheetName(const std::string& AName) {
  if (AName.empty() || std::isdigit(static_cast<unsigned char>(AName[0]))) return false;
  for (std::size_t pos = 0; pos < AName.size();) {
    const UTF8Char c = UTF8Decode(AName, pos);
    // Beyond ASCII a letter is recognised by having two cases, so "Лист1" needs no quotes. Names
    // in scripts without case are quoted, a form the parser reads as well.
    const bool letter = c.code < 0x80 ? std::isalnum(int(c.code)) || c.code == '_'
                                      : c.valid && UnicodeToLower(c.code) != UnicodeToUpper(c.code);
    if (!letter) return false;
    pos += c.length;
  }
  std::uint32_t row, col;
  const std::string key = upper(AName);
  return !ParseCellString(AName, row, col) && key != "TRUE" && key != "FALSE";
}

std::string sheetPrefix(const std::string& ASheet, TFormulaDialect ADialect) {
  // Sheet1 gives "Sheet1!" or, for OpenDocument, "$Sheet1."; It's gives 'It''s' with the quote
  // doubled, which the parser undoes. The lone "." is how OpenDocument marks a reference to the
  // formula's own sheet.
  if (ASheet.empty()) return ADialect == TFormulaDialect::OpenDocument ? "." : "";
  const std::string name = plainSheetName(ASheet) ? ASheet : AnsiQuotedStr(ASheet, '\'');
  return ADialect == TFormulaDialect::OpenDocument ? "$" + name + "." : name + "!";
}

// A relative part of a reference moved by ADelta, kept inside the sheet.
std::uint32_t movedIndex(std::uint32_t AValue, bool AAbsolute, std::int64_t ADelta, std::int64_t ALast) {
  // The sum is made in signed 64 bits, since an unsigned index would wrap below zero: row 2 moved
  // by -5 stops at 0. An absolute part is returned as it is, without clamping.
  return AAbsolute ? AValue : std::uint32_t(std::clamp<std::int64_t>(std::int64_t(AValue) + ADelta, 0, ALast));
}
// Indexes count from zero, so a sheet has 1048576 rows and 16384 columns, the last one being XFD.
constexpr std::int64_t kLastRow = 1048575, kLastCol = 16383;

// How far the relative references move as they are written.
struct TMove {
  std::int64_t Rows = 0, Cols = 0;
};

// Appends to AOut, so a single string grows through the whole walk. Brackets come from fkParen
// nodes alone: a tree built or changed in code must contain them wherever precedence needs them.
// AMove affects only the text written, not the tree.
void render(const TFormulaNode& N, TFormulaDialect ADialect, std::string& AOut, TMove AMove) {
  const TSeparators seps = separators(ADialect);
  const bool ods = ADialect == TFormulaDialect::OpenDocument;
  switch (N.Kind) {
    case TFormulaNode::fkNumber: AOut += numberText(N.NumberValue, seps.Decimal); break;
    case TFormulaNode::fkText: AOut += AnsiQuotedStr(N.Text, '"'); break;
    case TFormulaNode::fkBool: AOut += N.BoolValue ? "TRUE" : "FALSE"; break;
    case TFormulaNode::fkError: AOut += ErrorValueText(N.ErrorValue); break;
    case TFormulaNode::fkCell:
    case TFormulaNode::fkRange: {
      if (ods) AOut += '[';
      if (ods || !N.Sheet.empty()) AOut += sheetPrefix(N.Sheet, ADialect);
      AppendCellString(AOut, movedIndex(N.Row, N.AbsRow, AMove.Rows, kLastRow),
                       movedIndex(N.Col, N.AbsCol, AMove.Cols, kLastCol), N.AbsRow, N.AbsCol);
      if (N.Kind == TFormulaNode::fkRange) {
        AOut += ods ? ":." : ":";
        AppendCellString(AOut, movedIndex(N.Row2, N.AbsRow2, AMove.Rows, kLastRow),
                         movedIndex(N.Col2, N.AbsCol2, AMove.Cols, kLastCol), N.AbsRow2, N.AbsCol2);
      }
      if (ods) AOut += ']';
      break;
    }
    case TFormulaNode::fkUnary:
      AOut += N.Text;
      render(*N.Children[0], ADialect, AOut, AMove);
      break;
    case TFormulaNode::fkBinary: {
      // A lone operator is written directly, which spares the allocation of a spine; the text is
      // the same as the loop below would give.
      if (N.Children[0]->Kind != TFormulaNode::fkBinary) {
        render(*N.Children[0], ADialect, AOut, AMove);
        AOut += N.Text;
        render(*N.Children[1], ADialect, AOut, AMove);
        break;
      }
      const std::vector<const TFormulaNode*> spine = leftSpine(N);
      render(*spine.back()->Children[0], ADialect, AOut, AMove);
      // Walked backwards, the spine gives the chain in reading order: for 1*2+3 first 1, then
      // "*2", then "+3". Only right operands recurse, so the depth does not grow with the length
      // of the chain.
      for (auto n = spine.rbegin(); n != spine.rend(); ++n) {
        AOut += (*n)->Text;
        render(*(*n)->Children[1], ADialect, AOut, AMove);
      }
      break;
    }
    case TFormulaNode::fkPercent:
      render(*N.Children[0], ADialect, AOut, AMove);
      AOut += '%';
      break;
    case TFormulaNode::fkFunction:
      AOut += N.Text + "(";
      for (std::size_t i = 0; i < N.Children.size(); ++i) {
        if (i) AOut += seps.List;
        render(*N.Children[i], ADialect, AOut, AMove);
      }
      AOut += ')';
      break;
    case TFormulaNode::fkMissing: break;
    case TFormulaNode::fkParen:
      AOut += '(';
      render(*N.Children[0], ADialect, AOut, AMove);
      AOut += ')';
      break;
  }
}

// Calculation.

TsValue numberValue(double AValue) {
  TsValue v;
  v.Kind = cctNumber;
  v.Number = AValue;
  return v;
}
TsValue errorValue(TsErrorValue AError) {
  TsValue v;
  v.Kind = cctError;
  v.Error = AError;
  return v;
}
TsValue textValue(std::string AText) {
  TsValue v;
  v.Kind = cctUTF8String;
  v.Text = std::move(AText);
  return v;
}
TsValue boolValue(bool AValue) {
  TsValue v;
  v.Kind = cctBool;
  v.Bool = AValue;
  return v;
}

// Thrown to abandon a calculation at once with this error as its result; TCalculator::Value
// catches it, so users of CalcFormula see an error value instead.
struct TCalcError {
  TsErrorValue Error;
};

// Errors take two forms here: a value of kind cctError, which can be passed on and tested, and a
// thrown TCalcError. The conversions toNumber, toText and toBool turn the first into the second,
// so an error spreads through operators without a test in each. The sheet is held by reference and
// must outlive the calculator.
class TCalculator {
 public:
  explicit TCalculator(const TsWorksheet& ASheet) : sheet_(ASheet) {}

  TsValue Value(const TFormulaNode& N) {
    try {
      return scalar(N);
    } catch (const TCalcError& e) {
      return errorValue(e.Error);
    }
  }

 private:
  const TsWorksheet& sheetOf(const TFormulaNode& N) const {
    if (N.Sheet.empty()) return sheet_;
    // The name is looked up at each evaluation, so a formula naming a sheet that does not exist
    // still parses and gives #REF! only when calculated.
    const TsWorksheet* other = sheet_.Workbook() ? sheet_.Workbook()->GetWorksheetByName(N.Sheet) : nullptr;
    if (!other) throw TCalcError{TsErrorValue::errIllegalRef};
    return *other;
  }

  double toNumber(const TsValue& V) const {
    switch (V.Kind) {
      case cctNumber: return V.Number;
      case cctBool: return V.Bool ? 1 : 0;
      case cctEmpty: return 0;
      case cctError: throw TCalcError{V.Error};
      // Text counts as a number when it reads as one, so "2"+1 gives 3; other text is a type
      // error.
      default: {
        double d;
        TFormatSettings fs;
        if (TryStrToFloat(V.Text, d, fs)) return d;
        throw TCalcError{TsErrorValue::errWrongType};
      }
    }
  }
  std::string toText(const TsValue& V) const {
    switch (V.Kind) {
      case cctNumber: return FloatToStr(V.Number);
      case cctBool: return V.Bool ? "TRUE" : "FALSE";
      case cctError: throw TCalcError{V.Error};
      case cctEmpty: return "";
      default: return V.Text;
    }
  }
  bool toBool(const TsValue& V) const {
    if (V.Kind == cctUTF8String) {
      const std::string u = upper(V.Text);
      if (u == "TRUE") return true;
      if (u == "FALSE") return false;
      throw TCalcError{TsErrorValue::errWrongType};
    }
    return toNumber(V) != 0;
  }

  // Every value an argument stands for: the cells of a range, or its own value.
  void collect(const TFormulaNode& N, std::vector<TsValue>& AOut, bool AWithEmpty = false) {
    if (N.Kind == TFormulaNode::fkRange) {
      const TsWorksheet& sheet = sheetOf(N);
      const std::uint32_t r1 = std::min(N.Row, N.Row2), r2 = std::max(N.Row, N.Row2);
      const std::uint32_t c1 = std::min(N.Col, N.Col2), c2 = std::max(N.Col, N.Col2);
      // The walk relies on the cells being ordered by row: for B2:C3 it begins with the first
      // stored cell of row 2, passes over column A and ends at row 4. Positions without a stored
      // cell yield nothing, so a large sparse range costs only the cells present in its rows.
      for (auto it = sheet.Cells().lower_bound(CellKey(r1, 0)); it != sheet.Cells().end() && it->second.Row <= r2;
           ++it)
        if (it->second.Col >= c1 && it->second.Col <= c2) AOut.push_back(sheet.CellValue(&it->second));
      return;
    }
    TsValue v = N.Kind == TFormulaNode::fkCell ? sheetOf(N).CellValue(N.Row, N.Col) : scalar(N);
    if (v.Kind != cctEmpty || AWithEmpty) AOut.push_back(std::move(v));
  }
  std::vector<TsValue> arguments(const TFormulaNode& N) {
    std::vector<TsValue> values;
    for (const auto& child : N.Children) collect(*child, values);
    return values;
  }
  // Numbers of the arguments: from ranges only numbers count, given values convert.
  std::vector<double> numbers(const TFormulaNode& N) {
    std::vector<double> out;
    for (const auto& child : N.Children) {
      std::vector<TsValue> values;
      collect(*child, values);
      const bool fromRange = child->Kind == TFormulaNode::fkRange || child->Kind == TFormulaNode::fkCell;
      for (const TsValue& v : values) {
        // An error ends the whole function, even when it stands in a range. The next test makes
        // SUM(A1:A3,"4") pass over texts in A1:A3 but convert the literal "4" to 4.
        if (v.Kind == cctError) throw TCalcError{v.Error};
        if (fromRange && v.Kind != cctNumber) continue;
        out.push_back(toNumber(v));
      }
    }
    return out;
  }
  // An omitted argument and one past the end both give a default TsValue. A function that wants
  // another default checks the number of children itself, as LEFT does for its count of 1.
  TsValue arg(const TFormulaNode& N, std::size_t AIndex) {
    if (AIndex >= N.Children.size() || N.Children[AIndex]->Kind == TFormulaNode::fkMissing) return {};
    return scalar(*N.Children[AIndex]);
  }

  // Referenced formula cells are calculated before the formula that reads
  // them (TsCalculation), so the walk nests only as deep as one formula does;
  // the bound stays as a guard per thread.
  static constexpr int kMaxCalcDepth = 1000;
  static thread_local int calcDepth_;

  TsValue scalar(const TFormulaNode& N) {
    // calcDepth_ is shared by all calculators of the thread, so formulas evaluated within one
    // another add up against one limit. Exceeding it gives #REF! instead of exhausting the stack.
    const TNestingLevel level(calcDepth_, kMaxCalcDepth, [] { throw TCalcError{TsErrorValue::errIllegalRef}; });
    switch (N.Kind) {
      case TFormulaNode::fkNumber: return numberValue(N.NumberValue);
      case TFormulaNode::fkText: return textValue(N.Text);
      case TFormulaNode::fkBool: return boolValue(N.BoolValue);
      case TFormulaNode::fkError: return errorValue(N.ErrorValue);
      case TFormulaNode::fkMissing: return {};
      case TFormulaNode::fkCell: return sheetOf(N).CellValue(N.Row, N.Col);
      // A range has no single value. Functions that accept ranges read them through collect, so
      // LEN(A1:B2) ends in a type error here.
      case TFormulaNode::fkRange: throw TCalcError{TsErrorValue::errWrongType};
      case TFormulaNode::fkParen: return scalar(*N.Children[0]);
      case TFormulaNode::fkPercent: return numberValue(toNumber(scalar(*N.Children[0])) / 100);
      case TFormulaNode::fkUnary: {
        const double d = toNumber(scalar(*N.Children[0]));
        return numberValue(N.Text == "-" ? -d : d);
      }
      case TFormulaNode::fkBinary: return binary(N);
      case TFormulaNode::fkFunction: return function(N);
    }
    return {};
  }

  // Folds the chain from its leftmost operand: 8-3-2 starts with 8 and goes on to 5 and then 3. A
  // long sum thus needs one level of scalar for the chain and not one for each operator.
  TsValue binary(const TFormulaNode& N) {
    const std::vector<const TFormulaNode*> spine = leftSpine(N);
    TsValue left = scalar(*spine.back()->Children[0]);
    for (auto n = spine.rbegin(); n != spine.rend(); ++n) left = operate((*n)->Text, left, scalar(*(*n)->Children[1]));
    return left;
  }

  TsValue operate(const std::string& op, const TsValue& a, const TsValue& b) {
    if (op == "&") return textValue(toText(a) + toText(b));
    if (op == "+" || op == "-" || op == "*" || op == "/" || op == "^") {
      const double x = toNumber(a), y = toNumber(b);
      double r;
      if (op == "+") r = x + y;
      else if (op == "-") r = x - y;
      else if (op == "*") r = x * y;
      else if (op == "/") {
        // Tested apart from the check below, so that a zero divisor gives its own error and not
        // the one for overflow.
        if (y == 0) throw TCalcError{TsErrorValue::errDivideByZero};
        r = x / y;
      } else r = std::pow(x, y);
      // Covers undefined results as well as overflow: (-8)^0.5 is NaN and becomes an error, so no
      // infinity or NaN leaves an arithmetic operator.
      if (!std::isfinite(r)) throw TCalcError{TsErrorValue::errOverflow};
      return numberValue(r);
    }
    // Comparisons: numbers below texts below Booleans, texts without case.
    if (a.Kind == cctError) throw TCalcError{a.Error};
    if (b.Kind == cctError) throw TCalcError{b.Error};
    // An empty value ranks with the numbers but adapts to the other side: against text it compares
    // as "", against a number or Boolean as 0, so a blank cell equals "", 0 and FALSE alike. Other
    // values of different rank are ordered by rank alone: 100<"5" is TRUE, since the text is not
    // converted.
    auto rank = [](const TsValue& v) { return v.Kind == cctUTF8String ? 1 : v.Kind == cctBool ? 2 : 0; };
    int cmp;
    if (rank(a) != rank(b) && a.Kind != cctEmpty && b.Kind != cctEmpty) cmp = rank(a) < rank(b) ? -1 : 1;
    else if (rank(a) == 1 || rank(b) == 1) {
      const std::string x = upper(toText(a)), y = upper(toText(b));
      cmp = x < y ? -1 : x > y ? 1 : 0;
    } else {
      const double x = toNumber(a), y = toNumber(b);
      cmp = x < y ? -1 : x > y ? 1 : 0;
    }
    if (op == "=") return boolValue(cmp == 0);
    if (op == "<>") return boolValue(cmp != 0);
    if (op == "<") return boolValue(cmp < 0);
    if (op == ">") return boolValue(cmp > 0);
    if (op == "<=") return boolValue(cmp <= 0);
    return boolValue(cmp >= 0);
  }

  TsValue function(const TFormulaNode& N) {
    const std::string& f = N.Text;
    if (f == "SUM" || f == "AVERAGE" || f == "MIN" || f == "MAX" || f == "PRODUCT" || f == "COUNT") {
      const std::vector<double> values = numbers(N);
      if (f == "COUNT") return numberValue(double(values.size()));
      if (f == "AVERAGE" && values.empty()) throw TCalcError{TsErrorValue::errDivideByZero};
      double r = f == "PRODUCT" ? 1 : 0;
      // MIN and MAX start from the first number, as a start at 0 would make MAX(-5,-2) give 0.
      // Without any numbers they do give 0.
      if ((f == "MIN" || f == "MAX") && !values.empty()) r = values[0];
      for (double d : values) {
        if (f == "SUM" || f == "AVERAGE") r += d;
        else if (f == "PRODUCT") r *= d;
        else if (f == "MIN") r = std::min(r, d);
        else r = std::max(r, d);
      }
      if (f == "AVERAGE") r /= double(values.size());
      return numberValue(r);
    }
    if (f == "COUNTA") return numberValue(double(arguments(N).size()));
    if (f == "AND" || f == "OR") {
      bool r = f == "AND";
      // Once the result is settled toBool is no longer called, so AND(FALSE,"x") is FALSE and not
      // a type error. All arguments are evaluated beforehand, however, so an error thrown by one
      // of them still ends the function.
      for (const TsValue& v : arguments(N)) r = f == "AND" ? r && toBool(v) : r || toBool(v);
      return boolValue(r);
    }
    if (f == "NOT") return boolValue(!toBool(arg(N, 0)));
    if (f == "IF") {
      // Only the chosen branch is evaluated, so IF(A1=0,0,1/A1) does not fail when A1 is 0.
      // Without a third argument a false condition gives FALSE; a third one left blank, as in
      // IF(A1,1,), gives what arg returns for an omitted argument.
      if (toBool(arg(N, 0))) return arg(N, 1);
      return N.Children.size() > 2 ? arg(N, 2) : boolValue(false);
    }
    if (f == "IFERROR") {
      // Value is called and not scalar, so that a thrown TCalcError arrives as an error value that
      // can be tested; ISERROR below depends on the same.
      const TsValue v = Value(*N.Children[0]);
      return v.Kind == cctError ? arg(N, 1) : v;
    }
    if (f == "ISERROR") return boolValue(Value(*N.Children[0]).Kind == cctError);
    if (f == "ISBLANK") return boolValue(arg(N, 0).Kind == cctEmpty);
    if (f == "ISNUMBER") return boolValue(arg(N, 0).Kind == cctNumber);
    if (f == "ISTEXT") return boolValue(arg(N, 0).Kind == cctUTF8String);
    if (f == "CONCATENATE") {
      std::string r;
      for (std::size_t i = 0; i < N.Children.size(); ++i) r += toText(arg(N, i));
      return textValue(r);
    }
    if (f == "LEN") return numberValue(double(UTF8Length(toText(arg(N, 0)))));
    if (f == "UPPER" || f == "LOWER") {
      const std::string t = toText(arg(N, 0));
      return textValue(f == "UPPER" ? UTF8UpperCase(t) : UTF8LowerCase(t));
    }
    if (f == "TRIM") return textValue(Trim(toText(arg(N, 0))));
    if (f == "LEFT" || f == "RIGHT" || f == "MID") {
      const std::string text = toText(arg(N, 0));
      const double length = double(UTF8Length(text));
      double from = 0, count;
      if (f == "MID") {
        // from counts characters from zero, while the sheet function counts from one:
        // MID("abcde",2,3) has from = 1 and copies three characters from position 2, "bcd".
        from = toNumber(arg(N, 1)) - 1;
        if (from < 0) throw TCalcError{TsErrorValue::errWrongType};
        count = std::max(0.0, toNumber(arg(N, 2)));
      } else {
        count = N.Children.size() > 1 ? std::max(0.0, toNumber(arg(N, 1))) : 1;
        if (f == "RIGHT") from = std::max(0.0, length - count);
      }
      if (from >= length) return textValue("");
      // The count is capped at the text's length before the cast, because converting a double too
      // large for std::ptrdiff_t is undefined.
      return textValue(UTF8Copy(text, std::ptrdiff_t(from) + 1, std::ptrdiff_t(std::min(count, length))));
    }
    if (f == "PI") return numberValue(M_PI);
    if (f == "NOW") return numberValue(Now());
    if (f == "TODAY") return numberValue(Date());
    // From here on the first argument is a number. A function that takes its first argument as
    // text, or tests its kind, has to be handled above this line, or the conversion would raise an
    // error first.
    const double x = N.Children.empty() ? 0 : toNumber(arg(N, 0));
    if (f == "ABS") return numberValue(std::fabs(x));
    // Rounds down and not towards zero: INT(-1.5) is -2.
    if (f == "INT") return numberValue(std::floor(x));
    if (f == "EXP") return numberValue(std::exp(x));
    if (f == "SQRT" || f == "LN") {
      if (x < 0 || (f == "LN" && x == 0)) throw TCalcError{TsErrorValue::errOverflow};
      return numberValue(f == "SQRT" ? std::sqrt(x) : std::log(x));
    }
    if (f == "ROUND") {
      const double digits = N.Children.size() > 1 ? toNumber(arg(N, 1)) : 0;
      // Negative digits round to the left of the decimal point: ROUND(1234,-2) scales by 0.01,
      // rounds 12.34 to 12 and gives 1200. A half goes away from zero, so ROUND(2.5) is 3.
      const double scale = std::pow(10.0, std::trunc(digits));
      return numberValue(std::round(x * scale) / scale);
    }
    if (f == "POWER") return numberValue(std::pow(x, toNumber(arg(N, 1))));
    if (f == "MOD") {
      const double y = toNumber(arg(N, 1));
      if (y == 0) throw TCalcError{TsErrorValue::errDivideByZero};
      // The floor gives the result the sign of the divisor: MOD(-3,2) is -3 - 2*(-2) = 1, where
      // std::fmod would give -1.
      return numberValue(x - y * std::floor(x / y));
    }
    if (f == "DATE") {
      TDateTime d;
      if (!TryEncodeDate(int(x), int(toNumber(arg(N, 1))), int(toNumber(arg(N, 2))), d))
        throw TCalcError{TsErrorValue::errArgError};
      return numberValue(d);
    }
    int y, m, d;
    DecodeDate(x, y, m, d);
    if (f == "YEAR") return numberValue(y);
    if (f == "MONTH") return numberValue(m);
    if (f == "DAY") return numberValue(d);
    // Reached by a function that functionTable lists but no branch above handles.
    throw TCalcError{TsErrorValue::errFormulaNotSupported};
  }

  const TsWorksheet& sheet_;
};

thread_local int TCalculator::calcDepth_ = 0;

// Adjusts an index for a line inserted or deleted at AIndex; false means that the index's own line
// was deleted. With AIndex 4 and ADelta -1, 3 stays, 4 returns false and 5 becomes 4. Only AIndex
// itself counts as deleted, so lines have to be deleted one at a time.
bool shiftIndex(std::uint32_t& AValue, std::uint32_t AIndex, int ADelta) {
  if (AValue < AIndex) return true;
  if (ADelta < 0 && AValue == AIndex) return false;
  AValue = std::uint32_t(std::int64_t(AValue) + ADelta);
  return true;
}

}  // namespace

// Takes the tree apart with a list of its own. Each node gives up its children before it is
// destroyed, so the nested destructor finds none and returns at once; the default one would
// recurse down the left operands and could exhaust the stack on a long chain.
TFormulaNode::~TFormulaNode() {
  std::vector<PFormulaNode> pending = std::move(Children);
  while (!pending.empty()) {
    PFormulaNode node = std::move(pending.back());
    pending.pop_back();
    for (PFormulaNode& child : node->Children) pending.push_back(std::move(child));
    node->Children.clear();
  }
}

// The tree keeps its own copies of names and texts, so AFormula need not outlive the call.
PFormulaNode ParseFormula(std::string_view AFormula, TFormulaDialect ADialect) {
  return TFormulaParser(AFormula, ADialect).Parse();
}

std::string RenderFormula(const TFormulaNode& ANode, TFormulaDialect ADialect, std::int64_t ADeltaRow,
                          std::int64_t ADeltaCol) {
  // Only OpenDocument text gets a prefix; the other dialects are written without a leading "=",
  // which the parser treats as optional.
  std::string out = ADialect == TFormulaDialect::OpenDocument ? "of:=" : "";
  render(ANode, ADialect, out, TMove{ADeltaRow, ADeltaCol});
  return out;
}

// Nothing is caught here, so a formula that does not parse raises EFPSpreadsheet to the caller.
std::string TranslateFormula(std::string_view AFormula, TFormulaDialect AFrom, TFormulaDialect ATo) {
  return RenderFormula(*ParseFormula(AFormula, AFrom), ATo);
}

namespace {

// Every cell and range of the tree, found without a stack frame per level.
template <typename TNode, typename TVisit>
void forEachReference(TNode& ANode, TVisit AVisit) {
  std::vector<TNode*> pending{&ANode};
  while (!pending.empty()) {
    TNode* node = pending.back();
    pending.pop_back();
    // Children are queued before the visit, which may change the node's Kind. The last child is
    // taken first, so references are not met in reading order: B1+C1 visits C1 and then B1.
    for (const PFormulaNode& child : node->Children) pending.push_back(child.get());
    if (node->Kind == TFormulaNode::fkCell || node->Kind == TFormulaNode::fkRange) AVisit(*node);
  }
}

// Follows a line inserted into or deleted from the sheet. The cell itself has moved, so "$" makes
// no difference here, unlike in moveReference.
void shiftReference(TFormulaNode& ANode, bool AAlongRows, std::uint32_t AIndex, int ADelta) {
  std::uint32_t& first = AAlongRows ? ANode.Row : ANode.Col;
  if (ANode.Kind == TFormulaNode::fkCell) {
    if (!shiftIndex(first, AIndex, ADelta)) {
      ANode.Kind = TFormulaNode::fkError;
      ANode.ErrorValue = TsErrorValue::errIllegalRef;
    }
    return;
  }
  // A range loses a deleted row or column and grows by an inserted one inside it.
  std::uint32_t& last = AAlongRows ? ANode.Row2 : ANode.Col2;
  // low and high are aliases of the node's own fields, so a range written backwards, such as
  // B5:B2, is adjusted correctly and keeps its order.
  std::uint32_t& low = first <= last ? first : last;
  std::uint32_t& high = first <= last ? last : first;
  if (ADelta < 0 && low == AIndex && high == AIndex) {
    ANode.Kind = TFormulaNode::fkError;
    ANode.ErrorValue = TsErrorValue::errIllegalRef;
    return;
  }
  // For indexes 4 to 8, deleting 3 gives 3 to 7, and deleting 4, 6 or 8 gives 4 to 7. A deleted
  // low end stays where it is, because the next line has moved into its place.
  if (low > AIndex) low = std::uint32_t(std::int64_t(low) + ADelta);
  if (high >= AIndex) high = std::uint32_t(std::int64_t(high) + ADelta);
}

// Applies to the tree itself the move that render applies to its output. The second corner of a
// single cell is moved too, though it is read only for a range.
void moveReference(TFormulaNode& ANode, std::int64_t ADeltaRow, std::int64_t ADeltaCol) {
  ANode.Row = movedIndex(ANode.Row, ANode.AbsRow, ADeltaRow, kLastRow);
  ANode.Col = movedIndex(ANode.Col, ANode.AbsCol, ADeltaCol, kLastCol);
  ANode.Row2 = movedIndex(ANode.Row2, ANode.AbsRow2, ADeltaRow, kLastRow);
  ANode.Col2 = movedIndex(ANode.Col2, ANode.AbsCol2, ADeltaCol, kLastCol);
}

}  // namespace

void ShiftFormulaReferences(TFormulaNode& ANode, bool AAlongRows, std::uint32_t AIndex, int ADelta) {
  // A reference turned into an error stays one: later shifts pass over it, since its Kind is no
  // longer a cell or range.
  forEachReference(ANode, [&](TFormulaNode& ARef) { shiftReference(ARef, AAlongRows, AIndex, ADelta); });
}

void MoveFormulaReferences(TFormulaNode& ANode, std::int64_t ADeltaRow, std::int64_t ADeltaCol) {
  forEachReference(ANode, [&](TFormulaNode& ARef) { moveReference(ARef, ADeltaRow, ADeltaCol); });
}

void ForEachFormulaReference(const TFormulaNode& ANode, const std::function<void(const TFormulaNode&)>& AVisit) {
  forEachReference(ANode, AVisit);
}

TsValue ErrorResult(TsErrorValue AError) { return errorValue(AError); }

TsValue CalcFormula(const TFormulaNode& ANode, const TsWorksheet& ASheet) { return TCalculator(ASheet).Value(ANode); }
