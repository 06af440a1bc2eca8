#include "studio/editor/editor_search.h"

#include "platform/editor/syn_edit.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/utf8.h"

namespace {
// Searches from the caret; on the caret's line a downward search starts at the
// caret column, an upward one ends at it (included), or before it when
// Exclusive is set.
bool findFrom(TCustomSynEdit& editor, const TEditorSearch& search, bool exclusive) {
  if (search.Text.empty()) return false;
  const std::string needle = search.MatchCase ? search.Text : AsciiLowerCase(search.Text);
  const TTextPoint caret = editor.CaretXY();
  const int step = search.Down ? 1 : -1;
  for (int y = caret.Y; y >= 1 && y <= editor.LineCount(); y += step) {
    std::string line = editor.Line(y);
    if (!search.MatchCase) line = AsciiLowerCase(line);
    std::size_t from = 0, to = line.size();
    if (y == caret.Y) {
      if (search.Down) from = UTF8CharToByteIndex(line, std::size_t(caret.X));
      else to = UTF8CharToByteIndex(line, std::size_t(exclusive ? caret.X : caret.X + 1));
    }
    std::size_t at = line.substr(0, to).find(needle, from);
    if (at == std::string::npos) continue;
    const int startX = int(UTF8ByteToCharIndex(line, at));
    const int endX = startX + int(UTF8Length(search.Text));
    if (search.WholeWord) {
      std::string word = editor.GetWordAtRowCol({startX, y});
      bool same = search.MatchCase ? word == search.Text : AsciiLowerCase(word) == needle;
      if (!same) continue;
    }
    if (search.Down) editor.SetSelection({startX, y}, {endX, y});
    else editor.SetSelection({endX, y}, {startX, y});
    editor.EnsureCursorPosVisible();
    return true;
  }
  return false;
}
}  // namespace

bool FindInEditor(TCustomSynEdit& Editor, const TEditorSearch& Search) { return findFrom(Editor, Search, false); }

int ReplaceAllInEditor(TCustomSynEdit& Editor, const TEditorSearch& Search, const std::string& Replacement) {
  if (!Editor.HasSelection() && !FindInEditor(Editor, Search)) return 0;
  int count = 0;
  TTextUpdate update(Editor);
  while (Editor.HasSelection()) {
    const TTextPoint start = Editor.BlockBegin();
    Editor.SetSelText(Replacement);
    ++count;
    // Upward the next search ends before the replaced text; downward the caret
    // already stands behind it.
    if (!Search.Down) Editor.SetCaretXY(start);
    if (!findFrom(Editor, Search, !Search.Down)) break;
  }
  return count;
}
