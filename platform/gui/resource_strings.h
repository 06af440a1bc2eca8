// The class library's texts that a translation catalogue can replace (the
// captions of message dialogs and of the bit buttons' kinds). Each has the
// identifier catalogues give it ("lclstrconsts.rsmbyes") and its original
// text; a catalogue in the PO format replaces them at start-up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text of the resource string Name (identifier without regard to case):
// its translation when one was taken, else the original; Name itself when no
// such string exists.
std::string ResourceString(std::string_view Name);

// One entry of a PO catalogue: the identifiers it is for (its msgctxt, else
// the names of its "#:" reference lines), the original and its translation.
struct TPoEntry {
  std::vector<std::string> Identifiers;
  std::string Original;
  std::string Translation;
  bool Fuzzy = false;
};
std::vector<TPoEntry> ReadPoCatalogue(std::string_view Text);

// Whether Translation holds the same Format placeholders as Original (in any
// order): a translation that loses or adds one would break the texts made from it.
bool SamePlaceholders(std::string_view Original, std::string_view Translation);

// Translates the resource strings from the catalogue file FileName, when it
// exists. Entries that are fuzzy, empty, or whose placeholders differ from
// the original are left out. Answers the number of strings translated.
int TranslateResourceStrings(const std::string& FileName);
// Every resource string back to its original.
void ResetResourceStrings();
