// The blocking socket classes: TBlockSocket (IPv4 and IPv6 over POSIX sockets
// and poll, with the shared line buffer, time-outs, options, counters, the
// last error and the hooks), TSocksBlockSocket (SOCKS 4, 4a and 5),
// TTCPBlockSocket (SOCKS or HTTP-proxy tunnel, TLS), the datagram sockets
// (UDP with broadcast and multicast, ICMP, raw) and the PGM classes, which
// this platform does not have.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "platform/classes/events.h"
#include "platform/net/byte_channel.h"
#include "platform/net/net_types.h"
#include "platform/rtl/sysutils_exceptions.h"

class TStrings;
class TCustomSSL;

// Raised by sockets whose RaiseExcept is on, and for what this platform lacks.
VELKO_EXCEPTION(ESynapseError, Exception)

// Error codes are the system's (errno) values; these name the ones the sockets
// set themselves.
constexpr int WSAETIMEDOUT = 110, WSAECONNREFUSED = 111, WSAECONNRESET = 104, WSAENOBUFS = 105, WSAEADDRINUSE = 98,
              WSAEINVAL = 22, WSAENOTSOCK = 88, WSAEPROTONOSUPPORT = 93;
// Name resolution failures, above the errno range.
constexpr int WSAHOST_NOT_FOUND = 11001, WSATRY_AGAIN = 11002, WSANO_RECOVERY = 11003, WSANO_DATA = 11004;
// A TLS failure; the TLS object's own text describes it.
constexpr int WSASYSNOTREADY = 10091;
// The socket library's text for an error code.
std::string GetErrorDesc(int ErrorCode);

// One socket option, applied when the socket exists (at once, or when it is created).
class TSynaOption : public TObject {
  VELKO_CLASS_DECLARE(TSynaOption)
 public:
  TSynaOptionType Option = SOT_Linger;
  bool Enabled = false;
  int Value = 0;
};

class TBlockSocket : public TObject, public TByteChannel {
  VELKO_CLASS_DECLARE(TBlockSocket)
 public:
  TBlockSocket();
  // A socket made from a stub name (the library's alternate constructor; the
  // stub has no meaning here).
  explicit TBlockSocket(const std::string& Stub);
  ~TBlockSocket() override;

  // Creates the socket now when Family names one; with SF_Any it is created by
  // the first Bind or Connect, for the address family found.
  void CreateSocket();
  // Creates the socket for the family of Value's first address.
  void CreateSocketByName(const std::string& Value);
  virtual void CloseSocket();
  // Closes without any protocol farewell.
  void AbortSocket();
  void Bind(const std::string& IP, const std::string& Port);
  virtual void Connect(const std::string& IP, const std::string& Port);
  virtual void Listen();
  // The handle of an accepted connection (INVALID_SOCKET on failure).
  virtual int Accept();
  void SetLinger(bool Enable, int Linger);
  void GetSinLocal();
  void GetSinRemote();
  void GetSins();
  void ResetLastError();
  // Records the outcome of a system call (-1: errno); answers the error code.
  int SockCheck(int SockResult);
  // Raises ESynapseError when RaiseExcept is on and an error is recorded;
  // reports HR_Error to the status hook.
  void ExceptCheck();
  std::string LocalName();
  void ResolveNameToIP(const std::string& Name, TStrings* IPList);
  std::string ResolveName(const std::string& Name);
  std::string ResolveIPToName(const std::string& IP);
  std::uint16_t ResolvePort(const std::string& Port);
  void SetRemoteSin(const std::string& IP, const std::string& Port);
  virtual std::string GetLocalSinIP();
  std::string GetRemoteSinIP();
  int GetLocalSinPort();
  int GetRemoteSinPort();
  bool CanRead(int Timeout) override;
  bool CanWrite(int Timeout);
  void EnableReuse(bool Value);
  void SetTimeout(int Timeout);
  void SetSendTimeout(int Timeout);
  void SetRecvTimeout(int Timeout);
  virtual int GetSocketType();
  virtual int GetSocketProtocol();
  int WaitingData() override;
  // Applies Value now when the socket exists, and again to every socket this
  // object creates later.
  void DelayedOption(const TSynaOption& Value);

