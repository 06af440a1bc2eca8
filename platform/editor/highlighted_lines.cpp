/*
 * Drives one highlighter over a text and remembers the range it leaves each line in. Scanning,
 * token listing and fold listing all go through startLine, which puts the highlighter into the
 * stored end range of the line above and then hands it the line. A line can therefore be walked
 * only once the lines above it are scanned, so SetText and Replace work from top to bottom.
 */
#include "platform/editor/highlighted_lines.h"

#include <algorithm>
#include <stdexcept>

TSynHighlightedLines::TSynHighlightedLines(TSynCustomHighlighter& Highlighter)
    : highlighter_(Highlighter), foldHighlighter_(dynamic_cast<TSynCustomFoldHighlighter*>(&Highlighter)) {
  if (foldHighlighter_) foldHighlighter_->SetCurrentLines(this);
}

TSynHighlightedLines::~TSynHighlightedLines() {
  // Another document may have registered itself with the same highlighter since; its registration
  // must survive this one.
  if (foldHighlighter_ && foldHighlighter_->CurrentLines() == this) foldHighlighter_->SetCurrentLines(nullptr);
}

TSynRange TSynHighlightedLines::StartRange(int Index) const {
  return Index <= 0 ? nullptr : endRanges_.at(static_cast<std::size_t>(Index - 1));
}

void TSynHighlightedLines::startLine(int Index) {
  // Set again for each walk, because a shared highlighter may still point at the lines of another
  // document.
  if (foldHighlighter_) foldHighlighter_->SetCurrentLines(this);
  if (Index == 0) highlighter_.ResetRange();
  else highlighter_.SetRange(endRanges_[static_cast<std::size_t>(Index - 1)]);
  highlighter_.SetLine(lines_[static_cast<std::size_t>(Index)], Index);
}

void TSynHighlightedLines::scanLine(int Index) {
  // Only the final range is kept from this walk, so look-aheads that affect nothing but colour can
  // be skipped.
  if (foldHighlighter_) foldHighlighter_->SetScanningRangesOnly(true);
  startLine(Index);
  while (!highlighter_.GetEol()) highlighter_.Next();
  if (foldHighlighter_) foldHighlighter_->SetScanningRangesOnly(false);
  endRanges_[static_cast<std::size_t>(Index)] = highlighter_.GetRange();
}

void TSynHighlightedLines::SetText(std::vector<std::string> Lines) {
  lines_ = std::move(Lines);
  endRanges_.assign(lines_.size(), nullptr);
  for (int i = 0; i < Count(); ++i) scanLine(i);
}

int TSynHighlightedLines::Replace(int First, int RemoveCount, std::vector<std::string> NewLines) {
  if (First < 0 || RemoveCount < 0 || First + RemoveCount > Count())
    throw std::out_of_range("line range outside the text");
  // The range the first line behind the edit started in before the edit.
  const TSynRange oldStartOfRest = StartRange(First + RemoveCount);
  const int inserted = static_cast<int>(NewLines.size());
  if (inserted == RemoveCount) {
    // Typing inside lines: nothing behind them moves.
    std::move(NewLines.begin(), NewLines.end(), lines_.begin() + First);
  } else {
    const auto first = lines_.begin() + First;
    lines_.erase(first, first + RemoveCount);
    lines_.insert(lines_.begin() + First, std::make_move_iterator(NewLines.begin()),
                  std::make_move_iterator(NewLines.end()));
    const auto rangeAt = endRanges_.begin() + First;
    endRanges_.erase(rangeAt, rangeAt + RemoveCount);
    // Null slots keep endRanges_ in step with lines_; the ranges behind the edit move with their
    // lines, so the loop below can still compare against them.
    endRanges_.insert(endRanges_.begin() + First, static_cast<std::size_t>(inserted), nullptr);
  }
  int scanned = 0;
  for (int i = First; i < First + inserted; ++i, ++scanned) scanLine(i);
  // The lines behind the edit are scanned only while their start range differs
  // from what it was, and each only until its end range is what it was.
  int rest = First + inserted;
  if (rest >= Count() || StartRange(rest) == oldStartOfRest) return scanned;
  for (; rest < Count(); ++rest) {
    const TSynRange before = endRanges_[static_cast<std::size_t>(rest)];
    scanLine(rest);
    ++scanned;
    if (endRanges_[static_cast<std::size_t>(rest)] == before) break;
  }
  return scanned;
}

std::vector<TSynHighlightToken> TSynHighlightedLines::Tokens(int Index) {
  std::vector<TSynHighlightToken> tokens;
  startLine(Index);
  for (; !highlighter_.GetEol(); highlighter_.Next()) {
    TSynHighlightToken token;
    token.Pos = highlighter_.GetTokenPos();
    token.Length = static_cast<int>(highlighter_.GetToken().size());
    token.Kind = highlighter_.GetTokenKind();
    token.Attribute = highlighter_.GetTokenAttribute();
    tokens.push_back(token);
  }
  return tokens;
}

std::vector<TSynFoldNodeInfo> TSynHighlightedLines::FoldNodes(int Index) {
  if (!foldHighlighter_) return {};
  // Switched on before the line starts, so that events raised while it starts are recorded too.
  foldHighlighter_->SetCollectingNodeInfo(true);
  startLine(Index);
  while (!highlighter_.GetEol()) highlighter_.Next();
  if (Index == Count() - 1) foldHighlighter_->CloseAllAtTextEnd();
  std::vector<TSynFoldNodeInfo> nodes = foldHighlighter_->CollectedNodes();
  foldHighlighter_->SetCollectingNodeInfo(false);
  return nodes;
}
