// TCP and UDP sockets against an echo server of the test's own: every
// Send*/Recv* form, time-outs that keep what arrived, IPv6, hooks and the
// errors a script sees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/classes/string_stream.h"
#include "platform/net/block_socket.h"
#include "tests/net/net_peers.h"

namespace {

// Exercises TCP and UDP sockets over loopback, mostly by sending data to an echo peer and reading
// it back with the matching receive call. Calls report trouble through LastError, which the tests
// read straight after the call concerned; exceptions are expected only with RaiseExcept set, for
// made-up handles and for the PGM socket. Several tests also look at LineBuffer, where bytes stay
// when a line read fails. Hooks are attached before Connect so that they see the whole exchange.
std::unique_ptr<TTCPBlockSocket> connectTo(const std::string& Host, const std::string& Port) {
  auto s = std::make_unique<TTCPBlockSocket>();
  s->Connect(Host, Port);
  return s;
}

TEST(TcpSocket, EchoesEveryFramingForm) {
  TEchoPeer peer;
  ASSERT_TRUE(peer.Listening());
  auto s = connectTo("127.0.0.1", peer.Port());
  ASSERT_EQ(s->LastError(), 0) << s->LastErrorDesc();

  s->SendString("line one\r\nline two\r\n");
  EXPECT_EQ(s->RecvString(2000), "line one");
  EXPECT_EQ(s->RecvString(2000), "line two");

  s->SendString("a|b|");
  EXPECT_EQ(s->RecvTerminated(2000, "|"), "a");
  EXPECT_EQ(s->RecvTerminated(2000, "|"), "b");

  // 200 does not fit a signed byte, so a sign error on the way back would show.
  s->SendByte(200);
  EXPECT_EQ(s->RecvByte(2000), 200);
  s->SendInteger(-123456);
  EXPECT_EQ(s->RecvInteger(2000), -123456);
  // The explicit length keeps the embedded zero byte. RecvBlock is given no size, so the block has
  // to carry its own.
  s->SendBlock(std::string("bl\0ck", 5));
  EXPECT_EQ(s->RecvBlock(2000), std::string("bl\0ck", 5));
  s->SendString("exact");
  EXPECT_EQ(s->RecvBufferStr(5, 2000), "exact");
  s->SendString("packet");
  // TCP keeps no message borders, so the six bytes may arrive in pieces. The loop joins them and
  // stops on an error rather than spinning.
  std::string packet;
  while (packet.size() < 6 && s->LastError() == 0) packet += s->RecvPacket(2000);
  EXPECT_EQ(packet, "packet");

  TStringStream out("stream data");
  s->SendStream(&out);
  TStringStream in("");
  s->RecvStream(&in, 2000);
  EXPECT_EQ(in.DataString(), "stream data");
  TStringStream big(std::string(200000, 'x'));
  s->SendStreamIndy(&big);
  TStringStream bigIn("");
  s->RecvStreamIndy(&bigIn, 5000);
  EXPECT_EQ(bigIn.DataString().size(), 200000u);
  TStringStream raw("raw!");
  s->SendStreamRaw(&raw);
  TStringStream rawIn("");
  // The raw form sends no length ahead of the data, so the reader must be told to expect 4 bytes.
  s->RecvStreamSize(&rawIn, 2000, 4);
  EXPECT_EQ(rawIn.DataString(), "raw!");
  EXPECT_EQ(s->LastError(), 0) << s->LastErrorDesc();
  EXPECT_GT(s->SendCounter(), 200000);
  // The peer returns every byte, so the totals agree only when all of it has been read back,
  // length prefixes included.
  EXPECT_EQ(s->SendCounter(), s->RecvCounter());
}

TEST(TcpSocket, TimeoutKeepsWhatArrived) {
  TEchoPeer peer;
  auto s = connectTo("127.0.0.1", peer.Port());
  s->SendString("no end yet");
  // No line end arrives within 300 ms, so the result is empty, but the text stays buffered. Once
  // the CRLF follows, the next call returns the whole line.
  EXPECT_EQ(s->RecvString(300), "");
  EXPECT_EQ(s->LastError(), WSAETIMEDOUT);
  EXPECT_EQ(s->LastErrorDesc(), "Connection timed out");
  s->SendString("\r\n");
  EXPECT_EQ(s->RecvString(2000), "no end yet");
  EXPECT_EQ(s->LastError(), 0);
  // The buffer is empty by now, so a read of fixed size times out as well.
  EXPECT_EQ(s->RecvBufferStr(4, 100), "");
  EXPECT_EQ(s->LastError(), WSAETIMEDOUT);
}

TEST(TcpSocket, LineEndsAndLengthLimit) {
  TEchoPeer peer;
  auto s = connectTo("127.0.0.1", peer.Port());
  s->ConvertLineEnd = true;
  // Four kinds of line end: LF after a, CR after b, LF CR after c and CR LF after d. Each pair
  // must count as one end, or an empty line would turn up between c and d.
  s->SendString("a\nb\rc\n\rd\r\n");
  std::vector<std::string> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(s->RecvString(2000));
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));

  // The limit is inclusive: "fine" has exactly 4 characters and passes. The 13 characters of the
  // last line exceed it, so the call returns nothing, sets WSAENOBUFS and leaves the line in
  // LineBuffer with its CRLF.
  s->MaxLineLength = 4;
  s->SendString("ok\r\nfine\r\nmuch too long\r\n");
  EXPECT_EQ(s->RecvString(2000), "ok");
  EXPECT_EQ(s->RecvString(2000), "fine");
  EXPECT_EQ(s->RecvString(2000), "");
  EXPECT_EQ(s->LastError(), WSAENOBUFS);
  EXPECT_EQ(s->LineBuffer, "much too long\r\n");
}

