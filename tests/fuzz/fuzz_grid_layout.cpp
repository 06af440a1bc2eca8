// Loads arbitrary bytes as a grid layout file (the first byte picks the file
// version) into a grid with a few columns: whatever the file holds, loading
// either refuses it or leaves a grid that can still be laid out.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "controls/xgrids.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/xml/xml_config.h"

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
    char pattern[] = "/tmp/velko-fuzz-grid-layout-XXXXXX";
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
  FILE* out = std::fopen(scratchFile().c_str(), "wb");
  if (!out) std::abort();
  std::fwrite(data + 1, 1, size - 1, out);
  std::fclose(out);
  std::unique_ptr<TForm> form(new TForm(nullptr));
  auto* grid = new TCustomXGrid(form.get());
  grid->SetParent(form.get());
  grid->SetBounds(0, 0, 300, 200);
  grid->SetColCount(4);
  grid->SetRowCount(5);
  try {
    TXMLConfig config(nullptr);
    config.SetFilename(scratchFile());
    grid->LoadContent(&config, 1 + data[0] % 4);
  } catch (const Exception&) {
  }
  grid->SetBounds(0, 0, 320, 220);
  return 0;
}
