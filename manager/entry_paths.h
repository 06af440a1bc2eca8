// What Kestal shows and opens for an entry's stored path.
#pragma once

#include <string>

// The path as the status panel shows it: an ftp or http(s) URL reduced to
// protocol, host and path, so that its login, port and parameters stay out of
// sight; anything else as stored.
std::string DisplayPathOf(const std::string& StoredPath);

// The folder to open for an entry: the path's folder part; empty for an
// address of any scheme, which has no local folder.
std::string LocalFolderOf(const std::string& StoredPath);
