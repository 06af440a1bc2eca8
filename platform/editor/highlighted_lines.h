// The document side of highlighting: the lines of a text with the range each
// line ends in. An edit rescans lines only while their end ranges change, and
// a line's tokens and fold events are produced on demand from its start range.
#pragma once

#include <string>
#include <vector>

#include "platform/editor/fold_highlighter.h"

struct TSynHighlightToken {
  int Pos = 0;  // byte offset in the line
  int Length = 0;
  int Kind = 0;
  TSynHighlighterAttributes* Attribute = nullptr;
};

class TSynHighlightedLines : public TSynHighlighterLines {
 public:
  explicit TSynHighlightedLines(TSynCustomHighlighter& Highlighter);
  ~TSynHighlightedLines() override;

  int Count() const override { return static_cast<int>(lines_.size()); }
  const std::string& Line(int Index) const override { return lines_.at(static_cast<std::size_t>(Index)); }

  // Takes a new text and scans every line.
  void SetText(std::vector<std::string> Lines);
  // Replaces RemoveCount lines from First by NewLines and rescans; answers how
  // many lines were scanned.
  int Replace(int First, int RemoveCount, std::vector<std::string> NewLines);

  TSynRange StartRange(int Index) const;
  TSynRange EndRange(int Index) const { return endRanges_.at(static_cast<std::size_t>(Index)); }

  std::vector<TSynHighlightToken> Tokens(int Index);
  // The fold events of a line; empty for highlighters that do not fold.
  std::vector<TSynFoldNodeInfo> FoldNodes(int Index);

 private:
  void startLine(int Index);
  void scanLine(int Index);

  TSynCustomHighlighter& highlighter_;
  TSynCustomFoldHighlighter* foldHighlighter_;
  std::vector<std::string> lines_;
  std::vector<TSynRange> endRanges_;
};
