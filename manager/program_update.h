// Copying updated program files into the program folder from an http(s) or
// ftp URL or from a folder, as the update page lists them.
#pragma once

#include <functional>
#include <string>
#include <vector>

// What the update says to the user, one message at a time.
using TUpdateMessage = std::function<void(const std::string& Text)>;

inline constexpr char UpdateSuccessText[] = "Обновление успешно завершено";

// Lines: the source first, then one file name relative to ProgramFolder per
// line (empty lines are skipped). Each file arrives in a temporary file that
// then replaces the old one, so a program running from it is not disturbed.
// Each file that cannot be fetched or written, and each name that would leave
// the program folder, is reported by name; the success message comes only
// when every file was written. A copy from a folder that fails stops there.
// Answers whether every file was written; false and silent when the first line
// names no source Kestal knows.
bool UpdateProgramFiles(const std::vector<std::string>& Lines, const std::string& ProgramFolder,
                        const TUpdateMessage& Say);

// Whether Name is a relative file name that stays inside Folder: not absolute,
// no ".." part, and no symbolic link on the way that leads out.
bool StaysInFolder(const std::string& Folder, const std::string& Name);
