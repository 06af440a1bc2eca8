// Echo throughput and latency: TTCPSockServer (one worker thread per
// connection, every request handed to the main thread) against a plain
// single-threaded epoll echo server, each driven by the same load: N
// concurrent clients (default 1,000), each sending R requests one after
// another and timing every round trip.
//   bench_net_echo [clients] [requests per client] [SleepInterval]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/socket_servers.h"

namespace {

using Clock = std::chrono::steady_clock;

// The figures of one load. Rate and median come from answered requests alone, so read them beside
// Failed; MedianMs stays 0 when nothing was answered.
struct TResult {
  double RequestsPerSecond = 0;
  double MedianMs = 0;
  long Failed = 0;
};

// Binds to port 0, which the zeroed address holds, so the kernel picks a free loopback port;
// getsockname then reads the number back into Port. The caller owns the returned descriptor.
int listenOn(int& Port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(fd, 4096);
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  Port = ntohs(a.sin_port);
  return fd;
}

// TTCPSockServer takes a port number, not an open socket, so this opens a listener just to learn a
// number and closes it again for the server to bind.
int freePort() {
  int port = 0;
  ::close(listenOn(port));
  return port;
}

// The load: every client keeps one request in flight; answers are matched by length.
TResult drive(int Port, int Clients, int Requests) {
  const std::string request = "0123456789abcdef\r\n";
  const int ep = epoll_create1(0);
  // Left counts the answers still due, Got the bytes received of the current one, and Sent is when
  // its request went out.
  struct TClient {
    int Fd = -1;
    int Left = 0;
    std::size_t Got = 0;
    Clock::time_point Sent;
  };
  std::vector<TClient> clients(static_cast<std::size_t>(Clients));
  std::vector<double> latencies;
  // Room for every round trip up front, 20,000 by default, so no reallocation falls inside the
  // timed loop.
  latencies.reserve(std::size_t(Clients) * std::size_t(Requests));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(std::uint16_t(Port));
  for (int i = 0; i < Clients; ++i) {
    TClient& c = clients[std::size_t(i)];
    c.Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(c.Fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // Connects block and run one after another before the clock starts, so their time is not
    // measured. A client that fails here keeps Fd at -1 and its requests end up in Failed.
    if (::connect(c.Fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(c.Fd);
      c.Fd = -1;
      continue;
    }
    c.Left = Requests;
    // The event carries the client's index, not its descriptor, so the loop below reaches the
    // client's state directly.
    epoll_event e{EPOLLIN, {.u32 = std::uint32_t(i)}};
    epoll_ctl(ep, EPOLL_CTL_ADD, c.Fd, &e);
  }
  const auto start = Clock::now();
  int active = 0;
  for (TClient& c : clients)
    if (c.Fd >= 0) {
      c.Sent = Clock::now();
      if (::send(c.Fd, request.data(), request.size(), MSG_NOSIGNAL) > 0) ++active;
    }
  std::vector<epoll_event> events(1024);
  char buffer[4096];
  while (active > 0) {
    const int n = epoll_wait(ep, events.data(), int(events.size()), 10000);
    if (n <= 0) break;  // the server stopped answering
    for (int k = 0; k < n; ++k) {
      TClient& c = clients[events[std::size_t(k)].data.u32];
      const ssize_t got = ::recv(c.Fd, buffer, sizeof buffer, 0);
      if (got <= 0) {
        --active;
        // Level-triggered epoll would report the ended stream on every wait, so it leaves the set
        // here; the descriptor itself is closed after the loop.
        epoll_ctl(ep, EPOLL_CTL_DEL, c.Fd, nullptr);
        continue;
      }
      c.Got += std::size_t(got);
      // An answer may arrive in pieces: of 18 bytes, 10 and then 8 give one latency, taken at the
      // second piece.
      if (c.Got < request.size()) continue;
      c.Got = 0;
      latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - c.Sent).count());
      if (--c.Left == 0) {
        --active;
        continue;
      }
      c.Sent = Clock::now();
      ::send(c.Fd, request.data(), request.size(), MSG_NOSIGNAL);
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (TClient& c : clients)
    if (c.Fd >= 0) ::close(c.Fd);
  ::close(ep);
  TResult r;
  // Requests never answered, connections refused or dropped among them.
  r.Failed = long(std::size_t(Clients) * std::size_t(Requests) - latencies.size());
  r.RequestsPerSecond = double(latencies.size()) / seconds;
  if (!latencies.empty()) {
    // Puts just the middle element in its sorted place, which is cheaper than a full sort. For an
    // even count it is the upper of the two middle values, such as index 2 of 4.
    std::nth_element(latencies.begin(), latencies.begin() + long(latencies.size() / 2), latencies.end());
    r.MedianMs = latencies[latencies.size() / 2];
  }
  return r;
}

// The reference: one thread, edge-free epoll, echoing whatever arrives.
struct TEpollEcho {
  // Set from another thread; the 50 ms timeout of epoll_wait lets Run notice it even when no
  // traffic comes.
  std::atomic<bool> Stop = false;
  int Port = 0;
  void Run(int Listener) {
    const int ep = epoll_create1(0);
    epoll_event e{EPOLLIN, {.fd = Listener}};
    epoll_ctl(ep, EPOLL_CTL_ADD, Listener, &e);
    std::vector<epoll_event> events(1024);
    char buffer[4096];
    while (!Stop) {
      const int n = epoll_wait(ep, events.data(), int(events.size()), 50);
      for (int k = 0; k < n; ++k) {
        const int fd = events[std::size_t(k)].data.fd;
        // The listener shares the set with the connections and is told apart by its descriptor.
        // One accept per event is enough, since level-triggered epoll reports the listener again
        // while connections are queued.
        if (fd == Listener) {
          const int c = ::accept4(Listener, nullptr, nullptr, SOCK_NONBLOCK);
          if (c < 0) continue;
          int one = 1;
          setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
          epoll_event ce{EPOLLIN, {.fd = c}};
          epoll_ctl(ep, EPOLL_CTL_ADD, c, &ce);
          continue;
        }
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
          ::close(fd);
          continue;
        }
        ::send(fd, buffer, std::size_t(got), MSG_NOSIGNAL);
      }
    }
    ::close(ep);
  }
};

struct TNativeEcho : TObject {
  void Echo(TObject* ASocket, TObject*) {
    auto* s = static_cast<TTCPBlockSocket*>(ASocket);
    s->SendString(s->RecvPacket(0));
  }
};

// The load runs on its own thread because this one must keep calling CheckSynchronize: drive
// blocks until answers come, and the answers need the hand-overs made here. The handler points at
// the local echo, so the server is deleted before echo goes out of scope.
TResult benchSockServer(int Clients, int Requests, int SleepInterval) {
  TNativeEcho echo;
  const int port = freePort();
  auto* server = TThread::Create<TTCPSockServer>(true);
  server->Address = "127.0.0.1";
  server->Port = std::to_string(port);
  server->SleepInterval = SleepInterval;
  server->OnReciveData = TOnReciveSockData::Of<&TNativeEcho::Echo>(&echo);
  server->Start();
  // Gives the server's thread time to start listening; drive does not retry a refused connection.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // result itself is not atomic: the load thread writes it before setting done, and it is read
  // after the join.
  std::atomic<bool> done = false;
  TResult result;
  std::thread load([&] {
    result = drive(port, Clients, Requests);
    done = true;
  });
  // The main thread runs the hand-overs, as the GUI loop of LumoRun does.
  while (!done) CheckSynchronize(5);
  load.join();
  delete server;  // the server stops once the load is done
  return result;
}

// No pause is needed here: the socket already listens before the thread starts, so early
// connections wait in its backlog. Stop, join, then close keeps the listener open as long as Run
// uses it.
TResult benchEpoll(int Clients, int Requests) {
  TEpollEcho echo;
  int port = 0;
  const int listener = listenOn(port);
  std::thread serve([&] { echo.Run(listener); });
  const TResult result = drive(port, Clients, Requests);
  echo.Stop = true;
  serve.join();
  ::close(listener);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const int clients = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int requests = argc > 2 ? std::atoi(argv[2]) : 20;
  const int sleepInterval = argc > 3 ? std::atoi(argv[3]) : 10;
  // Both ends of each connection live in this process, so 1,000 clients need over 2,000
  // descriptors, more than the usual soft limit of 1,024. The soft limit may go up to the hard one
  // without privileges.
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);

  const TResult plain = benchEpoll(clients, requests);
  const TResult server = benchSockServer(clients, requests, sleepInterval);
  std::printf("%d clients x %d requests (SleepInterval %d ms)\n", clients, requests, sleepInterval);
  std::printf("%-16s %12s %12s %8s\n", "server", "requests/s", "median ms", "failed");
  std::printf("%-16s %12.0f %12.3f %8ld\n", "epoll echo", plain.RequestsPerSecond, plain.MedianMs, plain.Failed);
  std::printf("%-16s %12.0f %12.3f %8ld\n", "TTCPSockServer", server.RequestsPerSecond, server.MedianMs,
              server.Failed);
  std::printf("ratio TTCPSockServer/epoll: requests/s %.3f, median latency %.1f\n",
              server.RequestsPerSecond / plain.RequestsPerSecond, server.MedianMs / plain.MedianMs);
  return 0;
}
