// Kestal's files: the settings folder with the entry list and the update list
// (they may hold ftp logins, so only their owner reads them), and whole-file
// writes that never leave a half-written file behind.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// $XDG_CONFIG_HOME/VelkoPascal/ with a trailing "/", made (owner only) when missing.
std::string KestalSettingsFolder();

// Replaces FileName by a file holding Bytes: a temporary file beside it is
// written with Mode and then renamed over it, so a reader (or a program being
// started from it) sees the old file or the new one, never a part. Raises
// EFCreateError naming FileName when it cannot be written; the old file stays.
void ReplaceFileBytes(const std::string& FileName, std::string_view Bytes, mode_t Mode);

// The permission bits of an existing file, else Default.
mode_t FileModeOr(const std::string& FileName, mode_t Default);

// Settings files are for their owner alone.
inline constexpr mode_t PrivateFileMode = 0600;
