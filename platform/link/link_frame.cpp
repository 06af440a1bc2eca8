/*
 * Packs a text for the stream socket and cuts arriving bytes back into texts, whatever pieces they
 * come in.
 */
#include "platform/link/link_frame.h"

#include "platform/link/ipc_error.h"

std::string LinkFrame(std::string_view Text) {
  if (Text.size() > LinkMaxMessage)
    throw EIPCError("The message of " + std::to_string(Text.size()) + " bytes is too long for the message link");
  const auto n = std::uint32_t(Text.size());
  std::string frame;
  frame.reserve(4 + Text.size());
  // Lowest byte first: a text of 300 bytes gets the header 2C 01 00 00.
  for (int shift = 0; shift < 32; shift += 8) frame += char((n >> shift) & 0xFF);
  frame += Text;
  return frame;
}

TLinkFrameState TakeLinkFrame(std::string& Buffer, std::string& Text) {
  if (Buffer.size() < 4) return TLinkFrameState::Incomplete;
  std::uint32_t n = 0;
  for (int i = 3; i >= 0; --i) n = n << 8 | static_cast<unsigned char>(Buffer[std::size_t(i)]);
  if (n > LinkMaxMessage) return TLinkFrameState::Corrupt;
  // Buffer stays untouched, so a later call with more bytes starts over.
  if (Buffer.size() - 4 < n) return TLinkFrameState::Incomplete;
  Text.assign(Buffer, 4, n);
  Buffer.erase(0, 4 + std::size_t(n));
  return TLinkFrameState::Complete;
}