  int LastError() const override { return lastError_; }
  std::string LastErrorDesc() const { return lastErrorDesc_; }
  int SizeRecvBuffer();
  void SetSizeRecvBuffer(int Value);
  int SizeSendBuffer();
  void SetSizeSendBuffer(int Value);
  bool NonBlockMode() const { return nonBlockMode_; }
  void SetNonBlockMode(bool Value);
  int TTL();
  void SetTTL(int Value);
  bool IP6used() const { return ip6Used_; }
  std::int64_t RecvCounter() const { return recvCounter_; }
  std::int64_t SendCounter() const { return sendCounter_; }
  int Socket() const { return socket_; }
  // Takes a handle this program's sockets produced (an accepted connection)
  // or INVALID_SOCKET; any other number raises ESynapseError.
  void SetSocket(int Value);

  TSocketFamily Family = SF_Any;
  bool PreferIP4 = true;
  bool RaiseExcept = false;
  // 0: the system's own connect time-out.
  int ConnectionTimeout = 0;
  // Waits are cut into pieces of this many ms with OnHeartbeat between; 0: off.
  int HeartbeatRate = 0;
  // Set (by a heartbeat handler) to end the current wait.
  bool StopFlag = false;
  int Tag = 0;
  THookSocketStatus OnStatus;
  THookDataFilter OnReadFilter;
  THookCreateSocket OnCreateSocket;
  THookMonitor OnMonitor;
  THookHeartbeat OnHeartbeat;

 protected:
  void DoStatus(THookSocketReason Reason, const std::string& Value);
  // Resolves IP and Port into an address of the object's family; false (with
  // LastError set) when that fails. Passive: an empty IP is any address.
  bool SetSin(sockaddr_storage& Sin, const std::string& IP, const std::string& Port, bool Passive);
  void InternalCreateSocket(const sockaddr_storage& Sin);
  // The error text for the recorded code; the TLS socket puts its TLS
  // object's text in front.
  virtual std::string errorDescription();
  void setError(int Code);
  // The connect of the plain socket (TTCPBlockSocket's proxies go around it).
  void directConnect(const std::string& IP, const std::string& Port);
  virtual int rawRecv(char* Buffer, int Len);
  virtual int rawSend(const char* Buffer, int Len);
  virtual int socketType() const { return SOCK_STREAM; }
  virtual int socketProtocol() const { return 0; }

  int channelRead(std::string& Into, int MaxLen) override;
  bool channelWrite(const std::string& Data) override;
  void channelFault(TChannelFault Fault) override;
  void channelReset() override { ResetLastError(); }
  void channelCheck() override { ExceptCheck(); }
  void channelWait(int Ms) override;

  int socket_ = INVALID_SOCKET;
  sockaddr_storage localSin_{};
  sockaddr_storage remoteSin_{};
  int lastError_ = 0;
  std::string lastErrorDesc_;
  bool nonBlockMode_ = false;
  bool ip6Used_ = false;
  std::int64_t recvCounter_ = 0;
  std::int64_t sendCounter_ = 0;

 private:
  void applyOption(const TSynaOption& Option);
  // Waits for Events on the socket, in heartbeat pieces; answers poll's count.
  int waitFor(short Events, int Timeout);
  // waitFor with the outcome recorded; reports Reason when the events came.
  bool waitReady(short Events, int Timeout, THookSocketReason Reason);
  std::deque<TSynaOption> delayedOptions_;
};

class TSocksBlockSocket : public TBlockSocket {
  VELKO_CLASS_DECLARE(TSocksBlockSocket)
 public:
  TSocksBlockSocket() = default;
  // Greets the SOCKS server (and logs in for SOCKS 5); false on refusal.
  bool SocksOpen();
  // Cmd 1 connect, 2 bind, 3 UDP associate.
  bool SocksRequest(std::uint8_t Cmd, const std::string& IP, const std::string& Port);
  // Reads the server's reply to the request; false on refusal (SocksLastError
  // holds its code).
  bool SocksResponse();
  bool UsingSocks() const { return usingSocks_; }
  int SocksLastError() const { return socksLastError_; }

  std::string SocksIP;
  std::string SocksPort = "1080";
  std::string SocksUsername;
  std::string SocksPassword;
  int SocksTimeout = 60000;
  // True: names are resolved here; False: the proxy resolves them (SOCKS 4a, 5).
  bool SocksResolver = true;
  TSocksType SocksType = ST_Socks5;
  // The address the proxy reported in its last reply.
  std::string SocksResponseIP;
  std::string SocksResponsePort;

