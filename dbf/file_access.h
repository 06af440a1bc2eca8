// Operating-system access for the engine's files: opening with the sharing the
// engine's open modes ask for, and byte-range locks that other processes see.
//
// Locks are open-file-description locks, so they belong to one open of a file:
// closing another descriptor of the same file (in this process or any other)
// never drops them, and two opens in one process exclude each other as two
// processes would. Linux has no share modes; they are emulated with the same
// kind of lock on two bytes far beyond any offset the engine's own locks use.
#pragma once

#include <cstdint>
#include <string>

enum class TOsShare { DenyNone, DenyWrite };

enum class TOsLockResult { Locked, Conflict, Failed };

// Opens (or with Create, creates or truncates) the file for reading or for
// reading and writing with the given sharing. Raises EFOpenError or
// EFCreateError with the system's reason when the file cannot be opened or the
// sharing conflicts with another open.
int OsOpenShared(const std::string& FileName, bool Write, TOsShare Share, bool Create);
void OsClose(int Handle);

// One attempt at an exclusive lock of Length bytes at Offset (a shared lock on a
// handle opened for reading only, which still excludes every exclusive one).
TOsLockResult OsLockRange(int Handle, std::uint64_t Offset, std::uint64_t Length);
bool OsUnlockRange(int Handle, std::uint64_t Offset, std::uint64_t Length);
