// File-name routines of the platform's SysUtils on Linux: "/" is the path
// delimiter, and "\" is taken as one too, so names written on Windows still split.
#pragma once

#include <string>
#include <string_view>

constexpr char PathDelim = '/';
constexpr char PathSep = ':';

bool IsPathDelimiter(char c);

std::string ExtractFilePath(std::string_view name);  // folder with its trailing delimiter
std::string ExtractFileDir(std::string_view name);   // folder without it ("/" stays "/")
std::string ExtractFileName(std::string_view name);
// ".gz" of "a.tar.gz"; empty for "name" and for a dot file such as ".profile".
std::string ExtractFileExt(std::string_view name);
// "//server/share" of a UNC name; empty otherwise (no drive letters here).
std::string ExtractFileDrive(std::string_view name);
std::string ChangeFileExt(std::string_view name, std::string_view extension);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);

// The absolute form of name against the current folder: "~" is the home folder,
// "\" becomes "/", "." and ".." and doubled delimiters are resolved.
std::string ExpandFileName(std::string_view name);

// name itself when implicitCurrDir is set and it exists; else the first
// "folder/name" that exists for the folders of dirList (separated by ";"); empty
// when none does.
std::string FileSearch(std::string_view name, std::string_view dirList, bool implicitCurrDir = true);
