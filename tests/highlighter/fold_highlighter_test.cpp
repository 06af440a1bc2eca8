/*
 * Runs texts through TSynHighlightedLines, which drives a highlighter line by line and keeps the
 * state at the end of each line as a range. Equal states share one range object, so the tests
 * compare ranges by address, and a rescan after an edit can stop once a line ends in the range it
 * had before. Replace returns the number of lines scanned, which is how the tests see where it
 * stopped. A small block highlighter supplies comments over lines and folds, and the SQL
 * highlighter goes through the same driver. The last test merges highlighter attributes without
 * any text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/editor/highlighted_lines.h"
#include "studio/editor/sql_highlighter.h"

namespace {

// A small folding highlighter: words, "{ ... }" comments over lines, and
// "begin"/"end" blocks that fold.
class TBlockHighlighter : public TSynCustomFoldHighlighter {
 public:
  enum { kWord, kSpace, kComment, kNull };
  enum { kBlock = 1 };

  TBlockHighlighter() : TSynCustomFoldHighlighter(nullptr) {
    word_ = AddAttribute("Identifier", "Identifier");
    comment_ = AddAttribute("Comment", "Comment");
  }

  void SetLine(const std::string& NewValue, int LineNumber) override {
    // The base call must come first: Next reads line_ at run_, and nothing in this class sets them
    // for a new line. After SetLine the highlighter already stands on the first token.
    TSynCustomFoldHighlighter::SetLine(NewValue, LineNumber);
    Next();
  }
  void Next() override {
    tokenPos_ = run_;
    // The scan loops below have no length check and rely on the zero at the end of the line to
    // stop.
    const char c = line_[run_];
    if (c == '\0') {
      // run_ stays where it is, so further calls of Next keep reporting the end of the line.
      kind_ = kNull;
    } else if (inComment() || c == '{') {
      // A line that starts inside a comment comes here whatever its first character is. In "a { b"
      // the comment runs to the end and the flag stays set for the next line; in "a { b } c" the
      // brace is taken into the token and the flag is cleared.
      kind_ = kComment;
      while (line_[run_] != '\0' && line_[run_] != '}') ++run_;
      const bool closed = line_[run_] == '}';
      if (closed) ++run_;
      setInComment(!closed);
    } else if (c == ' ') {
      kind_ = kSpace;
      while (line_[run_] == ' ') ++run_;
    } else {
      kind_ = kWord;
      while (line_[run_] != '\0' && line_[run_] != ' ' && line_[run_] != '{') ++run_;
      // run_ must already stand behind the word when GetToken is asked for it. The comparison
      // below is exact, so "Begin" opens no block.
      const std::string word = GetToken();
      if (word == "begin") StartCodeFoldBlock(kBlock, true);
      if (word == "end") EndCodeFoldBlock();
    }
  }
  bool GetEol() const override { return kind_ == kNull; }
  int GetTokenKind() const override { return kind_; }
  // Spaces share the attribute of words, and the end of the line has none.
  TSynHighlighterAttributes* GetTokenAttribute() const override {
    return kind_ == kComment ? comment_ : kind_ == kNull ? nullptr : word_;
  }
  std::string GetLanguageName() const override { return "Blocks"; }

 protected:
  // Adds the open comment to the state carried from line to line. Each method must take in both
  // the base part and the flag: if Equals left the flag out, a line ending inside a comment could
  // share the range of one ending outside, and a rescan would stop too early.
  struct TRange : TSynCustomHighlighterRange {
    bool InComment = false;
    bool Equals(const TSynCustomHighlighterRange& Other) const override {
      return TSynCustomHighlighterRange::Equals(Other) && InComment == static_cast<const TRange&>(Other).InComment;
    }
    // The flag takes the lowest bit, so a base hash of 5 gives 10 outside a comment and 11 inside.
    // Objects that are equal must also have equal hashes.
    std::size_t Hash() const override { return TSynCustomHighlighterRange::Hash() * 2 + (InComment ? 1 : 0); }
    void Assign(const TSynCustomHighlighterRange& Source) override {
      TSynCustomHighlighterRange::Assign(Source);
      InComment = static_cast<const TRange&>(Source).InComment;
    }
    void Clear() override {
      TSynCustomHighlighterRange::Clear();
      InComment = false;
    }
  };
  // The casts to TRange in this class hold only because the ranges are made here.
  std::unique_ptr<TSynCustomHighlighterRange> CreateRangeObject() const override { return std::make_unique<TRange>(); }

 private:
  bool inComment() const { return static_cast<const TRange&>(CurrentRange()).InComment; }
  void setInComment(bool Value) { static_cast<TRange&>(CurrentRange()).InComment = Value; }

  int kind_ = kNull;
  TSynHighlighterAttributes* word_;
  TSynHighlighterAttributes* comment_;
};

std::vector<int> kindsOf(TSynHighlightedLines& lines, int index) {
  std::vector<int> kinds;
  for (const TSynHighlightToken& token : lines.Tokens(index)) kinds.push_back(token.Kind);
  return kinds;
}

TEST(FoldHighlighter, EqualStatesShareOneRangeObject) {
  TBlockHighlighter highlighter;
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"begin", "a", "end", "begin", "b", "end"});
  EXPECT_EQ(lines.EndRange(0), lines.EndRange(3));
  EXPECT_EQ(lines.EndRange(1), lines.EndRange(4));
  EXPECT_EQ(lines.EndRange(2), lines.EndRange(5));
  EXPECT_NE(lines.EndRange(0), lines.EndRange(2));
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(0), 1), 1);
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(2), 1), 0);
  // A closer without an opener closes nothing.
  lines.SetText({"end", "end"});
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(1), 1), 0);
}

TEST(FoldHighlighter, EditsRescanOnlyWhileRangesChange) {
  TBlockHighlighter highlighter;
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"begin", "a b", "begin", "c", "end", "end", "x"});
  // Keeps the range objects of the first scan, to check later that undoing an edit leads back to
  // the same objects and not just to equal ones.
  std::vector<TSynRange> firstRun;
  for (int i = 0; i < lines.Count(); ++i) firstRun.push_back(lines.EndRange(i));

  // The new line ends in the same range as the old one, so the scan stops after it.
  EXPECT_EQ(lines.Replace(3, 1, {"changed"}), 1);  // inside a block: one line

  EXPECT_EQ(lines.Replace(1, 1, {"a { b"}), 6);  // an open comment recolours to the end
  for (int i = 2; i < lines.Count(); ++i) EXPECT_EQ(kindsOf(lines, i), std::vector<int>{TBlockHighlighter::kComment});

  EXPECT_EQ(lines.Replace(1, 1, {"a { b }"}), 6);  // closing it restores every line's first range object
  for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines.EndRange(i), firstRun[static_cast<std::size_t>(i)]) << i;

  EXPECT_EQ(lines.Replace(6, 1, {}), 0);  // removing the last line scans nothing
  EXPECT_THROW(lines.Replace(5, 3, {}), std::out_of_range);
}

TEST(FoldHighlighter, FoldNodesWithLevels) {
  TBlockHighlighter highlighter;
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"begin begin", "end", "begin"});
  const auto first = lines.FoldNodes(0);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_TRUE(first[1].FoldAction.Contains(sfaOpen));
  EXPECT_TRUE(first[1].FoldAction.Contains(sfaFold));
  // The second "begin" starts at column 6, counted from 0, and takes the level from 1 to 2.
  EXPECT_EQ(first[1].FoldLvlStart, 1);
  EXPECT_EQ(first[1].FoldLvlEnd, 2);
  EXPECT_EQ(first[1].LogXStart, 6);
  const auto second = lines.FoldNodes(1);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(second[0].FoldAction.Contains(sfaClose));
  EXPECT_EQ(highlighter.FoldMinLevel(lines.EndRange(1), 1), 1);
  // The end of the text closes what is still open.
  const auto last = lines.FoldNodes(2);
  ASSERT_EQ(last.size(), 3u);
  EXPECT_TRUE(last[2].FoldAction.Contains(sfaLastLineClose));
  EXPECT_EQ(last[2].FoldLvlEnd, 0);
}

TEST(FoldHighlighter, DeepNestingSharesBlocks) {
  TBlockHighlighter highlighter;
  TSynHighlightedLines lines(highlighter);
  // If each line kept its own copy of the open blocks, this text would need about 200 million
  // entries, as 1 + 2 + ... + 20000. Linked blocks need one for each line.
  std::vector<std::string> text(20000, "begin");
  lines.SetText(text);
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(19999), 1), 20000);
  // Losing the first "begin" lowers the level of every later line by one.
  lines.Replace(0, 1, {"x"});
  EXPECT_EQ(highlighter.FoldEndLevel(lines.EndRange(19999), 1), 19999);
}

TEST(FoldHighlighter, SQLHighlighterThroughTheDriver) {
  TSynSQLSynEx highlighter(nullptr);
  TSynHighlightedLines lines(highlighter);
  lines.SetText({"select a", "from t", "where b = 1"});
  EXPECT_EQ(lines.Replace(0, 1, {"select /* a"}), 3);
  EXPECT_EQ(lines.Tokens(2).size(), 1u);
  EXPECT_EQ(lines.Tokens(2)[0].Kind, TSynSQLSynEx::tkComment);
  EXPECT_EQ(lines.Replace(0, 1, {"select a"}), 3);
  EXPECT_EQ(lines.Tokens(2)[0].Kind, TSynSQLSynEx::tkKey);
}

}  // namespace

namespace {

TEST(HighlighterAttributes, ModifiersMergeIntoACopy) {
  TSynHighlighterAttributes key("Reserved word", "Reserved word");
  key.SetDefaults({fsBold}, clBlue);
  TSynHighlighterAttributesModifier label("Case label", "Case label");
  label.Background = clYellow;
  label.Style = {fsItalic};
  // The mask names the styles that the modifier decides. Bold is in the mask but not in Style, so
  // it is switched off, while italic is switched on. The label sets no foreground, so blue stays.
  label.StyleMask = {fsBold, fsItalic};
  TSynSelectedColorMergeResult merged("Case label", "Case label");
  merged.SetFrom(key);
  merged.Merge(label);
  EXPECT_EQ(merged.Foreground, clBlue);
  EXPECT_EQ(merged.Background, clYellow);
  EXPECT_TRUE(merged.Style == TFontStyles({fsItalic}));
  // The merge wrote only to the copy, so the key attribute still equals its defaults.
  EXPECT_TRUE(key.IsDefault());
  key.Foreground = clRed;
  EXPECT_FALSE(key.IsDefault());
}

}  // namespace
