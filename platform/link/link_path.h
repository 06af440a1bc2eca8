// Where the servers of the local message link listen: one Unix-domain socket
// per server identifier in a folder private to the user,
// $XDG_RUNTIME_DIR/velko-link, else /tmp/velko-link-UID.
#pragma once

#include <string>

// The folder of the sockets. With Create it is made (mode 0700) when missing.
// An existing folder that is not a real folder of ours, or that the group or
// others may enter, is refused with EIPCError: in a shared /tmp another user
// could have planted it to catch or fake our messages.
std::string LinkFolder(bool Create);

// The socket file of a server identifier inside LinkFolder(Create). The
// identifier is used as the file name; bytes that could leave the folder or
// hide the file ("/", a leading ".", control bytes, and "%" itself) are
// written as %XX, so a GUID text stays as it is. EIPCError for an empty
// identifier or one too long for a socket address.
std::string LinkSocketPath(const std::string& ServerID, bool Create);