TEST(TcpSocket, PeerCloseIsAResetNotATimeout) {
  auto listener = std::make_unique<TTCPBlockSocket>();
  listener->Bind("127.0.0.1", "0");
  listener->Listen();
  // The system completes the connection from the listen queue, so connecting before Accept does
  // not block this single thread.
  auto client = connectTo("127.0.0.1", std::to_string(listener->GetLocalSinPort()));
  TTCPBlockSocket served;
  served.SetSocket(listener->Accept());
  served.SendString("bye");
  served.CloseSocket();
  // "bye" has no line end, so the read can only finish by the close. That is reported as a reset
  // well before the 2 seconds are up, and the bytes remain in LineBuffer.
  EXPECT_EQ(client->RecvString(2000), "");
  EXPECT_EQ(client->LastError(), WSAECONNRESET);
  EXPECT_EQ(client->LineBuffer, "bye");
}

TEST(TcpSocket, IPv6Loopback) {
  TEchoPeer peer("::1");
  if (!peer.Listening()) GTEST_SKIP() << "no IPv6 loopback on this machine";
  TTCPBlockSocket s;
  s.Family = SF_IP6;
  s.Connect("::1", peer.Port());
  ASSERT_EQ(s.LastError(), 0) << s.LastErrorDesc();
  EXPECT_TRUE(s.IP6used());
  EXPECT_EQ(s.GetRemoteSinIP(), "::1");
  s.SendString("six\r\n");
  EXPECT_EQ(s.RecvString(2000), "six");
}

TEST(TcpSocket, StatusTraceUpToConnect) {
  TEchoPeer peer;
  TTCPBlockSocket s;
  struct TTrace : TObject {
    std::vector<std::string> Lines;
    void Status(TObject*, THookSocketReason Reason, const std::string& Value) {
      Lines.push_back(std::string(TI_THookSocketReason.EnumNames[Reason]) + " " + Value);
    }
  } trace;
  s.OnStatus = THookSocketStatus::Of<&TTrace::Status>(&trace);
  s.Connect("127.0.0.1", peer.Port());
  const std::string port = peer.Port();
  EXPECT_EQ(trace.Lines,
            (std::vector<std::string>{"HR_ResolvingBegin 127.0.0.1:" + port, "HR_ResolvingEnd 127.0.0.1:" + port,
                                      "HR_SocketCreate IPv4", "HR_Connect 127.0.0.1:" + port}));
  // Drops the connect events so the second comparison covers only the transfer and the close.
  trace.Lines.clear();
  s.SendString("x");
  s.RecvPacket(2000);
  s.CloseSocket();
  EXPECT_EQ(trace.Lines,
            (std::vector<std::string>{"HR_WriteCount 1", "HR_CanRead ", "HR_ReadCount 1", "HR_SocketClose "}));
}

