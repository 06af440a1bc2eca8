#include "platform/editor/memory_text_buffer.h"

#include <algorithm>
#include <utility>

#include "platform/rtl/utf8.h"

namespace {

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Byte offset of column X in the line, with the line padded by blanks when the
// column lies right of its end.
std::size_t columnOffset(std::string& line, int x) {
  const std::size_t length = UTF8Length(line);
  const std::size_t wanted = std::size_t(std::max(x, 1) - 1);
  if (wanted > length) line.append(wanted - length, ' ');
  return UTF8CharToByteIndex(line, wanted + 1);
}

bool before(TTextPoint a, TTextPoint b) { return a.Y < b.Y || (a.Y == b.Y && a.X < b.X); }

}  // namespace

TMemoryTextBuffer::TMemoryTextBuffer(const std::string& Text) : lines_(splitLines(Text)) {}

std::string TMemoryTextBuffer::Line(int Y) const {
  return Y >= 1 && Y <= LineCount() ? lines_[std::size_t(Y - 1)] : std::string();
}

std::string TMemoryTextBuffer::Text() const {
  std::string text;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines_[i];
  }
  return text;
}

void TMemoryTextBuffer::SetCaretXY(TTextPoint Caret) {
  caret_ = {std::max(Caret.X, 1), std::max(Caret.Y, 1)};
  blockBegin_ = blockEnd_ = caret_;
}

void TMemoryTextBuffer::SetSelection(TTextPoint Start, TTextPoint End) {
  if (before(End, Start)) std::swap(Start, End);
  blockBegin_ = Start;
  blockEnd_ = End;
  caret_ = End;
}

void TMemoryTextBuffer::SetTextBetweenPoints(TTextPoint Start, TTextPoint End, const std::string& NewText) {
  if (before(End, Start)) std::swap(Start, End);
  Start.Y = std::max(Start.Y, 1);
  End.Y = std::max(End.Y, 1);
  rememberForUndo();
  if (std::size_t(End.Y) > lines_.size()) lines_.resize(std::size_t(End.Y));
  std::string& first = lines_[std::size_t(Start.Y - 1)];
  const std::string prefix = first.substr(0, columnOffset(first, Start.X));
  std::string& last = lines_[std::size_t(End.Y - 1)];
  const std::size_t endLength = UTF8Length(last);
  const std::string suffix = std::size_t(std::max(End.X, 1) - 1) >= endLength ? std::string()
                                                                              : last.substr(columnOffset(last, End.X));
  std::vector<std::string> replacement = splitLines(prefix + NewText + suffix);
  lines_.erase(lines_.begin() + (Start.Y - 1), lines_.begin() + End.Y);
  lines_.insert(lines_.begin() + (Start.Y - 1), std::make_move_iterator(replacement.begin()),
                std::make_move_iterator(replacement.end()));
  modified_ = true;
}

void TMemoryTextBuffer::EndUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ == 0) stepRemembered_ = false;
}

TMemoryTextBuffer::TState TMemoryTextBuffer::state() const {
  return {lines_, caret_, blockBegin_, blockEnd_, modified_};
}

void TMemoryTextBuffer::rememberForUndo() {
  if (updateDepth_ > 0 && stepRemembered_) return;
  undoStates_.push_back(state());
  stepRemembered_ = updateDepth_ > 0;
}

bool TMemoryTextBuffer::Undo() {
  if (undoStates_.empty()) return false;
  TState s = std::move(undoStates_.back());
  undoStates_.pop_back();
  lines_ = std::move(s.Lines);
  caret_ = s.Caret;
  blockBegin_ = s.BlockBegin;
  blockEnd_ = s.BlockEnd;
  modified_ = s.Modified;
  return true;
}
