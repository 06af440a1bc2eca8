// Advice for a large block about to be filled: the kernel maps it in large
// pages where it can, a page fault every 2 MB instead of every 4 KB.
#pragma once

#include <cstddef>

// Only advice: the whole 2 MB stretches inside [Data, Data + Size) are asked
// for; a smaller block, or a kernel that keeps large pages off, leaves the
// storage as it is.
void AdviseLargePages(void* Data, std::size_t Size) noexcept;
