// Feeds arbitrary bytes to the reader the way the designer pastes clipboard
// text: objects back to back read into an existing root. Every input either
// reads or raises an exception of the platform, and a failed read leaves the
// root exactly as it was (no component added, nothing left alive).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/classes/class_registry.h"
#include "platform/classes/component.h"
#include "platform/classes/data_module.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/timers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterClass(TComponent::StaticClass());
    RegisterClass(TTimer::StaticClass());
    RegisterClass(TDataModule::StaticClass());
    return true;
  }();
  (void)registered;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TComponent root(nullptr);
  root.SetName("Root");
  const std::size_t live = LiveObjects::Count();
  bool failed = false;
  try {
    TObjectTextReader reader;
    reader.OnNameComponent = [&root](TComponent*, std::string& name) {
      if (root.FindComponent(name)) name.clear();
    };
    reader.ReadComponents(text, &root, &root);
  } catch (const Exception&) {
    failed = true;
  }
  // Counted once the exception object is gone.
  if (failed && (root.ComponentCount() != 0 || LiveObjects::Count() != live)) std::abort();
  return 0;
}
