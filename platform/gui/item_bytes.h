// Little-endian integers in the binary item data of stored forms (the nodes of
// a tree view, the items of a list view).
#pragma once

#include <cstdint>
#include <string>

#include "platform/classes/streams.h"

inline void PutItemInt(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// Raises EReadError with Error when the data ends early.
inline std::uint64_t GetItemInt(const std::string& in, std::size_t& at, int bytes, const char* Error) {
  if (at + std::size_t(bytes) > in.size()) throw EReadError(Error);
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint64_t(std::uint8_t(in[at++])) << (8 * i);
  return v;
}

// An int32 length followed by that many bytes.
inline void PutItemText(std::string& out, const std::string& text) {
  PutItemInt(out, text.size(), 4);
  out += text;
}

inline std::string GetItemText(const std::string& in, std::size_t& at, const char* Error) {
  auto length = std::size_t(GetItemInt(in, at, 4, Error));
  if (at + length > in.size()) throw EReadError(Error);
  std::string text = in.substr(at, length);
  at += length;
  return text;
}
