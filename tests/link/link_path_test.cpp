/*
 * Checks where the link keeps its sockets, which modes they get, and when a folder, an identifier
 * or an existing socket is refused. Each test works in the fixture's private runtime folder, where
 * it plants folders or sockets and then starts real servers and clients against them. The helpers
 * read modes and leave a dead socket behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/link/ipc_error.h"
#include "platform/link/link_path.h"
#include "platform/link/simple_ipc_server.h"
#include "tests/link/link_fixture.h"

namespace {

mode_t ModeOf(const std::string& path) {
  // lstat looks at the path itself, so a symbolic link would not pass with its target's mode. The
  // mask 07777 keeps the set-id and sticky bits too, so an extra one fails the comparison.
  struct stat st;
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// A socket file nobody listens on, as a server that crashed leaves it.
void LeaveStaleSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  // bind creates the file, and closing the descriptor does not remove it; later connections to it
  // are refused. The folder must exist already.
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  ::close(fd);
}

}  // namespace

TEST_F(LinkTest, FolderAndSocketArePrivate) {
  const mode_t oldMask = ::umask(0);  // the modes must not depend on the umask
  TSimpleIPCServer server;
  server.ServerID = NewID();
  server.StartServer();
  ::umask(oldMask);
  const std::string socketPath = Folder() + "/" + server.ServerID;
  EXPECT_EQ(ModeOf(Folder()), 0700u);
  EXPECT_EQ(ModeOf(socketPath), 0600u);
  server.StopServer();
  EXPECT_NE(::access(socketPath.c_str(), F_OK), 0) << "the socket is removed when the server stops";
}

TEST_F(LinkTest, WithoutRuntimeFolderTheUsersTmpFolderIsUsed) {
  // The effective user id keeps users apart in the common /tmp: user 1000 gets
  // /tmp/velko-link-1000.
  const std::string expected = "/tmp/velko-link-" + std::to_string(::geteuid());
  ::unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(LinkFolder(false), expected);
  ::setenv("XDG_RUNTIME_DIR", "relative/folder", 1);
  // A relative value is treated like a missing one, since it would name a different folder for
  // each working directory.
  EXPECT_EQ(LinkFolder(false), expected);
}

TEST_F(LinkTest, UnsafeFolderIsRefused) {
  struct Case {
    const char* name;
    bool needsRoot;  // planting another user's folder takes root
    std::function<void(const std::string&)> plant;
  };
  // mkdir's mode is cut by the umask, so chmod sets it again: under umask 022 a 0777 folder would
  // come out as 0755.
  const Case cases[] = {
      {"group may enter", false,
       [](const std::string& f) {
         ::mkdir(f.c_str(), 0750);
         ::chmod(f.c_str(), 0750);
       }},
      {"world may write", false,
       [](const std::string& f) {
         ::mkdir(f.c_str(), 0777);
         ::chmod(f.c_str(), 0777);
       }},
      {"symbolic link", false,
       [this](const std::string& f) {
         // The target is a folder of our own with mode 0700, so the link is the only ground for
         // refusal.
         const std::string target = Folder() + "-target";
         ::mkdir(target.c_str(), 0700);
         ASSERT_EQ(::symlink(target.c_str(), f.c_str()), 0);
       }},
      {"plain file", false, [](const std::string& f) { ::close(::creat(f.c_str(), 0600)); }},
      {"another user's folder", true,
       [](const std::string& f) {
         ::mkdir(f.c_str(), 0700);
         ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && ::geteuid() != 0) continue;
    // Clears what the previous case planted, or mkdir and symlink would fail on the existing name.
    // For a symbolic link this removes the link, not its target.
    std::filesystem::remove_all(Folder());
    c.plant(Folder());
    TSimpleIPCServer server;
    server.ServerID = NewID();
    EXPECT_THROW(server.StartServer(), EIPCError);
    TSimpleIPCClient client;
    client.ServerID = server.ServerID;
    EXPECT_THROW(client.Connect(), EIPCError);
  }
}

TEST_F(LinkTest, IdentifierStaysInsideTheFolder) {
  struct Case {
    std::string id, name;
  };
  // A slash becomes %2F and a leading dot %2E, so no identifier can climb out of the folder. The
  // percent sign is escaped as well, to %25, or "a/b" and "a%2Fb" would share one socket.
  const Case cases[] = {
      {"{0F1E2D3C-4B5A-4678-9ABC-DEF012345678}", "{0F1E2D3C-4B5A-4678-9ABC-DEF012345678}"},
      {"../escape", "%2E.%2Fescape"},
      {"..", "%2E."},
      {"a/b%c", "a%2Fb%25c"},
      {"Моя программа", "Моя программа"},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkSocketPath(c.id, false), Folder() + "/" + c.name) << c.id;
  // An empty identifier would name the folder itself.
  EXPECT_THROW(LinkSocketPath("", false), EIPCError);
  // A Unix socket address holds a path of little more than 100 bytes, so 200 characters cannot
  // fit.
  EXPECT_THROW(LinkSocketPath(std::string(200, 'x'), false), EIPCError);
}

TEST_F(LinkTest, StaleSocketIsReplacedButLiveServerIsNot) {
  const std::string id = NewID();
  // Makes the folder first, because LeaveStaleSocket binds inside it.
  LinkFolder(true);
  LeaveStaleSocket(Folder() + "/" + id);
  TSimpleIPCClient client;
  client.ServerID = id;
  // The file alone does not count as a running server; something must accept the connection.
  EXPECT_FALSE(client.ServerRunning());

  TSimpleIPCServer server;
  server.ServerID = id;
  ASSERT_NO_THROW(server.StartServer());
  EXPECT_TRUE(client.ServerRunning());
  EXPECT_EQ(ModeOf(Folder() + "/" + id), 0600u);

  TSimpleIPCServer second;
  second.ServerID = id;
  // The same identifier is refused here because its server is alive, while the dead socket above
  // was replaced.
  EXPECT_THROW(second.StartServer(), EIPCError);
  EXPECT_FALSE(second.Active());
  EXPECT_TRUE(client.ServerRunning()) << "the running server keeps its socket";
}