 protected:
  bool usingSocks_ = false;
  int socksLastError_ = 0;

 private:
  std::string socksCode(const std::string& IP, const std::string& Port);
  bool socksFail(int Code);
};

class TTCPBlockSocket : public TSocksBlockSocket {
  VELKO_CLASS_DECLARE(TTCPBlockSocket)
 public:
  TTCPBlockSocket();
  ~TTCPBlockSocket() override;

  void CloseSocket() override;
  // Through the SOCKS proxy or HTTP tunnel when one is set; OnAfterConnect follows.
  void Connect(const std::string& IP, const std::string& Port) override;
  // TLS over the connected socket, as a client.
  void SSLDoConnect();
  void SSLDoShutdown();
  // TLS over an accepted connection, as a server; false on failure.
  bool SSLAcceptConnection();
  std::string GetLocalSinIP() override;
  // Decrypted bytes the TLS session holds count as waiting.
  int WaitingData() override;
  bool CanRead(int Timeout) override;

  TCustomSSL* SSL() const { return ssl_.get(); }
  bool HTTPTunnel() const { return httpTunnel_; }
  // The host name the last Connect was given (before resolution); TLS checks
  // the peer's certificate against it.
  std::string ConnectedHost() const { return connectedHost_; }

  std::string HTTPTunnelIP;
  std::string HTTPTunnelPort;
  std::string HTTPTunnelUser;
  std::string HTTPTunnelPass;
  int HTTPTunnelTimeout = 30000;
  // The proxy's status line when the tunnel was refused.
  std::string HTTPTunnelError;
  THookAfterConnect OnAfterConnect;

 protected:
  std::string errorDescription() override;
  int rawRecv(char* Buffer, int Len) override;
  int rawSend(const char* Buffer, int Len) override;
  int socketProtocol() const override;

 private:
  void socksConnect(const std::string& IP, const std::string& Port);
  void httpTunnelConnect(const std::string& IP, const std::string& Port);
  // Whether a TLS read would return at once: decrypted bytes, or a whole
  // record on the socket.
  bool tlsRecordWaiting();
  std::unique_ptr<TCustomSSL> ssl_;
  std::string connectedHost_;
  bool httpTunnel_ = false;
  bool inTunnel_ = false;
};

class TDgramBlockSocket : public TSocksBlockSocket {
  VELKO_CLASS_DECLARE(TDgramBlockSocket)
 public:
  // Sets the peer every send goes to; no packet is sent.
  void Connect(const std::string& IP, const std::string& Port) override;

 protected:
  int rawRecv(char* Buffer, int Len) override;
  int rawSend(const char* Buffer, int Len) override;
  int socketType() const override { return SOCK_DGRAM; }
};

class TUDPBlockSocket : public TDgramBlockSocket {
  VELKO_CLASS_DECLARE(TUDPBlockSocket)
 public:
  void EnableBroadcast(bool Value);
  void AddMulticast(const std::string& MCastIP);
  void DropMulticast(const std::string& MCastIP);
  void EnableMulticastLoop(bool Value);
  int MulticastTTL();
  void SetMulticastTTL(int Value);

 protected:
  int socketProtocol() const override;

 private:
  void multicastMembership(const std::string& MCastIP, bool Join);
};

// Needs the right to open raw sockets; without it Connect and Bind record the
// system's permission error.
class TICMPBlockSocket : public TDgramBlockSocket {
  VELKO_CLASS_DECLARE(TICMPBlockSocket)
 protected:
  int socketType() const override { return SOCK_RAW; }
  int socketProtocol() const override;
};

class TRAWBlockSocket : public TBlockSocket {
  VELKO_CLASS_DECLARE(TRAWBlockSocket)
 protected:
  int socketType() const override { return SOCK_RAW; }
  int socketProtocol() const override;
};

// Reliable multicast (PGM) does not exist here: creating its socket raises.
class TPGMMessageBlockSocket : public TBlockSocket {
  VELKO_CLASS_DECLARE(TPGMMessageBlockSocket)
 protected:
  int socketType() const override;
};
class TPGMStreamBlockSocket : public TBlockSocket {
  VELKO_CLASS_DECLARE(TPGMStreamBlockSocket)
 protected:
  int socketType() const override;
};
