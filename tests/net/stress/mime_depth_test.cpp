// A mail message of 14 MB whose one attachment lies 60 levels deep, taken
// apart beside the same attachment in a flat message, each in a process of
// its own, with the time and the growth of the peak resident size measured.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/net/mime_part.h"

namespace {

// How long Work took and how far the peak resident size grew while it ran,
// in a child process so that nothing before counts.
struct TUsage {
  double Seconds = -1;
  long PeakGrowthKb = -1;
};

TUsage usageOf(const std::function<void()>& Prepare, const std::function<void()>& Work) {
  int channel[2];
  if (::pipe(channel) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    Prepare();
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    Work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ::getrusage(RUSAGE_SELF, &after);
    const TUsage usage{took.count(), after.ru_maxrss - before.ru_maxrss};
    ssize_t written = ::write(channel[1], &usage, sizeof usage);
    ::_exit(written == ssize_t(sizeof usage) ? 0 : 1);
  }
  ::close(channel[1]);
  TUsage usage;
  if (::read(channel[0], &usage, sizeof usage) != ssize_t(sizeof usage)) usage = {};
  ::close(channel[0]);
  ::waitpid(child, nullptr, 0);
  return usage;
}

// A message of 14 MB whose one attachment lies 60 levels deep (multiparts and
// attached messages by turns) is taken apart in about the time and memory of
// the same attachment in a flat message: no level copies the lines below it.
TEST(MimeDepth, DeepMessagesCostNoMoreThanFlatOnes) {
  constexpr int kLines = 14 * 1024 * 1024 / 78;
  const auto message = [](TStringList& Lines, int Levels) {
    for (int level = 0; level < Levels; ++level) {
      if (level % 2 == 1) {
        Lines.Add("Content-Type: message/rfc822");
        Lines.Add("");
        continue;
      }
      Lines.Add("Content-Type: multipart/mixed; boundary=\"b" + std::to_string(level) + "\"");
      Lines.Add("");
      Lines.Add("--b" + std::to_string(level));
    }
    Lines.Add("Content-Type: application/octet-stream");
    Lines.Add("Content-Transfer-Encoding: base64");
    Lines.Add("");
    const std::string line(76, 'Q');
    for (int i = 0; i < kLines; ++i) Lines.Add(line);
    for (int level = Levels - 1; level >= 0; --level)
      if (level % 2 == 0) Lines.Add("--b" + std::to_string(level) + "--");
  };
  const auto measure = [&](int Levels) {
    TMimeMess mess;
    return usageOf([&] { message(*mess.Lines(), Levels); },
                   [&] {
                     mess.DecodeMessage();
                     TMimePart* part = mess.MessagePart();
                     while (part->GetSubPartCount() > 0) part = part->GetSubPart(0);
                     part->DecodePart();
                     if (part->DecodedLines()->GetSize() != std::int64_t(kLines) * 57) std::abort();
                   });
  };
  const TUsage flat = measure(0), deep = measure(60);
  RecordProperty("flat_seconds", std::to_string(flat.Seconds));
  RecordProperty("flat_peak_growth_kb", std::to_string(flat.PeakGrowthKb));
  RecordProperty("deep_seconds", std::to_string(deep.Seconds));
  RecordProperty("deep_peak_growth_kb", std::to_string(deep.PeakGrowthKb));
  ASSERT_GE(flat.Seconds, 0);
  ASSERT_GE(deep.Seconds, 0);
  EXPECT_LE(deep.PeakGrowthKb, flat.PeakGrowthKb * 3 / 2 + 16 * 1024);
  EXPECT_LE(deep.Seconds, flat.Seconds * 3 + 5);
}

}  // namespace
