#include "core/value_stack.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Chunks that never move once made, so a frame's values stay where they are
// while later frames are taken.
struct TThreadValues {
  static constexpr std::size_t kChunkSize = 4096;
  std::vector<std::unique_ptr<Variant[]>> chunks;
  std::vector<std::size_t> sizes;
  std::size_t chunk = 0;   // the chunk the top is in
  std::size_t offset = 0;  // the first free value in it
};

thread_local TThreadValues threadValues;

}  // namespace

TValueFrame::TValueFrame(std::size_t Count) : count_(Count) {
  TThreadValues& s = threadValues;
  chunk_ = s.chunk;
  offset_ = s.offset;
  if (s.chunks.empty() || s.offset + Count > s.sizes[s.chunk]) {
    // The next chunk that is big enough; one too small for this frame is skipped.
    std::size_t next = s.chunks.empty() ? 0 : s.chunk + 1;
    while (next < s.chunks.size() && s.sizes[next] < Count) ++next;
    if (next == s.chunks.size()) {
      const std::size_t size = std::max(TThreadValues::kChunkSize, Count);
      s.chunks.push_back(std::make_unique<Variant[]>(size));
      s.sizes.push_back(size);
    }
    s.chunk = next;
    s.offset = 0;
  }
  values_ = s.chunks[s.chunk].get() + s.offset;
  s.offset += Count;
}

TValueFrame::~TValueFrame() {
  for (std::size_t i = 0; i < count_; ++i) values_[i].clear();
  threadValues.chunk = chunk_;
  threadValues.offset = offset_;
}
