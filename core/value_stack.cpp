#include "core/value_stack.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A thread's chunks, in the order the stack uses them; they never move once
// made, so a frame's values stay where they are while later frames are taken.
struct TChunk {
  std::unique_ptr<Variant[]> Values;
  std::size_t Size;
};
constexpr std::size_t kChunkSize = 4096;
thread_local std::vector<TChunk> chunks;

}  // namespace

void TValueFrame::moveToNextChunk(std::size_t Count) {
  // The chunk the top is in ends where the top's free part ends.
  std::size_t next = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].Values.get() + chunks[i].Size == ValueTop.End) next = i + 1;
  // A chunk too small for this frame is passed over.
  while (next < chunks.size() && chunks[next].Size < Count) ++next;
  if (next == chunks.size()) {
    const std::size_t size = std::max(kChunkSize, Count);
    chunks.push_back({std::make_unique<Variant[]>(size), size});
  }
  ValueTop.Next = chunks[next].Values.get();
  ValueTop.End = ValueTop.Next + chunks[next].Size;
}
