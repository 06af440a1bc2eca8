// The socket library's URL split: protocol, user, password, host, port, path and
// parameters, with that library's defaults for the parts a URL leaves out
// (protocol "http", port 80 / 443 for https / 21 for ftp, host "localhost",
// path "/").
#pragma once

#include <string>
#include <string_view>

struct TURLParts {
  std::string Prot, User, Pass, Host, Port, Path, Para;
};

// Returns the request part of the URL (path with "?" and parameters) and fills parts.
std::string ParseURL(std::string_view url, TURLParts& parts);
