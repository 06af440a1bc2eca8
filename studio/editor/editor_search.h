// Find and replace in one editor, line by line from the caret: the first
// occurrence a line holds is the one found, and matching ignores case in ASCII
// only (Cyrillic letters must match exactly).
#pragma once

#include <string>

class TCustomSynEdit;

struct TEditorSearch {
  std::string Text;
  bool MatchCase = false;
  bool WholeWord = false;
  bool Down = true;
};

// Selects the next occurrence from the caret (caret at its end searching
// down, at its start searching up); false leaves everything as it was.
bool FindInEditor(TCustomSynEdit& Editor, const TEditorSearch& Search);

// Replaces every occurrence from the caret on in the search's direction: a
// search first when nothing is selected, then the selection is replaced and
// the next occurrence searched, never inside text already replaced, so it
// always ends. Answers the number of replacements.
int ReplaceAllInEditor(TCustomSynEdit& Editor, const TEditorSearch& Search, const std::string& Replacement);
