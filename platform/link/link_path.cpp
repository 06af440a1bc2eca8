/*
 * Builds the socket path from a per-user folder and an escaped server identifier. LinkSocketPath
 * gets the folder from LinkFolder, which makes or checks it on the way, and appends the escaped
 * name. Without Create a missing folder is no error here; a connect to the returned path then
 * fails.
 */
#include "platform/link/link_path.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/link/ipc_error.h"

namespace {

std::string folderPath() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative value falls back to /tmp, where the user id keeps the folders
  // apart.
  if (runtime && runtime[0] == '/') return std::string(runtime) + "/velko-link";
  return "/tmp/velko-link-" + std::to_string(geteuid());
}

// lstat, so a symbolic link planted in place of the folder is refused too.
void checkFolder(const std::string& path, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) throw EIPCError("The message link folder \"" + path + "\" is not a folder");
  if (st.st_uid != geteuid()) throw EIPCError("The message link folder \"" + path + "\" belongs to another user");
  if ((st.st_mode & 077) != 0) throw EIPCError("The message link folder \"" + path + "\" is open to other users");
}

std::string escapedName(const std::string& id) {
  std::string name;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(id[i]);
    // "a/b" becomes "a%2Fb"; escaping "%" as well keeps two identifiers from ending up with one
    // name.
    if (c < 0x20 || c == 0x7F || c == '/' || c == '%' || (i == 0 && c == '.')) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      name += hex;
    } else {
      name += char(c);
    }
  }
  return name;
}

}  // namespace

std::string LinkFolder(bool Create) {
  const std::string path = folderPath();
  if (Create && ::mkdir(path.c_str(), 0700) == 0) {
    // The umask may have taken bits away; the owner needs all three.
    if (::chmod(path.c_str(), 0700) != 0)
      throw EIPCError("Cannot set up the message link folder \"" + path + "\": " + std::strerror(errno));
    return path;
  }
  // A folder that exists already is no failure: it goes on to checkFolder, as it does without
  // Create.
  if (Create && errno != EEXIST)
    throw EIPCError("Cannot create the message link folder \"" + path + "\": " + std::strerror(errno));
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) checkFolder(path, st);
  return path;
}

std::string LinkSocketPath(const std::string& ServerID, bool Create) {
  if (ServerID.empty()) throw EIPCError("The message link server identifier is empty");
  const std::string path = LinkFolder(Create) + "/" + escapedName(ServerID);
  // The closing zero must fit too: with the 108 bytes Linux gives sun_path, 107 characters are the
  // limit.
  if (path.size() >= sizeof(sockaddr_un::sun_path))
    throw EIPCError("The message link server identifier \"" + ServerID + "\" is too long");
  return path;
}
