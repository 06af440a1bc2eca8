// File names of the engine's files. Tables made on Windows name their folders
// with "\" and their companion files (memo and index files) in any case, so a
// "\" is taken as a folder separator and companions are found whatever the case
// of their names.
#pragma once

#include <string>
#include <string_view>

// The path with every "\" turned into "/".
std::string DbfNormalizePath(std::string_view Path);

// A path that does not depend on the working folder.
bool IsFullFilePath(std::string_view Name);
// Path when full, else Path completed against Base (or the working folder when
// Base is empty); a non-empty result ends with "/".
std::string GetCompletePath(std::string_view Base, std::string_view Path);
// The completed folder of FileName followed by its name.
std::string GetCompleteFileName(std::string_view Base, std::string_view FileName);

// Name without extension, "_", Counter + 1 and the extension: Counter counts up
// until that name does not exist.
std::string GetFreeFileName(std::string_view Name, int& Counter);

// The file beside FileName with extension Ext (".dbt", ".mdx" ...): an existing
// file of that name in any case, the one in the case of FileName's own extension
// first; when none exists, the name in that case.
std::string FindCompanionFile(std::string_view FileName, std::string_view Ext);

bool DbfFileExists(const std::string& FileName);
// What stands at the name when it is there but is no regular file ("a
// directory", "a named pipe" ...); null when nothing is there or a file is.
const char* DbfNonFileKind(const std::string& FileName);
