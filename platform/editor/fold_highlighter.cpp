/*
 * Tracks the open fold blocks while text is scanned, and hands out that state as ranges that can
 * be stored and loaded again. Blocks are shared nodes linked to their parents, so one Top pointer
 * stands for a whole stack. StartCodeFoldBlock and EndCodeFoldBlock move Top, GetRange interns the
 * state reached and SetRange loads one back. SetLine must come before a line's tokens, because it
 * resets the line's minimum level and its recorded nodes.
 */
#include "platform/editor/fold_highlighter.h"

#include <algorithm>
#include <functional>

VELKO_CLASS_DEFINE(TSynCustomFoldHighlighter, TSynCustomHighlighter, nullptr)

bool TSynCustomHighlighterRange::Equals(const TSynCustomHighlighterRange& Other) const {
  // Comparing Top by address compares the whole stack, because internBlock makes just one node for
  // the same parent, type and folding flag.
  return Top == Other.Top && MinimumCodeFoldBlockLevel == Other.MinimumCodeFoldBlockLevel;
}

std::size_t TSynCustomHighlighterRange::Hash() const {
  return std::hash<const void*>()(Top) * 31 + static_cast<std::size_t>(MinimumCodeFoldBlockLevel);
}

void TSynCustomHighlighterRange::Assign(const TSynCustomHighlighterRange& Source) {
  Top = Source.Top;
  MinimumCodeFoldBlockLevel = Source.MinimumCodeFoldBlockLevel;
}

void TSynCustomHighlighterRange::Clear() {
  Top = nullptr;
  MinimumCodeFoldBlockLevel = 0;
}

std::size_t TSynCustomFoldHighlighter::TBlockKeyHash::operator()(const TBlockKey& k) const {
  // Doubling the type leaves the lowest bit for the folding flag: type 3 gives 7 when folding and
  // 6 when not.
  return std::hash<const void*>()(k.parent) ^
         (static_cast<std::size_t>(k.type) * 2 + (k.folding ? 1 : 0)) * 0x9E3779B9u;
}

TSynCustomFoldHighlighter::TSynCustomFoldHighlighter(TComponent* AOwner) : TSynCustomHighlighter(AOwner) {}

TSynCustomFoldHighlighter::~TSynCustomFoldHighlighter() = default;

std::unique_ptr<TSynCustomHighlighterRange> TSynCustomFoldHighlighter::CreateRangeObject() const {
  return std::make_unique<TSynCustomHighlighterRange>();
}

void TSynCustomFoldHighlighter::SetLine(const std::string& NewValue, int LineNumber) {
  if (!currentRange_) currentRange_ = CreateRangeObject();
  TSynCustomHighlighter::SetLine(NewValue, LineNumber);
  // The minimum starts at the level the line begins with, and EndCodeFoldBlock lowers it from
  // there.
  currentRange_->MinimumCodeFoldBlockLevel = currentRange_->CodeFoldStackSize();
  nodes_.clear();
}

TSynRange TSynCustomFoldHighlighter::GetRange() const {
  if (!currentRange_) const_cast<TSynCustomFoldHighlighter*>(this)->currentRange_ = CreateRangeObject();
  // The search goes by content, as currentRange_ itself is never inserted. Equal states therefore
  // answer the same pointer.
  const auto found = rangeIndex_.find(currentRange_.get());
  if (found != rangeIndex_.end()) return *found;
  // A copy is stored because currentRange_ keeps changing as the scan goes on. rangePool_ owns the
  // copy; the index only points to it.
  auto copy = CreateRangeObject();
  copy->Assign(*currentRange_);
  TSynCustomHighlighterRange* interned = copy.get();
  rangePool_.push_back(std::move(copy));
  rangeIndex_.insert(interned);
  return interned;
}

void TSynCustomFoldHighlighter::SetRange(TSynRange Value) {
  if (!currentRange_) currentRange_ = CreateRangeObject();
  // Copies the state in, so further scanning does not alter the stored range. A null range means
  // that no block is open.
  if (Value) currentRange_->Assign(*static_cast<const TSynCustomHighlighterRange*>(Value));
  else currentRange_->Clear();
}

void TSynCustomFoldHighlighter::ResetRange() {
  if (!currentRange_) currentRange_ = CreateRangeObject();
  currentRange_->Clear();
}

int TSynCustomFoldHighlighter::TopCodeFoldBlockType() const {
  // -1 means that no block is open.
  return currentRange_ && currentRange_->Top ? currentRange_->Top->BlockType : -1;
}

const TSynFoldBlock* TSynCustomFoldHighlighter::internBlock(const TSynFoldBlock* Parent, int BlockType, bool Folding) {
  // A node is filled in once and then shared by every range whose stack contains it, so it must
  // not be changed afterwards.
  auto& slot = blocks_[TBlockKey{Parent, BlockType, Folding}];
  if (!slot) {
    slot = std::make_unique<TSynFoldBlock>();
    slot->BlockType = BlockType;
    slot->Folding = Folding;
    slot->Parent = Parent;
    // Depth counts every open block, FoldingDepth only those that fold: a folding block inside a
    // non-folding one inside a folding one has Depth 3 and FoldingDepth 2.
    slot->Depth = (Parent ? Parent->Depth : 0) + 1;
    slot->FoldingDepth = (Parent ? Parent->FoldingDepth : 0) + (Folding ? 1 : 0);
  }
  return slot.get();
}

