// The desktop theme's icons of folders and kinds of files, as the shell views
// show them: two image lists (16 and 32 pixels) that every shell view shares,
// an icon at the same index in both. No form owns them, so they are never
// stored with one.
#pragma once

#include <string>

class TCustomImageList;

TCustomImageList* ShellIconList(bool Large);
// The index of the icon of a folder or of a file's kind (by its extension),
// added to both lists the first time that kind is seen; -1 without a desktop.
int ShellIconIndex(const std::string& Path, bool Folder);
