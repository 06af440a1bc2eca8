// Loads arbitrary bytes as a report file (the first byte picks the XML form,
// the binary form or a prepared report): whatever the file holds, loading
// either refuses it with a report error or leaves a report that can be
// written out again.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/classes/streams.h"
#include "platform/gui/application.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils_exceptions.h"

namespace {
void ensureApplication() {
  static const bool made = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new TApplication(nullptr);
    return true;
  }();
  (void)made;
}

// One scratch file per process, removed at exit.
const std::string& scratchFile() {
  static const std::string name = [] {
    char pattern[] = "/tmp/velko-fuzz-report-file-XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    std::string made = pattern;
    std::atexit([] { std::remove(scratchFile().c_str()); });
    return made;
  }();
  return name;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  ensureApplication();
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  TfrReport report;
  try {
    switch (data[0] % 3) {
      case 0: report.LoadFromXMLText(body, "fuzz"); break;
      case 1: {
        TMemoryStream stream;
        stream.Write(body.data(), std::int64_t(body.size()));
        stream.SetPosition(0);
        report.LoadFromStream(&stream);
        break;
      }
      default: {
        FILE* out = std::fopen(scratchFile().c_str(), "wb");
        if (!out) std::abort();
        std::fwrite(body.data(), 1, body.size(), out);
        std::fclose(out);
        report.LoadPreparedReport(scratchFile());
      }
    }
  } catch (const Exception&) {
  }
  (void)report.SaveToXMLText();
  return 0;
}
