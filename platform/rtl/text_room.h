// A caller's fixed room that a text formatter writes into instead of a
// std::string: it takes the same push_back and append calls, and notes when
// the text does not fit, so the caller can make the text the usual way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

class TTextRoom {
 public:
  // What a formatter writing into a room answers when the text did not fit
  // (or needs the usual way for another reason).
  static constexpr std::size_t kNoRoom = ~std::size_t(0);

  TTextRoom(char* At, std::size_t Size) : at_(At), start_(At), end_(At + Size) {}
  void push_back(char C) {
    if (at_ < end_) *at_++ = C;
    else full_ = true;
  }
  void append(std::string_view Text) {
    if (std::size_t(end_ - at_) >= Text.size()) at_ = std::copy(Text.begin(), Text.end(), at_);
    else full_ = true;
  }
  // The size written, or kNoRoom when something did not fit.
  std::size_t Written() const { return full_ ? kNoRoom : std::size_t(at_ - start_); }

 private:
  char* at_;
  char* start_;
  char* end_;
  bool full_ = false;
};
