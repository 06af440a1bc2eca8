// The checker of the pool the compiled program's nodes come from
// (core/node_memory.h).
#pragma once

#include <string>
#include <vector>

// Checks the nodes' pool (TSizeClassPool::Check): one line for each broken
// rule, none when it is sound. Run it while no node is being made or freed.
std::vector<std::string> CheckNodeMemory();
