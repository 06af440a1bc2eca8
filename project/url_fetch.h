// Fetching application documents and module files from http, https and ftp
// URLs (libcurl, TLS certificates verified). A URL's user name and password are
// used for the login only: every message names the URL without them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(EFetchError, Exception)

// How long and how much one fetch may take: a server that does not answer, that
// stalls, or that sends more than a document can be ends the fetch with an
// EFetchError saying which limit was passed.
inline constexpr long FetchConnectSeconds = 30;
// Stalled: less than one byte a second for this long.
inline constexpr long FetchStallSeconds = 60;
inline constexpr long FetchTotalSeconds = 600;
inline constexpr std::size_t FetchMaxBytes = std::size_t(64) << 20;

struct TFetchLimits {
  long ConnectSeconds = FetchConnectSeconds;
  long StallSeconds = FetchStallSeconds;
  long TotalSeconds = FetchTotalSeconds;
  std::size_t MaxBytes = FetchMaxBytes;
};

// Prefixes compared exactly, as the hosts compare them.
bool IsHttpURL(std::string_view Name);  // "http://" or "https://"
bool IsFtpURL(std::string_view Name);   // "ftp://"

// The URL with "user:password@" taken out of its host part.
std::string URLWithoutCredentials(std::string_view URL);

// The bytes an http, https or ftp URL names. Only a 2xx answer counts for http;
// any other answer, a refused login, a failed transfer and a passed limit raise
// EFetchError.
std::string FetchURL(const std::string& URL, const TFetchLimits& Limits = {});

// Whether the ftp server accepts the login and has the folder the URL names.
bool FtpFolderExists(const std::string& FolderURL);
// The names of the entries of an ftp folder, in the server's order; raises
// EFetchError when the folder cannot be listed.
std::vector<std::string> FtpListFolder(const std::string& FolderURL);
// The URL of an entry of an ftp folder (the name escaped for the URL).
std::string FtpEntryURL(const std::string& FolderURL, const std::string& Name);
