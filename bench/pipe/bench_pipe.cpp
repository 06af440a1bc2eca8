// bench_pipe: 256 MiB through a server and a client channel polled in one
// loop, beside socat copying 256 MiB over a Unix-domain socket, each the best
// of three runs. Goal: the channels reach at least half socat's throughput.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "builtins/named_pipe_channel.h"
#include "tests/support/run_command.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr long long kBytes = 256LL << 20;
constexpr int kChunk = 1 << 20;

double seconds(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

// Seconds for kBytes from the client's queue to the script's side of the
// server; negative when the bytes did not arrive whole.
double channelRun(int Run) {
  const std::string name = "bench" + std::to_string(Run);
  TEasyPipe server(name, 0, 0, 65536, 65536);
  TEasyPipe client(".\\" + name, 0, 0, 65536, 65536);
  const std::string chunk(kChunk, 'v');
  long long queued = 0, received = 0;
  const auto start = std::chrono::steady_clock::now();
  while (received < kBytes) {
    if (queued < kBytes && client.TxFifo.size() <= std::size_t(client.TxFifoLimit - kChunk)) {
      client.PushTx(chunk);
      queued += kChunk;
    }
    client.Poll();
    server.Poll();
    received += static_cast<long long>(server.PullRx(server.RxFifoLimit).size());
    if (seconds(start) > 120) return -1;
  }
  return client.TxLost + server.RxLost == 0 ? seconds(start) : -1;
}

// Seconds socat takes to copy kBytes of /dev/zero through a Unix-domain socket.
double socatRun(const TTempFolder& Folder, int Run) {
  const std::string socket = Folder.File("socat" + std::to_string(Run));
  const std::string command = "socat -u UNIX-LISTEN:" + socket + " OPEN:/dev/null & listener=$!; while [ ! -S " +
                              socket +
                              " ]; do sleep 0.01; done; socat -u OPEN:/dev/zero,readbytes=" + std::to_string(kBytes) +
                              " UNIX-CONNECT:" + socket + "; wait $listener";
  const auto start = std::chrono::steady_clock::now();
  int exitCode = 0;
  RunCommand(command, &exitCode);
  return exitCode == 0 ? seconds(start) : -1;
}

double mibPerSecond(double Seconds) { return Seconds > 0 ? double(kBytes >> 20) / Seconds : 0; }

}  // namespace

int main() {
  TTempFolder folder;
  TScopedEnvironment runtime("XDG_RUNTIME_DIR", folder.Path().string());
  double channel = 1e9, socat = 1e9;
  for (int run = 0; run < 3; ++run) {
    const double c = channelRun(run), s = socatRun(folder, run);
    if (c < 0 || s < 0) {
      std::printf("run %d failed (channel %s, socat %s)\n", run, c < 0 ? "lost bytes" : "ok",
                  s < 0 ? "missing or failed" : "ok");
      return 1;
    }
    channel = std::min(channel, c);
    socat = std::min(socat, s);
  }
  const double ratio = mibPerSecond(channel) / mibPerSecond(socat);
  std::printf("channel pair: %.0f MiB/s\nsocat:        %.0f MiB/s\nratio:        %.2f (goal >= 0.50: %s)\n",
              mibPerSecond(channel), mibPerSecond(socat), ratio, ratio >= 0.5 ? "met" : "NOT met");
  return 0;
}