TEST(TcpSocket, ReadFilterRewritesReceivedBytes) {
  TEchoPeer peer;
  TTCPBlockSocket s;
  struct TUpper : TObject {
    void Filter(TObject*, std::string& Value) {
      // The cast matters because toupper is undefined for negative values, which a plain char can
      // hold.
      for (char& c : Value) c = char(std::toupper(static_cast<unsigned char>(c)));
    }
  } upper;
  s.OnReadFilter = THookDataFilter::Of<&TUpper::Filter>(&upper);
  s.Connect("127.0.0.1", peer.Port());
  s.SendString("quiet words\r\n");
  EXPECT_EQ(s.RecvString(2000), "QUIET WORDS");
}

TEST(TcpSocket, ClearErrorsNothingLost) {
  TTCPBlockSocket refused;
  refused.Connect("127.0.0.1", ClosedPort());
  EXPECT_EQ(refused.LastError(), WSAECONNREFUSED);
  EXPECT_EQ(refused.LastErrorDesc(), "Connection refused");

  TTCPBlockSocket unknown;
  // The .invalid domain is reserved and never resolves, so the lookup fails on any properly set up
  // network.
  unknown.Connect("no-such-host.invalid", "80");
  EXPECT_EQ(unknown.LastError(), WSAHOST_NOT_FOUND);
  EXPECT_EQ(unknown.LastErrorDesc(), "Host not found");

  TTCPBlockSocket raising;
  raising.RaiseExcept = true;
  EXPECT_THROW(raising.Connect("127.0.0.1", ClosedPort()), ESynapseError);

  TTCPBlockSocket madeUp;
  // Descriptor 0 is normally standard input and 123456 is unlikely to be open, so neither is
  // accepted as a socket. INVALID_SOCKET is allowed, as it means having none.
  EXPECT_THROW(madeUp.SetSocket(0), ESynapseError);
  EXPECT_THROW(madeUp.SetSocket(123456), ESynapseError);
  EXPECT_NO_THROW(madeUp.SetSocket(INVALID_SOCKET));
  EXPECT_EQ(madeUp.Socket(), INVALID_SOCKET);

  TTCPBlockSocket busy;
  // Port 0 lets the system pick a free port. The second socket then asks for that same port and
  // must fail, even though nobody listens on it.
  busy.Bind("127.0.0.1", "0");
  TTCPBlockSocket second;
  second.Bind("127.0.0.1", std::to_string(busy.GetLocalSinPort()));
  EXPECT_EQ(second.LastError(), WSAEADDRINUSE);
  EXPECT_EQ(second.LastErrorDesc(), "Address already in use");

  TPGMStreamBlockSocket pgm;
  EXPECT_THROW(pgm.Connect("127.0.0.1", "1"), ESynapseError);
}

TEST(UdpSocket, DatagramsBothWays) {
  TUDPBlockSocket server;
  server.Bind("127.0.0.1", "0");
  ASSERT_EQ(server.LastError(), 0) << server.LastErrorDesc();
  TUDPBlockSocket client;
  client.Connect("127.0.0.1", std::to_string(server.GetLocalSinPort()));
  // The client has to speak first: connecting a UDP socket sends nothing, so the server learns
  // where to reply from this datagram.
  client.SendString("ping");
  EXPECT_EQ(server.RecvPacket(2000), "ping");
  server.SendString("pong");  // back to whoever sent the last datagram
  EXPECT_EQ(client.RecvPacket(2000), "pong");
  EXPECT_EQ(client.RecvPacket(100), "");
  EXPECT_EQ(client.LastError(), WSAETIMEDOUT);
  client.EnableBroadcast(true);
  client.SetMulticastTTL(3);
  EXPECT_EQ(client.MulticastTTL(), 3);
  // The time-out above had set an error, so 0 here also shows that later successful calls clear
  // it.
  EXPECT_EQ(client.LastError(), 0);
}

}  // namespace
