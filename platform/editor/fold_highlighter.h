// Highlighters that also tell the editor where code folds open and close. The
// state a line ends in (a range) holds the stack of open fold blocks; ranges
// are interned, so equal states are one shared object and the editor compares
// them by address, and block stacks are persistent lists that share their
// lower blocks, so deep nesting costs memory linear in the number of lines.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/editor/highlighter.h"

// What a fold block may do in the editor.
enum TSynCustomFoldConfigMode { fmFold, fmHide, fmMarkup, fmOutline };
using TSynCustomFoldConfigModes = TSetOf<TSynCustomFoldConfigMode>;

// The user's settings for one fold block type.
struct TSynCustomFoldConfig {
  bool Enabled = false;
  TSynCustomFoldConfigModes Modes;
  TSynCustomFoldConfigModes SupportedModes;
  // A folding block takes part in the fold levels; others are only tracked.
  bool IsFolding() const { return Enabled && (Modes.Contains(fmFold) || Modes.Contains(fmHide)); }
};

// How the divider line below a closing block is drawn; depth 0 draws none.
struct TSynDividerDrawConfig {
  int MaxDrawDepth = 0;
  TColor TopColor = clDefault;
  TColor NestColor = clDefault;
};

// One open block. Nodes are interned per highlighter: the same type on the
// same parent is the same node, so stacks compare by their top pointer.
struct TSynFoldBlock {
  int BlockType = 0;
  bool Folding = false;
  const TSynFoldBlock* Parent = nullptr;
  int Depth = 0;         // blocks on the stack, this one included
  int FoldingDepth = 0;  // folding blocks on the stack, this one included
};

// The state a line ends in.
class TSynCustomHighlighterRange {
 public:
  virtual ~TSynCustomHighlighterRange() = default;

  const TSynFoldBlock* Top = nullptr;  // nullptr: only the root block is open
  // The lowest folding depth reached on the line, for the editor's fold gutter.
  int MinimumCodeFoldBlockLevel = 0;

  int CodeFoldStackSize() const { return Top ? Top->FoldingDepth : 0; }
  int BlockDepth() const { return Top ? Top->Depth : 0; }

  // Subclasses with fields of their own extend all four.
  virtual bool Equals(const TSynCustomHighlighterRange& Other) const;
  virtual std::size_t Hash() const;
  virtual void Assign(const TSynCustomHighlighterRange& Source);
  virtual void Clear();
};

// One fold event of a line, as the editor's fold gutter and markup read it.
enum TSynFoldAction {
  sfaOpen,     // a block opens here
  sfaClose,    // a block closes here
  sfaFold,     // the block folds
  sfaHide,     // the block can be hidden whole (comments)
  sfaMarkup,   // word-pair markup pairs its opener and closer
  sfaOutline,  // the outline shows it
  sfaDefaultCollapsed,
  sfaCloseForNextLine,  // a close at the start of a line counts for the line above
  sfaLastLineClose,     // closed by the end of the text
};
using TSynFoldActions = TSetOf<TSynFoldAction>;

struct TSynFoldNodeInfo {
  int LineIndex = 0;
  int LogXStart = 0;  // byte offsets in the line
  int LogXEnd = 0;
  int FoldLvlStart = 0;
  int FoldLvlEnd = 0;
  int NestLvlStart = 0;
  int NestLvlEnd = 0;
  int FoldType = 0;
  int FoldGroup = 0;
  TSynFoldActions FoldAction;
};

// What a highlighter may read of the text beyond the current line (look-aheads).
class TSynHighlighterLines {
 public:
  virtual ~TSynHighlighterLines() = default;
  virtual int Count() const = 0;
  virtual const std::string& Line(int Index) const = 0;
};

class TSynCustomFoldHighlighter : public TSynCustomHighlighter {
  VELKO_CLASS_DECLARE(TSynCustomFoldHighlighter)
 public:
  explicit TSynCustomFoldHighlighter(TComponent* AOwner);
  ~TSynCustomFoldHighlighter() override;

  void SetLine(const std::string& NewValue, int LineNumber) override;
  // Hands out the interned copy of the current state.
  TSynRange GetRange() const override;
  void SetRange(TSynRange Value) override;
  void ResetRange() override;

  // Fold configurations: the user sees the first FoldConfigCount, the
  // highlighter keeps FoldConfigInternalCount.
  int FoldConfigCount() const { return foldConfigCount_; }
  int FoldConfigInternalCount() const { return static_cast<int>(foldConfigs_.size()); }
  TSynCustomFoldConfig& FoldConfig(int Index) { return foldConfigs_.at(static_cast<std::size_t>(Index)); }
  const TSynCustomFoldConfig& FoldConfig(int Index) const { return foldConfigs_.at(static_cast<std::size_t>(Index)); }
  int DividerDrawConfigCount() const { return static_cast<int>(dividerConfigs_.size()); }
  TSynDividerDrawConfig& DividerDrawConfig(int Index) { return dividerConfigs_.at(static_cast<std::size_t>(Index)); }

