// Little-endian values read off a file or packet held in memory, and written
// to one. The dataset files store their numbers in the byte order of the
// machines that write them, which is this one's.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

class TByteReader {
 public:
  // CorruptPattern is the text of the error raised for bad data, with one %s
  // for what is wrong ("Corrupt binary data packet: %s").
  TByteReader(const std::string& Data, const char* CorruptPattern) : data_(Data), corruptPattern_(CorruptPattern) {}
  bool AtEnd() const { return pos_ >= data_.size(); }
  template <class T>
  T Take() {
    T value;
    std::memcpy(&value, need(sizeof(T)), sizeof(T));
    return value;
  }
  std::string TakeBytes(std::size_t Count) { return std::string(need(Count), Count); }
  [[noreturn]] void Corrupt(const char* What) const;

 private:
  const char* need(std::size_t Count);
  const std::string& data_;
  const char* corruptPattern_;
  std::size_t pos_ = 0;
};

template <class T>
void PutBytesOf(std::string& Out, T Value) {
  Out.append(reinterpret_cast<const char*>(&Value), sizeof(T));
}
