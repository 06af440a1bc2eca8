// Feeds arbitrary bytes to what form text stores of the common controls (the
// binary item data of tree and list views and an image list's images) and to
// a tree's indented-text loading, and checks that bad data is refused with an
// exception and never read past or crashed on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/string_stream.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/tree_view.h"

namespace {

std::string hexOf(const std::uint8_t* data, std::size_t size) {
  std::string hex;
  char digits[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", data[i]);
    hex += digits;
  }
  return hex;
}

void ensureApplication() {
  static const bool made = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new TApplication(nullptr);
    return true;
  }();
  (void)made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ensureApplication();
  const std::string hex = hexOf(data, size);
  const char* const holders[] = {"TTreeView\n    Items.Data", "TListView\n    Items.Data", "TImageList\n    Bitmap"};
  for (const char* holder : holders) {
    const std::string text =
        std::string("object Form1: TForm\n  object Part: ") + holder + " = {" + hex + "}\n  end\nend\n";
    TForm form(nullptr);
    try {
      TObjectTextReader().ReadRootComponent(text, &form);
    } catch (const std::exception&) {
      // Refused: what matters is that nothing is read past or left broken.
    }
  }
  TForm form(nullptr);
  auto* tree = new TTreeView(&form);
  TStringStream stream(std::string(reinterpret_cast<const char*>(data), size));
  try {
    tree->Items()->LoadFromStream(&stream);
    tree->Items()->ConsistencyCheck();
  } catch (const std::exception&) {
  }
  return 0;
}
