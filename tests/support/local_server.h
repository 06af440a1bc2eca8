// A throw-away server on a loopback port for the fetch tests: a small Python
// program that serves one folder over http or ftp and is stopped with the test.
#pragma once

#include <string>
#include <sys/types.h>

class TLocalServer {
 public:
  // Starts serving Folder; Running() is false when the server could not start
  // (no Python, or no ftp server module).
  static TLocalServer Http(const std::string& Folder);
  // Logins: User with Password (full rights), and anonymous read access.
  static TLocalServer Ftp(const std::string& Folder, const std::string& User, const std::string& Password);
  TLocalServer(TLocalServer&& other) noexcept;
  TLocalServer& operator=(TLocalServer&&) = delete;
  ~TLocalServer();

  bool Running() const { return port_ > 0; }
  int Port() const { return port_; }

 private:
  TLocalServer(const char* script, const std::string& folder, const std::string& user, const std::string& password);
  pid_t pid_ = -1;
  int port_ = 0;
};
