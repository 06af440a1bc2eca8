// One level of a reader's recursion (a bracket, a call, an operator that
// nests its operand), counted for the length of a scope. A reader that
// recurses once per level of its input would otherwise run out of stack on
// input nested thousands deep; past its limit it raises its own error instead.
#pragma once

template <class TFail>
class TNestingLevel {
 public:
  // Depth grows by Levels; when it passes Limit, Fail() is called with the
  // depth as it was, and must raise.
  TNestingLevel(int& Depth, int Limit, TFail Fail, int Levels = 1) : depth_(Depth), levels_(Levels) {
    if (depth_ + levels_ > Limit) Fail();
    depth_ += levels_;
  }
  ~TNestingLevel() { depth_ -= levels_; }
  TNestingLevel(const TNestingLevel&) = delete;
  TNestingLevel& operator=(const TNestingLevel&) = delete;

 private:
  int& depth_;
  int levels_;
};
