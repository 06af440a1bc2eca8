// Memory for the objects a compiled program is made of: identifier objects and
// statements. A program of many routines holds millions of them, each a little
// over 100 bytes; taken from the object pool, they carry no allocator header
// and no rounding up, and their block marks them live (they are made with
// TObjectMemory::Either), so making one does not list it in the live-object
// registry.
#pragma once

#include <cstddef>

// Size bytes for one object; Size is what the object's class asks (its
// sizeof). Throws std::bad_alloc as operator new does.
void* AllocateNode(std::size_t Size);
// Gives back what AllocateNode gave for the same Size.
void FreeNode(void* Node, std::size_t Size) noexcept;

// The class-level allocation every node class inherits.
#define VELKO_NODE_MEMORY                                                    \
  static void* operator new(std::size_t Size) { return AllocateNode(Size); } \
  static void operator delete(void* Node, std::size_t Size) noexcept { FreeNode(Node, Size); }