void TSynCustomFoldHighlighter::recordNode(int BlockType, TSynFoldActions Actions, int LevelBefore, int LevelAfter,
                                           int NestBefore, int NestAfter) {
  if (!collectingNodeInfo_) return;
  TSynFoldNodeInfo node;
  node.LineIndex = lineNumber_;
  // The node spans the current token, from tokenPos_ to run_, so run_ must already be past the
  // token when a block is opened or closed.
  node.LogXStart = static_cast<int>(tokenPos_);
  node.LogXEnd = static_cast<int>(run_);
  node.FoldLvlStart = LevelBefore;
  node.FoldLvlEnd = LevelAfter;
  node.NestLvlStart = NestBefore;
  node.NestLvlEnd = NestAfter;
  node.FoldType = BlockType;
  node.FoldGroup = FoldGroupOf(BlockType);
  node.FoldAction = Actions;
  nodes_.push_back(node);
}

void TSynCustomFoldHighlighter::StartCodeFoldBlock(int BlockType, bool Folding, TSynFoldActions Actions) {
  TSynCustomHighlighterRange& range = CurrentRange();
  // Both depths are read before Top moves, so the node records the levels on either side of the
  // change.
  const int levelBefore = range.CodeFoldStackSize();
  const int nestBefore = range.BlockDepth();
  range.Top = internBlock(range.Top, BlockType, Folding);
  if (Folding) Actions = Actions + TSynFoldActions{sfaFold};
  recordNode(BlockType, Actions + TSynFoldActions{sfaOpen}, levelBefore, range.CodeFoldStackSize(), nestBefore,
             range.BlockDepth());
}

void TSynCustomFoldHighlighter::EndCodeFoldBlock(TSynFoldActions Actions) {
  TSynCustomHighlighterRange& range = CurrentRange();
  // An end without an open block is ignored and records no node.
  if (!range.Top) return;
  const int levelBefore = range.CodeFoldStackSize();
  const int nestBefore = range.BlockDepth();
  const TSynFoldBlock* closed = range.Top;
  // The closed node stays in blocks_, so it can still be read below and by stored ranges that
  // point to it.
  range.Top = closed->Parent;
  // Keeps the lowest level the line reached: a line that starts at level 2, closes one folding
  // block and opens another ends at 2 again, but with a minimum of 1.
  range.MinimumCodeFoldBlockLevel = std::min(range.MinimumCodeFoldBlockLevel, range.CodeFoldStackSize());
  if (closed->Folding) Actions = Actions + TSynFoldActions{sfaFold};
  recordNode(closed->BlockType, Actions + TSynFoldActions{sfaClose}, levelBefore, range.CodeFoldStackSize(),
             nestBefore, range.BlockDepth());
}

void TSynCustomFoldHighlighter::ReplaceTopCodeFoldBlock(int BlockType) {
  TSynCustomHighlighterRange& range = CurrentRange();
  if (!range.Top) return;
  // Switches to a sibling node instead of changing the type in place, which would alter every
  // stored range sharing the node. The depth stays the same and no fold node is recorded.
  range.Top = internBlock(range.Top->Parent, BlockType, range.Top->Folding);
}

void TSynCustomFoldHighlighter::AddFoldNode(int BlockType, int Group, TSynFoldActions Actions, int FoldLvlStart,
                                            int FoldLvlEnd) {
  // Also protects nodes_.back() below: recordNode adds nothing while nodes are not collected, and
  // the list may be empty.
  if (!collectingNodeInfo_) return;
  recordNode(BlockType, Actions, FoldLvlStart, FoldLvlEnd, FoldLvlStart, FoldLvlEnd);
  // Replaces the group that recordNode took from FoldGroupOf.
  nodes_.back().FoldGroup = Group;
}

// Closes from the innermost block outwards, with a close node for each block while nodes are
// collected. The loop ends because each call moves Top to its parent.
void TSynCustomFoldHighlighter::CloseAllAtTextEnd() {
  while (CurrentRange().Top) EndCodeFoldBlock({sfaLastLineClose});
}

// All blocks belong to group 1 here; the two level methods below answer 0 for any other group.
int TSynCustomFoldHighlighter::FoldGroupOf(int) const { return 1; }

int TSynCustomFoldHighlighter::FoldEndLevel(TSynRange Range, int Group) const {
  if (!Range || Group != 1) return 0;
  return static_cast<const TSynCustomHighlighterRange*>(Range)->CodeFoldStackSize();
}

int TSynCustomFoldHighlighter::FoldMinLevel(TSynRange Range, int Group) const {
  if (!Range || Group != 1) return 0;
  return static_cast<const TSynCustomHighlighterRange*>(Range)->MinimumCodeFoldBlockLevel;
}
