// The expression compiler and evaluator of the table engine: one expression
// text is read into words, checked, built into a tree by operator precedence,
// its constant parts folded, and flattened into a list of evaluation records
// that runs again and again while the host changes its variables' values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dbf/expression_words.h"

class TCustomExpressionParser {
 public:
  TCustomExpressionParser();
  TCustomExpressionParser(const TCustomExpressionParser&) = delete;
  TCustomExpressionParser& operator=(const TCustomExpressionParser&) = delete;
  virtual ~TCustomExpressionParser();

  // An empty text compiles nothing. The host resets before compiling again.
  void CompileExpression(const std::string& Text);
  void Evaluate();

  TExprWord* DefineIntegerVariable(const std::string& Name, std::int32_t* ValueRef);
  TExprWord* DefineLargeIntVariable(const std::string& Name, std::int64_t* ValueRef);
  TExprWord* DefineFloatVariable(const std::string& Name, double* ValueRef);
  TExprWord* DefineDateTimeVariable(const std::string& Name, double* ValueRef);
  TExprWord* DefineBooleanVariable(const std::string& Name, bool* ValueRef);
  TExprWord* DefineStringVariable(const std::string& Name, char** ValueRef);

  // The result of the last Evaluate: a number or boolean in its binary form,
  // text zero-terminated.
  char* ResultBuffer() const { return resultBuffer_; }
  // The compiled records in evaluation order.
  const TExprRecord* Head() const { return head_; }

  virtual TExprKind ResultKind();
  virtual void Reset();
  virtual std::string ExpressionText() = 0;

  char HexChar = '$';
  char ArgSeparator = ',';
  char DecimalChar = '.';
  bool Optimize = true;
  TExpressList Words;

 protected:
  virtual TExprRecord* NewExprRecord();
  // Fills Words; descendants call it at the end of their constructor.
  virtual void LoadWords() = 0;
  // Adds a variable word of that name to Words and answers it, or raises.
  virtual TExprWord* ResolveName(const std::string& Name) = 0;

 private:
  struct TToken;

  void readTokens(const std::string& Text, std::vector<TToken>& Tokens) const;
  void ParseString(const std::string& Text, std::vector<TExprRecord*>& Nodes);
  void CheckTokens(const std::vector<TExprRecord*>& Nodes) const;
  TExprRecord* MakeTree(const std::vector<TExprRecord*>& Nodes, int First, int Last);
  void CheckArguments(TExprRecord* Node);
  int argumentError(TExprRecord* Node, TExprWord* Word);
  void setConstantArgs(TExprRecord* Node);
  bool hasVariable(const TExprRecord* Node) const;
  TExprRecord* foldConstants(TExprRecord* Node);
  void MakeLinkedList(TExprRecord* Node, char** Memory, char** MemoryPos, int* Size, bool& TargetUsed);
  TExprWord* addWord(std::unique_ptr<TExprWord> Word);

  std::vector<std::unique_ptr<TExprWord>> constants_;
  std::vector<std::unique_ptr<TExprRecord>> records_;  // every record made since the last Reset
  TExprRecord* tail_ = nullptr;
  TExprRecord* head_ = nullptr;
  char* resultBuffer_ = nullptr;
  char* resultPos_ = nullptr;
  int resultSize_ = 0;
  // How deep MakeTree has recursed: every walk over the tree recurses as deep.
  int treeDepth_ = 0;
};
