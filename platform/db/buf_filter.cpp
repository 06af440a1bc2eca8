#include "platform/db/buf_filter.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/field.h"
#include "platform/db/point_format.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/nesting_level.h"
#include "platform/rtl/utf8.h"

namespace {

enum class TTokenKind { Name, Text, Number, Operator, End };
struct TToken {
  TTokenKind Kind;
  std::string Value;
};

[[noreturn]] void refuse(const std::string& Text, const std::string& Why) {
  DatabaseErrorFmt("Cannot evaluate the filter \"%s\": %s", {Text, Why});
}

std::vector<TToken> tokenize(const std::string& Text) {
  std::vector<TToken> tokens;
  std::size_t i = 0;
  auto isNameChar = [](unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; };
  while (i < Text.size()) {
    unsigned char c = static_cast<unsigned char>(Text[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '\'') {
      std::string value;
      for (++i;; ++i) {
        if (i >= Text.size()) refuse(Text, "a text constant is not closed");
        if (Text[i] == '\'') {
          if (i + 1 < Text.size() && Text[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += Text[i];
      }
      tokens.push_back({TTokenKind::Text, value});
    } else if (c == '[') {
      std::size_t close = Text.find(']', i);
      if (close == std::string::npos) refuse(Text, "a field name in brackets is not closed");
      tokens.push_back({TTokenKind::Name, Text.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (std::isdigit(c) || (c == '.' && i + 1 < Text.size() && std::isdigit((unsigned char)Text[i + 1]))) {
      std::size_t start = i;
      while (i < Text.size() && (std::isdigit((unsigned char)Text[i]) || Text[i] == '.')) ++i;
      tokens.push_back({TTokenKind::Number, Text.substr(start, i - start)});
    } else if (isNameChar(c)) {
      std::size_t start = i;
      while (i < Text.size() && isNameChar(static_cast<unsigned char>(Text[i]))) ++i;
      tokens.push_back({TTokenKind::Name, Text.substr(start, i - start)});
    } else {
      static const char* const operators[] = {"<>", "<=", ">=", "=", "<", ">", "(", ")", "-"};
      bool matched = false;
      for (const char* op : operators)
        if (Text.compare(i, std::strlen(op), op) == 0) {
          tokens.push_back({TTokenKind::Operator, op});
          i += std::strlen(op);
          matched = true;
          break;
        }
      if (!matched) refuse(Text, std::string("unexpected \"") + char(c) + "\"");
    }
  }
  tokens.push_back({TTokenKind::End, ""});
  return tokens;
}

using TNode = std::function<Variant()>;

class TFilterParser {
 public:
  TFilterParser(TDataSet* DataSet, const std::string& Text, TFilterOptions Options)
      : dataSet_(DataSet), text_(Text), options_(Options), tokens_(tokenize(Text)) {}

  TNode Parse() {
    TNode node = orExpression();
    if (peek().Kind != TTokenKind::End) refuse(text_, "unexpected \"" + peek().Value + "\"");
    return node;
  }

 private:
  const TToken& peek() const { return tokens_[pos_]; }
  bool keyword(const char* Word) {
    if (peek().Kind != TTokenKind::Name || UTF8UpperCase(peek().Value) != Word) return false;
    ++pos_;
    return true;
  }
  bool op(const char* Operator) {
    if (peek().Kind != TTokenKind::Operator || peek().Value != Operator) return false;
    ++pos_;
    return true;
  }

  // The test is a tree of calls: each AND and OR nests the calls before it, and
  // brackets and NOT nest the parser itself. Together they are bounded, so a
  // long or deep filter is refused rather than running out of stack.
  static constexpr int kMaxNesting = 1000;
  [[noreturn]] void tooDeep() const {
    refuse(text_, "more than " + std::to_string(kMaxNesting) + " operators and brackets nested");
  }
  auto nested() {
    return TNestingLevel(nesting_, kMaxNesting - operators_, [this] { tooDeep(); });
  }
  void joined() {
    if (++operators_ + nesting_ > kMaxNesting) tooDeep();
  }

  TNode orExpression() {
    TNode left = andExpression();
    while (keyword("OR")) {
      joined();
      TNode right = andExpression();
      left = [l = std::move(left), r = std::move(right)] { return Variant(l().toBool() || r().toBool()); };
    }
    return left;
  }
  TNode andExpression() {
    TNode left = notExpression();
    while (keyword("AND")) {
      joined();
      TNode right = notExpression();
      left = [l = std::move(left), r = std::move(right)] { return Variant(l().toBool() && r().toBool()); };
    }
    return left;
  }
  TNode notExpression() {
    if (keyword("NOT")) {
      const auto level = nested();
      joined();
      TNode inner = notExpression();
      return [i = std::move(inner)] { return Variant(!i().toBool()); };
    }
    return comparison();
  }
  TNode comparison() {
    if (op("(")) {
      const auto level = nested();
      TNode inner = orExpression();
      if (!op(")")) refuse(text_, "\")\" expected");
      return inner;
    }
    bool partial = false;
    TNode left = operand(partial);
    static const char* const comparisons[] = {"<>", "<=", ">=", "=", "<", ">"};
    for (const char* c : comparisons)
      if (op(c)) {
        bool rightPartial = false;
        TNode right = operand(rightPartial);
        return compare(left, right, c, partial || rightPartial);
      }
    refuse(text_, "a comparison expected");
  }
  TNode operand(bool& Partial) {
    TToken t = peek();
    bool negative = false;
    if (op("-")) {
      negative = true;
      t = peek();
      if (t.Kind != TTokenKind::Number) refuse(text_, "a number expected after \"-\"");
    }
    ++pos_;
    switch (t.Kind) {
      case TTokenKind::Text: {
        std::string value = t.Value;
        if (!value.empty() && value.back() == '*' && !options_.Contains(foNoPartialCompare)) {
          value.pop_back();
          Partial = true;
        }
        Variant v(value);
        return [v] { return v; };
      }
      case TTokenKind::Number: {
        double d;
        if (!TryStrToFloat(t.Value, d, PointFormatSettings())) refuse(text_, "\"" + t.Value + "\" is not a number");
        Variant v = t.Value.find('.') == std::string::npos ? Variant((long long)(negative ? -d : d))
                                                           : Variant(negative ? -d : d);
        return [v] { return v; };
      }
      case TTokenKind::Name: {
        if (UTF8UpperCase(t.Value) == "NULL") return [] { return Variant::null(); };
        TField* field = dataSet_->FindField(t.Value);
        if (!field) refuse(text_, "no field \"" + t.Value + "\"");
        return [field] { return field->AsVariant(); };
      }
      default: refuse(text_, "a field or a constant expected");
    }
  }
  TNode compare(TNode Left, TNode Right, std::string Operator, bool Partial) {
    bool caseless = options_.Contains(foCaseInsensitive);
    return [Left, Right, Operator, Partial, caseless] {
      Variant a = Left(), b = Right();
      if (a.isNull() || b.isNull()) return Variant(Operator == "<>" ? a.isNull() != b.isNull() : false);
      if (a.isString() || b.isString()) {
        std::string x = a.toString(), y = b.toString();
        if (caseless) {
          x = UTF8LowerCase(x);
          y = UTF8LowerCase(y);
        }
        if (Partial) x = x.substr(0, y.size());
        a = Variant(x);
        b = Variant(y);
      }
      VarCompareResult r = VarCompare(a, b);
      bool result = Operator == "="    ? r == VarCompareResult::Equal
                    : Operator == "<>" ? r != VarCompareResult::Equal
                    : Operator == "<"  ? r == VarCompareResult::Less
                    : Operator == ">"  ? r == VarCompareResult::Greater
                    : Operator == "<=" ? (r == VarCompareResult::Less || r == VarCompareResult::Equal)
                                       : (r == VarCompareResult::Greater || r == VarCompareResult::Equal);
      return Variant(result);
    };
  }

  TDataSet* dataSet_;
  const std::string& text_;
  TFilterOptions options_;
  std::vector<TToken> tokens_;
  std::size_t pos_ = 0;
  int nesting_ = 0, operators_ = 0;
};

}  // namespace

TBufFilter::TBufFilter(TDataSet* DataSet, const std::string& Text, TFilterOptions Options)
    : test_(TFilterParser(DataSet, Text, Options).Parse()) {}
