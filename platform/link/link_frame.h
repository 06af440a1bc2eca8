// The wire form of one link message: a 4-byte little-endian length N, then N
// bytes of UTF-8 text. The receiver answers each message it has handled with
// the single byte LinkAck.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr char LinkAck = 0x06;
// A length above this is taken for a corrupt stream, not a message to wait for.
inline constexpr std::uint32_t LinkMaxMessage = 64u << 20;

// Length header and text; EIPCError when the text is over LinkMaxMessage.
std::string LinkFrame(std::string_view Text);

enum class TLinkFrameState { Incomplete, Complete, Corrupt };

// Takes the first whole message off the front of Buffer into Text.
TLinkFrameState TakeLinkFrame(std::string& Buffer, std::string& Text);
