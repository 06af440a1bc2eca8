/*
 * Derives from an entry's stored path the text to show and the local folder to open.
 */
#include "manager/entry_paths.h"

#include "builtins/desktop_launch.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/utf8.h"

std::string DisplayPathOf(const std::string& StoredPath) {
  std::string lower = UTF8LowerCase(StoredPath);
  if (!lower.starts_with("ftp") && !lower.starts_with("http")) return StoredPath;
  std::size_t schemeEnd = StoredPath.find("://");
  if (schemeEnd == std::string::npos) return StoredPath;
  std::size_t hostStart = schemeEnd + 3;
  std::size_t pathStart = StoredPath.find_first_of("/?#", hostStart);
  if (pathStart == std::string::npos) pathStart = StoredPath.size();
  std::string authority = StoredPath.substr(hostStart, pathStart - hostStart);
  // The last '@' ends the login, so a password containing one is removed whole:
  // "user:p@ss@host:21" leaves "host:21", and the port goes next.
  if (std::size_t at = authority.rfind('@'); at != std::string::npos) authority.erase(0, at + 1);
  // The port follows the last ':' outside an IPv6 address's brackets.
  std::size_t colon = authority.rfind(':');
  // A ']' after the colon means that the colon belongs to the IPv6 address: "[::1]" stays whole,
  // while "[::1]:80" loses ":80".
  if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) authority.erase(colon);
  std::size_t pathEnd = StoredPath.find_first_of("?#", pathStart);
  if (pathEnd == std::string::npos) pathEnd = StoredPath.size();
  return StoredPath.substr(0, schemeEnd) + "://" + authority + StoredPath.substr(pathStart, pathEnd - pathStart);
}

std::string LocalFolderOf(const std::string& StoredPath) {
  if (IsAddress(StoredPath)) return {};
  return ExtractFilePath(StoredPath);
}
