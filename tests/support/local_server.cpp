/*
 * Runs one of two embedded scripts in a forked Python child and learns its port through a pipe.
 * The constructor blocks until the child has printed the port or closed the pipe. The destructor
 * ends and reaps that child.
 */
#include "tests/support/local_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Each script binds port 0, prints the port it got and serves until killed.
const char* const kHttpScript = R"(
import functools, http.server, sys
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
handler.log_message = lambda *a: None
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

const char* const kFtpScript = R"(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
logging.disable(logging.CRITICAL)
authorizer = DummyAuthorizer()
authorizer.add_user(sys.argv[2], sys.argv[3], sys.argv[1], perm='elradfmw')
authorizer.add_anonymous(sys.argv[1])
FTPHandler.authorizer = authorizer
FTPHandler.auth_failed_timeout = 0
server = FTPServer(('127.0.0.1', 0), FTPHandler)
print(server.address[1], flush=True)
server.serve_forever()
)";

}  // namespace

TLocalServer TLocalServer::Http(const std::string& Folder) { return TLocalServer(kHttpScript, Folder, "", ""); }

TLocalServer TLocalServer::Ftp(const std::string& Folder, const std::string& User, const std::string& Password) {
  return TLocalServer(kFtpScript, Folder, User, Password);
}

// The scripts print their port only after the socket is listening, so a caller that sees a port
// above 0 can connect at once.
TLocalServer::TLocalServer(const char* script, const std::string& folder, const std::string& user,
                           const std::string& password) {
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // The system Python, where the Debian packages put their modules.
    execl("/usr/bin/python3", "python3", "-c", script, folder.c_str(), user.c_str(), password.c_str(), nullptr);
    _exit(127);
  }
  // While the parent held this write end, a child that died without printing would never cause end
  // of file, and the read below would hang.
  close(out[1]);
  if (pid_ < 0) {
    close(out[0]);
    return;
  }
  FILE* in = fdopen(out[0], "r");
  // A child that exits early, with 127 when python3 cannot be executed, leaves nothing to parse,
  // so the port is 0; pid_ stays set and the destructor still reaps it.
  if (!in || std::fscanf(in, "%d", &port_) != 1) port_ = 0;
  if (in) std::fclose(in);
}

TLocalServer::TLocalServer(TLocalServer&& other) noexcept : pid_(other.pid_), port_(other.port_) {
  // Without this the moved-from object's destructor would stop the server now owned by the new
  // one.
  other.pid_ = -1;
  other.port_ = 0;
}

TLocalServer::~TLocalServer() {
  // Covers a failed pipe or fork and a moved-from object; kill with -1 would signal every process
  // it may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}
