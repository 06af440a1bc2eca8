// Fetching application documents and module files from http, https and ftp
// URLs (libcurl, TLS certificates verified). A URL's user name and password are
// used for the login only: every message names the URL without them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EFetchError, Exception)

// Prefixes compared exactly, as the hosts compare them.
bool IsHttpURL(std::string_view Name);  // "http://" or "https://"
bool IsFtpURL(std::string_view Name);   // "ftp://"

// The URL with "user:password@" taken out of its host part.
std::string URLWithoutCredentials(std::string_view URL);

// The bytes an http, https or ftp URL names. Only a 2xx answer counts for http;
// any other answer, a refused login and a failed transfer raise EFetchError.
std::string FetchURL(const std::string& URL);

// Whether the ftp server accepts the login and has the folder the URL names.
bool FtpFolderExists(const std::string& FolderURL);
// The names of the entries of an ftp folder, in the server's order; raises
// EFetchError when the folder cannot be listed.
std::vector<std::string> FtpListFolder(const std::string& FolderURL);
// The URL of an entry of an ftp folder (the name escaped for the URL).
std::string FtpEntryURL(const std::string& FolderURL, const std::string& Name);