  // The text the highlighter may look ahead in; the document driver sets it.
  void SetCurrentLines(const TSynHighlighterLines* Lines) { lines_ = Lines; }
  const TSynHighlighterLines* CurrentLines() const { return lines_; }
  int LineIndex() const { return lineNumber_; }

  // While the driver only computes the ranges lines end in (nothing is painted
  // and no fold node collected), highlighters may skip look-aheads that
  // change nothing but a token's colour.
  void SetScanningRangesOnly(bool Value) { scanningRangesOnly_ = Value; }
  bool IsScanningRangesOnly() const { return scanningRangesOnly_; }

  // Fold nodes are recorded only while the driver asks for them.
  void SetCollectingNodeInfo(bool Value) { collectingNodeInfo_ = Value; }
  bool IsCollectingNodeInfo() const { return collectingNodeInfo_; }
  const std::vector<TSynFoldNodeInfo>& CollectedNodes() const { return nodes_; }

  // The colour of the divider drawn below a line, from the line's fold events
  // and the range it starts in; clNone draws none (the default: highlighters
  // without dividers).
  virtual TColor DividerColor(const std::vector<TSynFoldNodeInfo>& LineNodes, TSynRange StartRange) const {
    (void)LineNodes, (void)StartRange;
    return clNone;
  }

  // Called by the driver after the last line of the text, while collecting:
  // closes every open block there.
  virtual void CloseAllAtTextEnd();

  // Fold groups the highlighter reports (group 1 is code).
  virtual int FoldGroupCount() const { return 1; }
  virtual int FoldGroupOf(int BlockType) const;
  // The level a range's line ends at, and the lowest it reached, per group.
  virtual int FoldEndLevel(TSynRange Range, int Group) const;
  virtual int FoldMinLevel(TSynRange Range, int Group) const;

  int TopCodeFoldBlockType() const;

 protected:
  // Makes the range object of this highlighter's class.
  virtual std::unique_ptr<TSynCustomHighlighterRange> CreateRangeObject() const;
  TSynCustomHighlighterRange& CurrentRange() { return *currentRange_; }
  const TSynCustomHighlighterRange& CurrentRange() const { return *currentRange_; }

  // Pushes a block; an unfolding block is tracked but keeps the fold level.
  void StartCodeFoldBlock(int BlockType, bool Folding, TSynFoldActions Actions = {});
  // Pops the innermost block; the root block is never popped.
  void EndCodeFoldBlock(TSynFoldActions Actions = {});
  // Replaces the innermost block's type without changing the fold level.
  void ReplaceTopCodeFoldBlock(int BlockType);
  // Records a fold event outside the block stack (directive and region folds).
  void AddFoldNode(int BlockType, int Group, TSynFoldActions Actions, int FoldLvlStart, int FoldLvlEnd);
  // Marks the last recorded node; used for collapsed-by-default and last-line fixes.
  TSynFoldNodeInfo* LastNode() { return nodes_.empty() ? nullptr : &nodes_.back(); }

  std::vector<TSynCustomFoldConfig> foldConfigs_;
  int foldConfigCount_ = 0;
  std::vector<TSynDividerDrawConfig> dividerConfigs_;

 private:
  struct TBlockKey {
    const TSynFoldBlock* parent;
    int type;
    bool folding;
    bool operator==(const TBlockKey&) const = default;
  };
  struct TBlockKeyHash {
    std::size_t operator()(const TBlockKey& k) const;
  };
  struct TRangeHash {
    std::size_t operator()(const TSynCustomHighlighterRange* r) const { return r->Hash(); }
  };
  struct TRangeEqual {
    bool operator()(const TSynCustomHighlighterRange* a, const TSynCustomHighlighterRange* b) const {
      return a->Equals(*b);
    }
  };

  const TSynFoldBlock* internBlock(const TSynFoldBlock* Parent, int BlockType, bool Folding);
  void recordNode(int BlockType, TSynFoldActions Actions, int LevelBefore, int LevelAfter, int NestBefore,
                  int NestAfter);

  std::unique_ptr<TSynCustomHighlighterRange> currentRange_;
  mutable std::unordered_map<TBlockKey, std::unique_ptr<TSynFoldBlock>, TBlockKeyHash> blocks_;
  mutable std::unordered_set<TSynCustomHighlighterRange*, TRangeHash, TRangeEqual> rangeIndex_;
  mutable std::vector<std::unique_ptr<TSynCustomHighlighterRange>> rangePool_;
  const TSynHighlighterLines* lines_ = nullptr;
  bool collectingNodeInfo_ = false;
  bool scanningRangesOnly_ = false;
  std::vector<TSynFoldNodeInfo> nodes_;
};
