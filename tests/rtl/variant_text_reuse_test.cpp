#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/variant.h"

namespace {

std::string textOf(int n) { return "text number " + std::to_string(n) + std::string(n % 3 == 0 ? 40 : 0, 'x'); }

// Freed texts are reused by the thread that frees them: texts made on a worker
// and dropped here, texts dropped on a worker that then ends, and texts made
// again from reused payloads all keep exactly their own contents (the sanitizer
// build also reports a reused payload read after its free, and any payload a
// finished thread still held).
TEST(VariantTextReuse, TextsKeepTheirContentsAcrossThreadsAndReuse) {
  std::vector<Variant> made;
  std::thread maker([&made] {
    for (int i = 0; i < 300; ++i) made.emplace_back(textOf(i));
  });
  maker.join();
  for (int i = 0; i < 300; ++i) ASSERT_EQ(made[static_cast<std::size_t>(i)].toString(), textOf(i));

  std::vector<Variant> dropped(made.begin(), made.begin() + 150);
  made.erase(made.begin(), made.begin() + 150);
  std::thread dropper([moved = std::move(dropped)]() mutable {
    moved.clear();
    for (int i = 0; i < 100; ++i) Variant(textOf(i)).appendText("!");
  });
  dropper.join();

  made.clear();  // many more than a thread keeps
  std::vector<Variant> again;
  for (int i = 0; i < 300; ++i) again.emplace_back(textOf(i + 1000));
  for (int i = 0; i < 300; ++i) {
    Variant copy = again[static_cast<std::size_t>(i)];
    copy.appendText("+");  // shared: the copy gets a payload of its own
    EXPECT_EQ(again[static_cast<std::size_t>(i)].toString(), textOf(i + 1000));
    EXPECT_EQ(copy.toString(), textOf(i + 1000) + "+");
  }
}

}  // namespace
