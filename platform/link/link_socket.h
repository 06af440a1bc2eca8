// The socket calls the link's server and client share. Every socket is
// non-blocking (waits go through poll with a limit) and every send passes
// MSG_NOSIGNAL, so a peer that has gone is an error result, never SIGPIPE.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

// A connected socket to the server listening at Path, or -1 with errno set
// (ENOENT or ECONNREFUSED when nobody listens there).
int LinkConnect(const std::string& Path);

// send and recv without signals, retried when a signal interrupts them.
ssize_t LinkSend(int Fd, const char* Data, std::size_t Size);
ssize_t LinkRecv(int Fd, char* Data, std::size_t Size);
