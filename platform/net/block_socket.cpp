/*
 * Implements blocking TCP, UDP, ICMP and raw sockets over the POSIX calls, with optional SOCKS,
 * HTTP proxy and TLS layers for TCP. A call such as Connect or Bind resolves the address in
 * SetSin, creates the descriptor in InternalCreateSocket and applies the options queued before it
 * existed. Buffered reads and writes come in through channelRead and channelWrite, which call the
 * virtual rawRecv and rawSend, so TLS and datagram classes replace just that lowest step. Results
 * travel through lastError_: a step records its error, later steps test it, and ExceptCheck at the
 * end reports it and throws if RaiseExcept is set. Descriptors are also kept in a registry shared
 * by all threads, which decides what SetSocket accepts.
 */
#include "platform/net/block_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/net/channel_publish.h"
#include "platform/net/ssl_openssl.h"
#include "platform/rtl/base64.h"

// The second argument repeats the C++ base class and the lambda makes an instance with no
// arguments, so a class listed here needs a default constructor.
VELKO_CLASS_DEFINE(ESynapseError, Exception, [] { return static_cast<TObject*>(new ESynapseError); })
VELKO_CLASS_DEFINE(TSynaOption, TObject, [] { return static_cast<TObject*>(new TSynaOption); })
VELKO_CLASS_DEFINE(TBlockSocket, TObject, [] { return static_cast<TObject*>(new TBlockSocket); })
VELKO_CLASS_DEFINE(TSocksBlockSocket, TBlockSocket, [] { return static_cast<TObject*>(new TSocksBlockSocket); })
VELKO_CLASS_DEFINE(TTCPBlockSocket, TSocksBlockSocket, [] { return static_cast<TObject*>(new TTCPBlockSocket); })
VELKO_CLASS_DEFINE(TDgramBlockSocket, TSocksBlockSocket, [] { return static_cast<TObject*>(new TDgramBlockSocket); })
VELKO_CLASS_DEFINE(TUDPBlockSocket, TDgramBlockSocket, [] { return static_cast<TObject*>(new TUDPBlockSocket); })
VELKO_CLASS_DEFINE(TICMPBlockSocket, TDgramBlockSocket, [] { return static_cast<TObject*>(new TICMPBlockSocket); })
VELKO_CLASS_DEFINE(TRAWBlockSocket, TBlockSocket, [] { return static_cast<TObject*>(new TRAWBlockSocket); })
VELKO_CLASS_DEFINE(TPGMMessageBlockSocket, TBlockSocket,
                   [] { return static_cast<TObject*>(new TPGMMessageBlockSocket); })
VELKO_CLASS_DEFINE(TPGMStreamBlockSocket, TBlockSocket,
                   [] { return static_cast<TObject*>(new TPGMStreamBlockSocket); })

using namespace Published;

namespace {
// One list shared by every socket class below, so a property added here appears in all of them.
// The members declared in TByteChannel go through ChannelField, because a pointer to them has
// TByteChannel as its class, not TBlockSocket.
const TPublishEntry kBlockSocketEntries = Group({
    Field("Family", &TI_TSocketFamily, &TBlockSocket::Family).Default(SF_Any),
    Field("PreferIP4", &TI_Boolean, &TBlockSocket::PreferIP4).Default(1),
    Field("RaiseExcept", &TI_Boolean, &TBlockSocket::RaiseExcept).Default(0),
    ChannelField<TBlockSocket>("MaxLineLength", &TI_LongInt, &TByteChannel::MaxLineLength),
    ChannelField<TBlockSocket>("MaxSendBandwidth", &TI_LongInt, &TByteChannel::MaxSendBandwidth),
    ChannelField<TBlockSocket>("MaxRecvBandwidth", &TI_LongInt, &TByteChannel::MaxRecvBandwidth),
    ChannelField<TBlockSocket>("ConvertLineEnd", &TI_Boolean, &TByteChannel::ConvertLineEnd),
    ChannelField<TBlockSocket>("InterPacketTimeout", &TI_Boolean, &TByteChannel::InterPacketTimeout),
    Field("ConnectionTimeout", &TI_LongInt, &TBlockSocket::ConnectionTimeout),
    Field("HeartbeatRate", &TI_LongInt, &TBlockSocket::HeartbeatRate),
    Field("StopFlag", &TI_Boolean, &TBlockSocket::StopFlag),
    Field("Tag", &TI_LongInt, &TBlockSocket::Tag),
    Event("OnStatus", &TBlockSocket::OnStatus),
    Event("OnReadFilter", &TBlockSocket::OnReadFilter),
    Event("OnCreateSocket", &TBlockSocket::OnCreateSocket),
    Event("OnMonitor", &TBlockSocket::OnMonitor),
    Event("OnHeartbeat", &TBlockSocket::OnHeartbeat),
});
// Kept apart from the common group because the raw and PGM classes do not derive from
// TSocksBlockSocket and so lack these members.
const TPublishEntry kSocksEntries = Group({
    Field("SocksIP", &TI_AnsiString, &TSocksBlockSocket::SocksIP),
    Field("SocksPort", &TI_AnsiString, &TSocksBlockSocket::SocksPort),
    Field("SocksUsername", &TI_AnsiString, &TSocksBlockSocket::SocksUsername),
    Field("SocksPassword", &TI_AnsiString, &TSocksBlockSocket::SocksPassword),
    Field("SocksTimeout", &TI_LongInt, &TSocksBlockSocket::SocksTimeout),
    Field("SocksResolver", &TI_Boolean, &TSocksBlockSocket::SocksResolver).Default(1),
    Field("SocksType", &TI_TSocksType, &TSocksBlockSocket::SocksType).Default(ST_Socks5),
});
}  // namespace

VELKO_PUBLISH(TSynaOption) {}
// A class does not pick up its parent's list here: each one names the groups it needs, so a new
// group has to be added to every descendant that should publish it.
VELKO_PUBLISH(TBlockSocket) { P.List({kBlockSocketEntries}); }
VELKO_PUBLISH(TSocksBlockSocket) { P.List({kBlockSocketEntries, kSocksEntries}); }
VELKO_PUBLISH(TTCPBlockSocket) {
  using C = TTCPBlockSocket;
  // The TCP class repeats both shared groups and then adds its own tunnel settings and connect
  // event.
  P.List({
      kBlockSocketEntries,
      kSocksEntries,
      Field("HTTPTunnelIP", &TI_AnsiString, &C::HTTPTunnelIP),
      Field("HTTPTunnelPort", &TI_AnsiString, &C::HTTPTunnelPort),
      Field("HTTPTunnelUser", &TI_AnsiString, &C::HTTPTunnelUser),
      Field("HTTPTunnelPass", &TI_AnsiString, &C::HTTPTunnelPass),
      Field("HTTPTunnelTimeout", &TI_LongInt, &C::HTTPTunnelTimeout),
      Field("HTTPTunnelError", &TI_AnsiString, &C::HTTPTunnelError),
      Event("OnAfterConnect", &C::OnAfterConnect),
  });
}
VELKO_PUBLISH(TDgramBlockSocket) { P.List({kBlockSocketEntries, kSocksEntries}); }
VELKO_PUBLISH(TUDPBlockSocket) { P.List({kBlockSocketEntries, kSocksEntries}); }
VELKO_PUBLISH(TICMPBlockSocket) { P.List({kBlockSocketEntries, kSocksEntries}); }
VELKO_PUBLISH(TRAWBlockSocket) { P.List({kBlockSocketEntries}); }
VELKO_PUBLISH(TPGMMessageBlockSocket) { P.List({kBlockSocketEntries}); }
VELKO_PUBLISH(TPGMStreamBlockSocket) { P.List({kBlockSocketEntries}); }

namespace {
// The handles this program's sockets hold or accepted; only these (and
// INVALID_SOCKET) may be handed to a socket object.
struct THandleRegistry {
  // Guards handles; the three functions below take it for each access, since sockets of different
  // threads share the one set.
  std::mutex lock;
  std::unordered_set<int> handles;
};
// The first caller creates the registry, and C++ makes that initialisation of a local static safe
// when several threads arrive together.
THandleRegistry& handleRegistry() {
  static THandleRegistry* registry = new THandleRegistry;  // threads may use it during exit
  return *registry;
}
void registerHandle(int Handle) {
  std::lock_guard g(handleRegistry().lock);
  handleRegistry().handles.insert(Handle);
}
// Has to run before the descriptor is closed. After close the system may give the same number to
// another thread, and a late erase would then remove that thread's new entry.
void unregisterHandle(int Handle) {
  std::lock_guard g(handleRegistry().lock);
  handleRegistry().handles.erase(Handle);
}
bool knownHandle(int Handle) {
  std::lock_guard g(handleRegistry().lock);
  return handleRegistry().handles.contains(Handle);
}

// Gives the numeric text of an IPv4 or IPv6 address. A zeroed structure, as GetSinLocal leaves
// behind when there is no socket, has neither family and reads as 0.0.0.0.
std::string sinIP(const sockaddr_storage& Sin) {
  char text[INET6_ADDRSTRLEN] = "";
  if (Sin.ss_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(Sin).sin_addr, text, sizeof text);
  else if (Sin.ss_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(Sin).sin6_addr, text, sizeof text);
  else return "0.0.0.0";
  return text;
}

// The port is stored in network byte order, so it is swapped for the caller; an address with no
// known family gives 0.
int sinPort(const sockaddr_storage& Sin) {
  if (Sin.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(Sin).sin_port);
  if (Sin.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(Sin).sin6_port);
  return 0;
}

// The system calls want the size of the real address type, not of the larger storage. Any family
// other than IPv6 is measured as IPv4.
socklen_t sinLength(const sockaddr_storage& Sin) {
  return Sin.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

bool isIP4(const std::string& Text) {
  in_addr a;
  return inet_pton(AF_INET, Text.c_str(), &a) == 1;
}
bool isIP6(const std::string& Text) {
  in6_addr a;
  return inet_pton(AF_INET6, Text.c_str(), &a) == 1;
}

// Big-endian 16 bits, as SOCKS sends ports.
std::string codeInt(std::uint16_t Value) { return {char(Value >> 8), char(Value & 0xFF)}; }

// Turns the resolver's own codes, which are a separate number range from errno, into the codes
// GetErrorDesc knows. Anything not listed counts as host not found.
int resolverError(int Code) {
  switch (Code) {
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
    case EAI_NODATA: return WSANO_DATA;
    default: return WSAHOST_NOT_FOUND;
  }
}

// Writes to a peer that has gone must fail with EPIPE, not end the program.
void ignoreBrokenPipes() {
  // The signal setting belongs to the whole process, so it is made once, by whichever socket is
  // constructed first.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}
}  // namespace

// Fixed English texts for the codes that lastError_ can hold, both errno values and resolver
// codes. EAGAIN has no case of its own because on Linux it equals EWOULDBLOCK, and a repeated
// label would not compile. An unlisted code is shown by its number.
std::string GetErrorDesc(int ErrorCode) {
  switch (ErrorCode) {
    case 0: return "OK";
    case WSAHOST_NOT_FOUND: return "Host not found";
    case WSATRY_AGAIN: return "Non authoritative - host not found";
    case WSANO_RECOVERY: return "Non recoverable error";
    case WSANO_DATA: return "Valid name, no data record of requested type";
    case WSASYSNOTREADY: return "Network subsystem is unusable";
    case EINTR: return "Interrupted system call";
    case EBADF: return "Bad file number";
    case EACCES: return "Permission denied";
    case EPERM: return "Operation not permitted";
    case EINVAL: return "Invalid argument";
    case EMFILE: return "Too many open files";
    case EWOULDBLOCK: return "Operation would block";
    case EINPROGRESS: return "Operation now in progress";
    case EALREADY: return "Operation already in progress";
    case ENOTSOCK: return "Socket operation on nonsocket";
    case EDESTADDRREQ: return "Destination address required";
    case EMSGSIZE: return "Message too long";
    case EPROTOTYPE: return "Protocol wrong type for Socket";
    case ENOPROTOOPT: return "Protocol not available";
    case EPROTONOSUPPORT: return "Protocol not supported";
    case ESOCKTNOSUPPORT: return "Socket not supported";
    case EOPNOTSUPP: return "Operation not supported on Socket";
    case EPFNOSUPPORT: return "Protocol family not supported";
    case EAFNOSUPPORT: return "Address family not supported";
    case EADDRINUSE: return "Address already in use";
    case EADDRNOTAVAIL: return "Can't assign requested address";
    case ENETDOWN: return "Network is down";
    case ENETUNREACH: return "Network is unreachable";
    case ENETRESET: return "Network dropped connection on reset";
    case ECONNABORTED: return "Software caused connection abort";
    case ECONNRESET: return "Connection reset by peer";
    case ENOBUFS: return "No Buffer space available";
    case EISCONN: return "Socket is already connected";
    case ENOTCONN: return "Socket is not connected";
    case ESHUTDOWN: return "Can't send after Socket shutdown";
    case EPIPE: return "Broken pipe";
    case ETIMEDOUT: return "Connection timed out";
    case ECONNREFUSED: return "Connection refused";
    case EHOSTDOWN: return "Host is down";
    case EHOSTUNREACH: return "No route to host";
    default: return "Other Winsock error (" + std::to_string(ErrorCode) + ")";
  }
}

// ---- TBlockSocket

TBlockSocket::TBlockSocket() { ignoreBrokenPipes(); }

// The argument is accepted but has no effect; construction is the same as without it.
TBlockSocket::TBlockSocket(const std::string&) : TBlockSocket() {}

TBlockSocket::~TBlockSocket() {
  if (socket_ != INVALID_SOCKET) {
    // Unregistered first, while the number still belongs to this object; see unregisterHandle.
    unregisterHandle(socket_);
    ::close(socket_);
  }
}

void TBlockSocket::DoStatus(THookSocketReason Reason, const std::string& Value) { OnStatus(this, Reason, Value); }

std::string TBlockSocket::errorDescription() { return GetErrorDesc(lastError_); }

// Sets code and text together. The text comes from the virtual errorDescription and is fixed at
// this moment, so for TLS it describes the session's error as it stood when the failure was
// recorded.
void TBlockSocket::setError(int Code) {
  lastError_ = Code;
  lastErrorDesc_ = Code ? errorDescription() : "";
}

void TBlockSocket::ResetLastError() { setError(0); }

// Takes the result of a system call and reads errno if it is negative, so it must follow that call
// with nothing in between that could change errno. A result of zero or more clears an earlier
// error.
int TBlockSocket::SockCheck(int SockResult) {
  setError(SockResult < 0 ? errno : 0);
  return lastError_;
}

// Called last by the public operations. An operation still in progress or one that would block is
// a normal state of a non-blocking socket and passes silently. Other errors go to OnStatus first,
// so the handler sees them even when the throw follows; a refused connection on Linux arrives as
// "111,Connection refused".
void TBlockSocket::ExceptCheck() {
  if (lastError_ == 0 || lastError_ == EINPROGRESS || lastError_ == EWOULDBLOCK) return;
  DoStatus(HR_Error, std::to_string(lastError_) + "," + lastErrorDesc_);
  if (RaiseExcept) throw ESynapseError("TCP/IP Socket error " + std::to_string(lastError_) + ": " + lastErrorDesc_);
}

// Resolves a name or numeric address and a port into Sin. On failure it returns false with the
// error in lastError_ and Sin untouched; it does not throw, so callers finish with ExceptCheck.
bool TBlockSocket::SetSin(sockaddr_storage& Sin, const std::string& IP, const std::string& Port, bool Passive) {
  DoStatus(HR_ResolvingBegin, IP + ":" + Port);
  addrinfo hints{};
  int family = AF_UNSPEC;
  // Once a socket exists its family is fixed, and an address of the other family could not be used
  // with it, so the Family property counts just before creation.
  if (socket_ != INVALID_SOCKET) family = ip6Used_ ? AF_INET6 : AF_INET;
  else if (Family == SF_IP4) family = AF_INET;
  else if (Family == SF_IP6) family = AF_INET6;
  hints.ai_family = family;
  // Raw sockets pass 0, meaning any type, because getaddrinfo may refuse a port lookup for
  // SOCK_RAW.
  hints.ai_socktype = socketType() == SOCK_RAW ? 0 : socketType();
  // Matters when IP is empty: with AI_PASSIVE the result is the wildcard address, for listening on
  // all interfaces; without it, the loopback address.
  hints.ai_flags = Passive ? AI_PASSIVE : 0;
  const std::string port = Port.empty() ? "0" : Port;
  addrinfo* found = nullptr;
  const int rc = getaddrinfo(IP.empty() ? nullptr : IP.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) {
    // EAI_SYSTEM means the real cause is in errno; the other codes need translating.
    setError(rc == EAI_SYSTEM ? errno : resolverError(rc));
    return false;
  }
  // The resolver's first answer is the fallback, so a host with just an IPv6 address still works
  // when PreferIP4 is set.
  const addrinfo* chosen = found;
  if (family == AF_UNSPEC) {
    const int preferred = PreferIP4 ? AF_INET : AF_INET6;
    for (const addrinfo* a = found; a; a = a->ai_next)
      if (a->ai_family == preferred) {
        chosen = a;
        break;
      }
  }
  Sin = sockaddr_storage{};
  // The copy must come before freeaddrinfo, as chosen points into the list that call releases.
  std::memcpy(&Sin, chosen->ai_addr, chosen->ai_addrlen);
  freeaddrinfo(found);
  DoStatus(HR_ResolvingEnd, sinIP(Sin) + ":" + std::to_string(sinPort(Sin)));
  return true;
}

void TBlockSocket::InternalCreateSocket(const sockaddr_storage& Sin) {
  // An open socket is kept, so Bind followed by Connect works on the same descriptor. lastError_
  // is left as it was, which is why callers reset it beforehand.
  if (socket_ != INVALID_SOCKET) return;
  // Set before socketProtocol is called, because the ICMP class picks its protocol from this flag,
  // and before the options below, which choose IPv4 or IPv6 settings by it.
  ip6Used_ = Sin.ss_family == AF_INET6;
  const int type = socketType();
  // SOCK_CLOEXEC keeps the descriptor from being inherited by programs this process starts.
  const int handle = ::socket(Sin.ss_family, type | SOCK_CLOEXEC, socketProtocol());
  if (SockCheck(handle) != 0) return;
  socket_ = handle;
  registerHandle(handle);
  recvCounter_ = sendCounter_ = 0;
  // Text left over from an earlier connection must not be read as the start of the new one.
  LineBuffer.clear();
  DoStatus(HR_SocketCreate, ip6Used_ ? "IPv6" : "IPv4");
  // Options set before the socket existed are applied in the order they were given, so for the
  // same option the last value wins. OnCreateSocket runs after them and can override them.
  while (!delayedOptions_.empty()) {
    applyOption(delayedOptions_.front());
    delayedOptions_.pop_front();
  }
  OnCreateSocket(this);
}

void TBlockSocket::CreateSocket() {
  ResetLastError();
  // With SF_Any the family is not known until an address is resolved, so nothing is created here
  // and the socket comes into being in Bind, Connect or CreateSocketByName.
  if (Family == SF_Any) return;
  sockaddr_storage sin{};
  sin.ss_family = Family == SF_IP6 ? AF_INET6 : AF_INET;
  InternalCreateSocket(sin);
  ExceptCheck();
}

void TBlockSocket::CreateSocketByName(const std::string& Value) {
  ResetLastError();
  sockaddr_storage sin{};
  if (SetSin(sin, Value, "0", false)) InternalCreateSocket(sin);
  ExceptCheck();
}

void TBlockSocket::AbortSocket() {
  if (socket_ != INVALID_SOCKET) {
    unregisterHandle(socket_);
    ::close(socket_);
  }
  // Cleared before ExceptCheck, which may throw on an error still recorded; the object then
  // already counts as closed and the destructor will not close the number again.
  socket_ = INVALID_SOCKET;
  ExceptCheck();
  DoStatus(HR_SocketClose, "");
}

void TBlockSocket::CloseSocket() { AbortSocket(); }

void TBlockSocket::Bind(const std::string& IP, const std::string& Port) {
  ResetLastError();
  sockaddr_storage sin{};
  if (SetSin(sin, IP, Port, true)) {
    InternalCreateSocket(sin);
    // Covers both earlier steps: ResetLastError started at 0, and a failed socket call or option
    // would have left its code here.
    if (lastError_ == 0) {
      SockCheck(::bind(socket_, reinterpret_cast<sockaddr*>(&sin), sinLength(sin)));
      // Reads the address back from the system, so that after binding to port "0" GetLocalSinPort
      // returns the port that was actually assigned.
      GetSinLocal();
      LineBuffer.clear();
    }
  }
  ExceptCheck();
  DoStatus(HR_Bind, IP + ":" + Port);
}

// Connects to exactly the address given, with no proxy. The TCP class also uses it to reach the
// proxy itself. Unless ExceptCheck throws, HR_Connect is reported after a failed attempt as well,
// so the outcome has to be taken from LastError.
void TBlockSocket::directConnect(const std::string& IP, const std::string& Port) {
  ResetLastError();
  sockaddr_storage sin{};
  if (SetSin(sin, IP, Port, false)) {
    InternalCreateSocket(sin);
    if (lastError_ == 0) {
      auto* address = reinterpret_cast<sockaddr*>(&sin);
      if (ConnectionTimeout > 0) {
        const int flags = fcntl(socket_, F_GETFL);
        // A blocking connect has no time limit of its own, so the socket is made non-blocking, the
        // connection is started, and poll waits at most ConnectionTimeout milliseconds.
        fcntl(socket_, F_SETFL, flags | O_NONBLOCK);
        int rc = ::connect(socket_, address, sinLength(sin));
        if (rc < 0 && errno == EINPROGRESS) {
          pollfd p{socket_, POLLOUT, 0};
          if (poll(&p, 1, ConnectionTimeout) > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            // Writability means that the attempt has ended, not that it succeeded. SO_ERROR holds
            // the outcome, and 0 there clears lastError_.
            getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length);
            setError(error);
          } else {
            setError(WSAETIMEDOUT);
          }
        } else {
          // The connection was settled at once, either made or refused, as can happen with local
          // addresses.
          SockCheck(rc);
        }
        // Puts back the flags read before, so a socket that the user made non-blocking stays that
        // way and any other one blocks again.
        fcntl(socket_, F_SETFL, flags);
      } else {
        int rc;
        do rc = ::connect(socket_, address, sinLength(sin));
        while (rc < 0 && errno == EINTR);
        SockCheck(rc);
      }
      if (lastError_ == 0) GetSins();
      LineBuffer.clear();
    }
  }
  ExceptCheck();
  DoStatus(HR_Connect, IP + ":" + Port);
}

void TBlockSocket::Connect(const std::string& IP, const std::string& Port) { directConnect(IP, Port); }

void TBlockSocket::Listen() {
  SockCheck(::listen(socket_, SOMAXCONN));
  // GetSins does not touch lastError_, so the ExceptCheck after it still sees the result of
  // listen.
  GetSins();
  ExceptCheck();
  DoStatus(HR_Listen, "");
}

// Waits for a client and returns its descriptor, or a negative number on failure. This object goes
// on listening and does not keep the new handle; the caller owns it and usually passes it to
// SetSocket of another socket object. remoteSin_ of the listener then holds the client's address.
int TBlockSocket::Accept() {
  socklen_t length = sizeof remoteSin_;
  int handle;
  do handle = ::accept4(socket_, reinterpret_cast<sockaddr*>(&remoteSin_), &length, SOCK_CLOEXEC);
  while (handle < 0 && errno == EINTR);
  SockCheck(handle);
  // Without this entry SetSocket would reject the accepted handle.
  if (handle >= 0) registerHandle(handle);
  ExceptCheck();
  DoStatus(HR_Accept, "");
  return handle;
}

// Makes the object use an existing descriptor, which its destructor will then close. The handle
// held before is neither closed nor unregistered here, so passing INVALID_SOCKET detaches the
// object and leaves the descriptor open.
void TBlockSocket::SetSocket(int Value) {
  if (Value != INVALID_SOCKET && !knownHandle(Value))
    throw ESynapseError("Invalid socket handle " + std::to_string(std::uint32_t(Value)) +
                        ": not a socket of this program");
  recvCounter_ = sendCounter_ = 0;
  socket_ = Value;
  LineBuffer.clear();
  if (Value == INVALID_SOCKET) return;
  GetSins();
  // The family is worked out from the addresses, since the descriptor was created elsewhere; later
  // options and lookups depend on it.
  ip6Used_ = remoteSin_.ss_family == AF_INET6 || localSin_.ss_family == AF_INET6;
}

void TBlockSocket::GetSinLocal() {
  socklen_t length = sizeof localSin_;
  if (socket_ == INVALID_SOCKET || getsockname(socket_, reinterpret_cast<sockaddr*>(&localSin_), &length) != 0)
    localSin_ = sockaddr_storage{};
}

// Reads into a separate variable, so that a failed getpeername leaves remoteSin_ unchanged.
void TBlockSocket::GetSinRemote() {
  sockaddr_storage peer{};
  socklen_t length = sizeof peer;
  // A datagram socket keeps the peer it was given.
  if (socket_ != INVALID_SOCKET && getpeername(socket_, reinterpret_cast<sockaddr*>(&peer), &length) == 0)
    remoteSin_ = peer;
}

void TBlockSocket::GetSins() {
  GetSinLocal();
  GetSinRemote();
}

std::string TBlockSocket::LocalName() {
  char name[256] = "";
  // One byte less than the buffer, which starts zeroed, so the name is terminated even if the host
  // name is cut off.
  gethostname(name, sizeof name - 1);
  return name;
}

// Fills IPList with each address once, in the resolver's order. A failed lookup leaves the list
// empty and does not set lastError_.
void TBlockSocket::ResolveNameToIP(const std::string& Name, TStrings* IPList) {
  IPList->Clear();
  addrinfo hints{};
  hints.ai_family = Family == SF_IP4 ? AF_INET : Family == SF_IP6 ? AF_INET6 : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(Name.c_str(), nullptr, &hints, &found) != 0) return;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    sockaddr_storage sin{};
    std::memcpy(&sin, a->ai_addr, a->ai_addrlen);
    const std::string ip = sinIP(sin);
    if (IPList->IndexOf(ip) < 0) IPList->Add(ip);
  }
  freeaddrinfo(found);
}

std::string TBlockSocket::ResolveName(const std::string& Name) {
  sockaddr_storage sin{};
  // SetSin records its failures in lastError_, but a lookup here is a helper step, for example
  // while a SOCKS request is being built, so the earlier state is put back. A name that can't be
  // resolved is returned unchanged.
  const int savedError = lastError_;
  const std::string result = SetSin(sin, Name, "0", false) ? sinIP(sin) : Name;
  setError(savedError);
  return result;
}

std::string TBlockSocket::ResolveIPToName(const std::string& IP) {
  sockaddr_storage sin{};
  if (!SetSin(sin, IP, "0", false)) return IP;
  char host[NI_MAXHOST];
  // NI_NAMEREQD makes the call fail when there is no name, where it would otherwise return the
  // number as text; the caller then gets back the IP it passed in.
  if (getnameinfo(reinterpret_cast<sockaddr*>(&sin), sinLength(sin), host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0)
    return IP;
  return host;
}

// Takes a number or a service name. The whole text must be numeric to count as a number: "80"
// gives 80, while "http" goes to the services database under tcp or udp, whichever fits this
// socket. An unknown name gives 0.
std::uint16_t TBlockSocket::ResolvePort(const std::string& Port) {
  char* end = nullptr;
  const long number = std::strtol(Port.c_str(), &end, 10);
  if (!Port.empty() && *end == '\0') return std::uint16_t(number);
  const servent* service = getservbyname(Port.c_str(), socketType() == SOCK_DGRAM ? "udp" : "tcp");
  return service ? ntohs(std::uint16_t(service->s_port)) : 0;
}

void TBlockSocket::SetRemoteSin(const std::string& IP, const std::string& Port) {
  sockaddr_storage sin{};
  if (SetSin(sin, IP, Port, false)) remoteSin_ = sin;
}

std::string TBlockSocket::GetLocalSinIP() { return sinIP(localSin_); }
std::string TBlockSocket::GetRemoteSinIP() { return sinIP(remoteSin_); }
int TBlockSocket::GetLocalSinPort() { return sinPort(localSin_); }
int TBlockSocket::GetRemoteSinPort() { return sinPort(remoteSin_); }

// Waits for poll events and returns more than 0 when ready, 0 on time-out and -1 with errno set on
// failure, the form SockCheck expects.
int TBlockSocket::waitFor(short Events, int Timeout) {
  if (socket_ == INVALID_SOCKET) {
    errno = EBADF;
    return -1;
  }
  auto once = [&](int ms) {
    pollfd p{socket_, Events, 0};
    int rc;
    do rc = poll(&p, 1, ms);
    while (rc < 0 && errno == EINTR);
    // poll reports a descriptor that is not open as a positive result with POLLNVAL, which would
    // otherwise look like readiness.
    if (rc > 0 && (p.revents & POLLNVAL)) {
      errno = EBADF;
      return -1;
    }
    return rc;
  };
  // Without a heartbeat the wait is a single poll. A negative time-out means waiting without
  // limit, and it takes this path too, so OnHeartbeat is not called during it.
  if (HeartbeatRate <= 0 || Timeout < 0) return once(Timeout);
  int left = Timeout;
  for (;;) {
    // The wait is cut into pieces no longer than HeartbeatRate. With Timeout 1000 and
    // HeartbeatRate 300 the pieces are 300, 300, 300 and 100, with a heartbeat after each of the
    // first three.
    const int piece = left < HeartbeatRate ? left : HeartbeatRate;
    const int rc = once(piece);
    left -= piece;
    if (rc != 0 || left <= 0) return rc;
    OnHeartbeat(this);
    if (StopFlag) {
      // A stop request ends one wait and is used up by it; the caller sees the same result as a
      // time-out.
      StopFlag = false;
      return 0;
    }
  }
}

// A time-out is not an error here: it returns false with lastError_ at 0, so callers can tell it
// from a failed wait.
bool TBlockSocket::waitReady(short Events, int Timeout, THookSocketReason Reason) {
  const int rc = waitFor(Events, Timeout);
  SockCheck(rc);
  const bool ready = lastError_ == 0 && rc > 0;
  ExceptCheck();
  if (ready) DoStatus(Reason, "");
  return ready;
}

bool TBlockSocket::CanRead(int Timeout) { return waitReady(POLLIN, Timeout, HR_CanRead); }
bool TBlockSocket::CanWrite(int Timeout) { return waitReady(POLLOUT, Timeout, HR_CanWrite); }

int TBlockSocket::WaitingData() {
  int count = 0;
  if (socket_ == INVALID_SOCKET || ioctl(socket_, FIONREAD, &count) != 0) return 0;
  return count;
}

// The lowest read step, replaced by the TCP class for TLS and by the datagram class. A read broken
// off by a signal is simply repeated.
int TBlockSocket::rawRecv(char* Buffer, int Len) {
  ssize_t n;
  do n = ::recv(socket_, Buffer, std::size_t(Len), 0);
  while (n < 0 && errno == EINTR);
  return int(n);
}

int TBlockSocket::rawSend(const char* Buffer, int Len) {
  ssize_t n;
  do n = ::send(socket_, Buffer, std::size_t(Len), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  return int(n);
}

// Appends up to MaxLen received bytes to Into and returns the count, or a negative number on
// failure. The count and recvCounter_ are raw bytes, taken before OnReadFilter can change the
// length of the text.
int TBlockSocket::channelRead(std::string& Into, int MaxLen) {
  // Straight into the caller's text: large transfers copy each byte once less.
  const std::size_t start = Into.size();
  Into.resize(start + std::size_t(MaxLen));
  const int n = rawRecv(Into.data() + start, MaxLen);
  // Cuts off the unused part; on failure this restores Into to its old length.
  Into.resize(start + std::size_t(std::max(n, 0)));
  if (n < 0) {
    // The TLS read has already recorded its own error, and errno says nothing about that one, so
    // it is kept.
    if (lastError_ == 0) SockCheck(n);
    return n;
  }
  recvCounter_ += n;
  if (n > 0) {
    OnMonitor(this, false, Into.data() + start, n);
    DoStatus(HR_ReadCount, std::to_string(n));
    if (OnReadFilter.Assigned()) {
      // The filter gets just the newly read bytes; what was in Into before has been filtered
      // already or belongs to the caller.
      std::string raw = Into.substr(start);
      OnReadFilter(this, raw);
      Into.replace(start, std::string::npos, raw);
    }
  }
  return n;
}

bool TBlockSocket::channelWrite(const std::string& Data) {
  std::size_t done = 0;
  // The system may take part of the data at a time, so the loop goes on from the first unsent
  // byte: for 10000 bytes, a send of 6000 is followed by one of the remaining 4000. False means
  // that some of the data may already have gone out.
  while (done < Data.size()) {
    const int n = rawSend(Data.data() + done, int(Data.size() - done));
    if (n <= 0) {
      // A blocking socket's send time-out passing is a time-out like a read's.
      if (lastError_ == 0 && !nonBlockMode_ && (errno == EAGAIN || errno == EWOULDBLOCK)) setError(WSAETIMEDOUT);
      // Reached with lastError_ at 0 when neither TLS nor the time-out case has set an error. In
      // non-blocking mode a full send buffer ends up here as EWOULDBLOCK, which ExceptCheck does
      // not report.
      if (lastError_ == 0) SockCheck(-1);
      return false;
    }
    OnMonitor(this, true, Data.data() + done, n);
    done += std::size_t(n);
    sendCounter_ += n;
    DoStatus(HR_WriteCount, std::to_string(n));
  }
  return true;
}

// Gives the buffered layer's three failures the same codes that system calls produce, so users
// need to look at lastError_ alone.
void TBlockSocket::channelFault(TChannelFault Fault) {
  switch (Fault) {
    case TChannelFault::Timeout: setError(WSAETIMEDOUT); break;
    case TChannelFault::Closed: setError(WSAECONNRESET); break;
    case TChannelFault::LineTooLong: setError(WSAENOBUFS); break;
  }
}

void TBlockSocket::channelWait(int Ms) {
  DoStatus(HR_Wait, std::to_string(Ms));
  TByteChannel::channelWait(Ms);
}

int TBlockSocket::GetSocketType() { return socketType(); }
int TBlockSocket::GetSocketProtocol() { return socketProtocol(); }

// Lets options be set at any time: before the socket exists they are queued for
// InternalCreateSocket, afterwards they take effect at once.
void TBlockSocket::DelayedOption(const TSynaOption& Value) {
  if (socket_ == INVALID_SOCKET) delayedOptions_.push_back(Value);
  else applyOption(Value);
}

void TBlockSocket::applyOption(const TSynaOption& Option) {
  const bool ip6 = ip6Used_;
  auto setInt = [&](int level, int name, int value) {
    SockCheck(setsockopt(socket_, level, name, &value, sizeof value));
  };
  switch (Option.Option) {
    case SOT_Linger: {
      // The value is in milliseconds but SO_LINGER counts whole seconds, so 2500 becomes 2.
      linger l{Option.Enabled ? 1 : 0, Option.Value / 1000};
      SockCheck(setsockopt(socket_, SOL_SOCKET, SO_LINGER, &l, sizeof l));
      break;
    }
    case SOT_RecvBuff: setInt(SOL_SOCKET, SO_RCVBUF, Option.Value); break;
    case SOT_SendBuff: setInt(SOL_SOCKET, SO_SNDBUF, Option.Value); break;
    case SOT_NonBlock: {
      const int flags = fcntl(socket_, F_GETFL);
      SockCheck(fcntl(socket_, F_SETFL, Option.Enabled ? flags | O_NONBLOCK : flags & ~O_NONBLOCK));
      // channelWrite reads this flag to tell a passed send time-out from a non-blocking socket
      // that is merely full.
      nonBlockMode_ = Option.Enabled;
      break;
    }
    case SOT_RecvTimeout:
    case SOT_SendTimeout: {
      // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 µs. A value
      // of 0 means no time limit to the system.
      timeval t{Option.Value / 1000, (Option.Value % 1000) * 1000};
      SockCheck(
          setsockopt(socket_, SOL_SOCKET, Option.Option == SOT_RecvTimeout ? SO_RCVTIMEO : SO_SNDTIMEO, &t, sizeof t));
      break;
    }
    case SOT_Reuse: setInt(SOL_SOCKET, SO_REUSEADDR, Option.Enabled ? 1 : 0); break;
    case SOT_TTL:
      // IPv6 has its own option level and calls the limit hops, so the IPv4 option would not set
      // it.
      if (ip6) setInt(IPPROTO_IPV6, IPV6_UNICAST_HOPS, Option.Value);
      else setInt(IPPROTO_IP, IP_TTL, Option.Value);
      break;
    case SOT_Broadcast: setInt(SOL_SOCKET, SO_BROADCAST, Option.Enabled ? 1 : 0); break;
    case SOT_MulticastTTL:
      if (ip6) setInt(IPPROTO_IPV6, IPV6_MULTICAST_HOPS, Option.Value);
      else setInt(IPPROTO_IP, IP_MULTICAST_TTL, Option.Value);
      break;
    case SOT_MulticastLoop:
      if (ip6) setInt(IPPROTO_IPV6, IPV6_MULTICAST_LOOP, Option.Enabled ? 1 : 0);
      else setInt(IPPROTO_IP, IP_MULTICAST_LOOP, Option.Enabled ? 1 : 0);
      break;
  }
}

namespace {
TSynaOption makeOption(TSynaOptionType Type, bool Enabled, int Value) {
  TSynaOption o;
  o.Option = Type;
  o.Enabled = Enabled;
  o.Value = Value;
  return o;
}
// Returns 0 both for a missing socket and for a failed query, without touching lastError_.
int getIntOption(int Socket, int Level, int Name) {
  int value = 0;
  socklen_t length = sizeof value;
  if (Socket == INVALID_SOCKET || getsockopt(Socket, Level, Name, &value, &length) != 0) return 0;
  return value;
}
}  // namespace

void TBlockSocket::SetLinger(bool Enable, int Linger) { DelayedOption(makeOption(SOT_Linger, Enable, Linger)); }
void TBlockSocket::EnableReuse(bool Value) { DelayedOption(makeOption(SOT_Reuse, Value, 0)); }
void TBlockSocket::SetTimeout(int Timeout) {
  SetSendTimeout(Timeout);
  SetRecvTimeout(Timeout);
}
void TBlockSocket::SetSendTimeout(int Timeout) { DelayedOption(makeOption(SOT_SendTimeout, true, Timeout)); }
void TBlockSocket::SetRecvTimeout(int Timeout) { DelayedOption(makeOption(SOT_RecvTimeout, true, Timeout)); }
// Asks the system, not the value last set; Linux reserves twice the requested size and reports
// that, so setting 8192 may read back as 16384. An option still queued shows as 0.
int TBlockSocket::SizeRecvBuffer() { return getIntOption(socket_, SOL_SOCKET, SO_RCVBUF); }
void TBlockSocket::SetSizeRecvBuffer(int Value) { DelayedOption(makeOption(SOT_RecvBuff, true, Value)); }
int TBlockSocket::SizeSendBuffer() { return getIntOption(socket_, SOL_SOCKET, SO_SNDBUF); }
void TBlockSocket::SetSizeSendBuffer(int Value) { DelayedOption(makeOption(SOT_SendBuff, true, Value)); }
void TBlockSocket::SetNonBlockMode(bool Value) { DelayedOption(makeOption(SOT_NonBlock, Value, 0)); }
int TBlockSocket::TTL() {
  return ip6Used_ ? getIntOption(socket_, IPPROTO_IPV6, IPV6_UNICAST_HOPS) : getIntOption(socket_, IPPROTO_IP, IP_TTL);
}
void TBlockSocket::SetTTL(int Value) { DelayedOption(makeOption(SOT_TTL, true, Value)); }

// ---- TSocksBlockSocket

bool TSocksBlockSocket::socksFail(int Code) {
  // The reply code from the proxy, or -1 when there was no usable one.
  socksLastError_ = Code;
  // An error already recorded, such as a time-out while reading the reply, is the truer cause and
  // is kept.
  if (lastError_ == 0) {
    // Written directly, since setError would replace the text with the general one for this code.
    lastError_ = WSAECONNREFUSED;
    lastErrorDesc_ = "SOCKS proxy refused the request" + (Code >= 0 ? " (reply " + std::to_string(Code) + ")" : "");
  }
  return false;
}

// Does the greeting and login that SOCKS5 requires before a request. The older versions have no
// such step, so for them it succeeds without sending anything. The TCP connection to the proxy
// must already be open.
bool TSocksBlockSocket::SocksOpen() {
  usingSocks_ = false;
  if (SocksType != ST_Socks5) {
    usingSocks_ = true;
    return true;
  }
  // Offers no login, or with a user name set, both password login and no login; the proxy picks
  // one. The explicit lengths are needed because the text contains zero bytes, where a plain
  // literal would end.
  SendString(SocksUsername.empty() ? std::string("\x05\x01\x00", 3) : std::string("\x05\x02\x02\x00", 4));
  std::string reply = RecvBufferStr(2, SocksTimeout);
  if (reply.size() < 2 || reply[0] != 5) return socksFail(-1);
  switch (reply[1]) {
    case 0: break;
    case 2: {
      // The login message carries a length byte before the name and before the password, as
      // neither has a terminator.
      SendString(std::string(1, '\x01') + char(SocksUsername.size()) + SocksUsername + char(SocksPassword.size()) +
                 SocksPassword);
      reply = RecvBufferStr(2, SocksTimeout);
      if (reply.size() < 2 || reply[1] != 0) {
        socksFail(-1);
        lastErrorDesc_ = "SOCKS proxy refused the login";
        return false;
      }
      break;
    }
    default: {
      socksFail(-1);
      // Set after socksFail, which would otherwise put its general text over this one.
      lastErrorDesc_ = "SOCKS proxy wants a login method this client does not offer";
      return false;
    }
  }
  usingSocks_ = true;
  return true;
}

// Builds the address part of a request. The versions order it differently: SOCKS4 sends port,
// address and a zero-terminated user name, SOCKS5 sends a type byte, the address and then the
// port. Port 1080 goes out as the bytes 4 and 56, since 4 * 256 + 56 = 1080.
std::string TSocksBlockSocket::socksCode(const std::string& IP, const std::string& Port) {
  const std::uint16_t port = ResolvePort(Port);
  std::string host = IP;
  if (SocksType != ST_Socks5) {
    if (SocksResolver && !isIP4(host)) {
      const std::string resolved = ResolveName(host);
      // SOCKS4 has room for an IPv4 address alone, so a name that resolves to IPv6, or not at all,
      // stays a name and is left to the proxy.
      if (isIP4(resolved)) host = resolved;
    }
    std::string code = codeInt(port);
    in_addr a{};
    if (inet_pton(AF_INET, host.c_str(), &a) == 1)
      return code + std::string(reinterpret_cast<const char*>(&a), 4) + SocksUsername + '\0';
    // SOCKS 4a: the address 0.0.0.1 tells the proxy to resolve the name.
    return code + std::string("\0\0\0\x01", 4) + SocksUsername + '\0' + host + '\0';
  }
  // ResolveName returns the name itself on failure, so the request then falls through to the host
  // name form below. With SocksResolver off, names go to the proxy unresolved.
  if (SocksResolver) host = ResolveName(host);
  std::string code;
  in_addr a4{};
  in6_addr a6{};
  if (inet_pton(AF_INET, host.c_str(), &a4) == 1) code = '\x01' + std::string(reinterpret_cast<const char*>(&a4), 4);
  else if (inet_pton(AF_INET6, host.c_str(), &a6) == 1)
    code = '\x04' + std::string(reinterpret_cast<const char*>(&a6), 16);
  else code = '\x03' + std::string(1, char(host.size())) + host;
  return code + codeInt(port);
}

// Sends the command with its target; Cmd 1 asks for an outgoing connection. SOCKS5 has a reserved
// zero byte after the command, which SOCKS4 lacks.
bool TSocksBlockSocket::SocksRequest(std::uint8_t Cmd, const std::string& IP, const std::string& Port) {
  const std::string head = SocksType != ST_Socks5 ? std::string{'\x04', char(Cmd)}
                                                  : std::string{'\x05', char(Cmd), '\0'};
  SendString(head + socksCode(IP, Port));
  return lastError_ == 0;
}

// Reads the proxy's answer and keeps the address and port it reports in SocksResponseIP and
// SocksResponsePort. After false, lastError_ is set and socksLastError_ holds the proxy's code or
// -1.
bool TSocksBlockSocket::SocksResponse() {
  SocksResponseIP.clear();
  SocksResponsePort.clear();
  socksLastError_ = -1;
  std::string reply;
  if (SocksType != ST_Socks5) {
    reply = RecvBufferStr(8, SocksTimeout);
    // The error test comes first, because after a failed read the reply may be too short to index.
    if (lastError_ != 0 || reply[0] != 0) return socksFail(-1);
    socksLastError_ = std::uint8_t(reply[1]);
    // In SOCKS4 the code for a granted request is 90, not 0.
    if (socksLastError_ != 90) return socksFail(socksLastError_);
    in_addr a{};
    std::memcpy(&a, reply.data() + 4, 4);
    char text[INET_ADDRSTRLEN];
    SocksResponseIP = inet_ntop(AF_INET, &a, text, sizeof text);
    // The high byte comes first: the bytes 1 and 187 give 1 * 256 + 187 = 443. The casts stop
    // bytes above 127 from being taken as negative.
    SocksResponsePort = std::to_string((std::uint8_t(reply[2]) << 8) | std::uint8_t(reply[3]));
    return true;
  }
  reply = RecvBufferStr(4, SocksTimeout);
  if (lastError_ != 0 || reply[0] != 5) return socksFail(-1);
  std::string address;
  // The address length depends on its type, so the first four bytes are read alone and the rest
  // follows from the fourth one: 4 bytes, a length byte and a name, or 16 bytes.
  switch (reply[3]) {
    case 1: address = RecvBufferStr(4, SocksTimeout); break;
    case 3: {
      const std::uint8_t length = RecvByte(SocksTimeout);
      address = RecvBufferStr(length, SocksTimeout);
      break;
    }
    case 4: address = RecvBufferStr(16, SocksTimeout); break;
    default: return socksFail(-1);
  }
  const std::string port = RecvBufferStr(2, SocksTimeout);
  if (lastError_ != 0) return socksFail(-1);
  // The status is judged after the address and port have been read, so no part of the reply stays
  // in the stream to be taken for data.
  socksLastError_ = std::uint8_t(reply[1]);
  if (socksLastError_ != 0) return socksFail(socksLastError_);
  char text[INET6_ADDRSTRLEN] = "";
  if (reply[3] == 1) inet_ntop(AF_INET, address.data(), text, sizeof text);
  else if (reply[3] == 4) inet_ntop(AF_INET6, address.data(), text, sizeof text);
  // A host name is already text; the numeric forms were converted just above.
  SocksResponseIP = reply[3] == 3 ? address : text;
  SocksResponsePort = std::to_string((std::uint8_t(port[0]) << 8) | std::uint8_t(port[1]));
  return true;
}

// ---- TTCPBlockSocket

TTCPBlockSocket::TTCPBlockSocket() : ssl_(std::make_unique<TSSLOpenSSL>(this)) {}

TTCPBlockSocket::~TTCPBlockSocket() {
  // Must happen here and not in the base destructor, which runs later and closes the descriptor
  // that the TLS shutdown still writes to.
  if (ssl_->SSLEnabled()) ssl_->Shutdown();
}

// TLS failures are recorded under WSASYSNOTREADY, and this swaps the general text for that code
// for the one the TLS library gave.
std::string TTCPBlockSocket::errorDescription() {
  if (lastError_ == WSASYSNOTREADY && ssl_->LastError() != 0) return ssl_->LastErrorDesc();
  return TSocksBlockSocket::errorDescription();
}

int TTCPBlockSocket::socketProtocol() const { return IPPROTO_TCP; }

std::string TTCPBlockSocket::GetLocalSinIP() { return TSocksBlockSocket::GetLocalSinIP(); }

int TTCPBlockSocket::WaitingData() {
  // With TLS: what the session holds decrypted and about what the socket holds.
  const int pending = ssl_->SSLEnabled() ? ssl_->WaitingData() : 0;
  return pending + TSocksBlockSocket::WaitingData();
}

bool TTCPBlockSocket::CanRead(int Timeout) {
  // Bytes already decrypted are inside the TLS session, where poll can't see them. Without this
  // test the wait could time out although data is ready.
  if (ssl_->SSLEnabled() && ssl_->WaitingData() > 0) {
    ResetLastError();
    DoStatus(HR_CanRead, "");
    return true;
  }
  return TSocksBlockSocket::CanRead(Timeout);
}

// Closes in layers: the TLS goodbye needs a working connection, then the sending side is ended,
// and the descriptor is closed last. The proxy flags are cleared so that the next Connect starts
// afresh.
void TTCPBlockSocket::CloseSocket() {
  if (ssl_->SSLEnabled()) ssl_->Shutdown();
  if (socket_ != INVALID_SOCKET) ::shutdown(socket_, SHUT_WR);
  usingSocks_ = false;
  httpTunnel_ = false;
  TSocksBlockSocket::CloseSocket();
}

void TTCPBlockSocket::Connect(const std::string& IP, const std::string& Port) {
  // Keeps the host the caller asked for, even when the connection itself goes to a proxy.
  connectedHost_ = IP;
  // If both proxies are set, SOCKS is used and the HTTP tunnel settings are ignored.
  if (!SocksIP.empty()) socksConnect(IP, Port);
  else if (!HTTPTunnelIP.empty()) httpTunnelConnect(IP, Port);
  else directConnect(IP, Port);
  // Runs after any proxy has agreed, so the handler gets a stream that already leads to the
  // target.
  if (lastError_ == 0) OnAfterConnect(this);
}

void TTCPBlockSocket::socksConnect(const std::string& IP, const std::string& Port) {
  directConnect(SocksIP, SocksPort);
  // directConnect has already reported this error, so there is no second ExceptCheck.
  if (lastError_ != 0) return;
  // Each step runs if the one before it succeeded. The result of SocksResponse need not be tested,
  // as a refusal is left in lastError_ for ExceptCheck. A successful call reports HR_Connect
  // twice, first for the proxy and then for the target.
  if (SocksOpen() && SocksRequest(1, IP, Port)) SocksResponse();
  ExceptCheck();
  DoStatus(HR_Connect, IP + ":" + Port);
}

void TTCPBlockSocket::httpTunnelConnect(const std::string& IP, const std::string& Port) {
  directConnect(HTTPTunnelIP, HTTPTunnelPort);
  if (lastError_ != 0) return;
  httpTunnel_ = false;
  HTTPTunnelError.clear();
  // The brackets separate the colons of an IPv6 address from the one before the port, as in
  // [::1]:443.
  const std::string host = isIP6(IP) ? "[" + IP + "]" : IP;
  std::string request = "CONNECT " + host + ":" + Port + " HTTP/1.0\r\n";
  if (!HTTPTunnelUser.empty())
    request += "Proxy-Authorization: Basic " + EncodeBase64(HTTPTunnelUser + ":" + HTTPTunnelPass) + "\r\n";
  SendString(request + "\r\n");
  std::string line;
  bool first = true;
  do {
    // Reads the answer up to and including its blank line, so that the next read begins with the
    // target's own data. Ending lines at "\n" and dropping a "\r" accepts both line endings.
    line = RecvTerminated(HTTPTunnelTimeout, "\n");
    if (lastError_ != 0) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (first) {
      // In "HTTP/1.0 200 OK" the status code starts at index 9, and any code beginning with 2
      // opens the tunnel. The length test makes sure all three digits are there. For a 407 answer
      // the whole line is kept in HTTPTunnelError.
      httpTunnel_ = line.rfind("HTTP/", 0) == 0 && line.size() > 11 && line[9] == '2';
      if (!httpTunnel_) HTTPTunnelError = line;
      first = false;
    }
  } while (!line.empty());
  if (lastError_ == 0 && !httpTunnel_) {
    // Set without setError, so the text can carry the proxy's status line.
    lastError_ = WSAECONNREFUSED;
    lastErrorDesc_ = "HTTP proxy refused the tunnel: " + HTTPTunnelError;
  }
  ExceptCheck();
  DoStatus(HR_Connect, IP + ":" + Port);
}

// Starts TLS as the client on a connection that is already open, through a proxy too. The code set
// on failure is the one errorDescription answers with the TLS library's text.
void TTCPBlockSocket::SSLDoConnect() {
  ResetLastError();
  if (!ssl_->Connect()) setError(WSASYSNOTREADY);
  ExceptCheck();
}

void TTCPBlockSocket::SSLDoShutdown() {
  ResetLastError();
  ssl_->BiShutdown();
}

// The server side of the handshake, for a socket that was given an accepted handle. With
// RaiseExcept set a failure throws instead of returning false.
bool TTCPBlockSocket::SSLAcceptConnection() {
  ResetLastError();
  if (!ssl_->Accept()) setError(WSASYSNOTREADY);
  ExceptCheck();
  return lastError_ == 0;
}

bool TTCPBlockSocket::tlsRecordWaiting() {
  if (ssl_->WaitingData() > 0) return true;
  // A record's header: type, version, and its length in two bytes.
  unsigned char header[5];
  // MSG_PEEK leaves the header in place for the TLS library to read, and MSG_DONTWAIT keeps this
  // test from blocking when fewer than five bytes are there.
  if (::recv(socket_, header, sizeof header, MSG_PEEK | MSG_DONTWAIT) != ssize_t(sizeof header)) return false;
  // The length covers what follows the header: length bytes 1 and 44 mean 300, so 305 bytes must
  // be waiting before the record counts as whole.
  return TSocksBlockSocket::WaitingData() >= int(sizeof header) + (header[3] << 8 | header[4]);
}

int TTCPBlockSocket::rawRecv(char* Buffer, int Len) {
  if (!ssl_->SSLEnabled()) return TSocksBlockSocket::rawRecv(Buffer, Len);
  int n = ssl_->RecvBuffer(Buffer, Len);
  if (n < 0) {
    // Recorded here because the failure is not in errno; channelRead leaves an error that is
    // already set alone.
    setError(WSASYSNOTREADY);
    return n;
  }
  // A TLS read gives one record; the records already here whole come along
  // (a part of one would make the read wait for the rest).
  while (n > 0 && n < Len && tlsRecordWaiting()) {
    const int more = ssl_->RecvBuffer(Buffer + n, Len - n);
    // The bytes read so far are still good, so they are returned even if a further record brings
    // nothing.
    if (more <= 0) break;
    n += more;
  }
  return n;
}

int TTCPBlockSocket::rawSend(const char* Buffer, int Len) {
  if (!ssl_->SSLEnabled()) return TSocksBlockSocket::rawSend(Buffer, Len);
  const int n = ssl_->SendBuffer(Buffer, Len);
  // As in rawRecv, set at once so that channelWrite does not read errno for a TLS failure.
  if (n < 0) setError(WSASYSNOTREADY);
  return n;
}

// ---- datagram sockets

void TDgramBlockSocket::Connect(const std::string& IP, const std::string& Port) {
  ResetLastError();
  sockaddr_storage sin{};
  if (SetSin(sin, IP, Port, false)) {
    // No connect call is made for datagrams: the peer is just remembered as the target for
    // rawSend, so packets from other senders can still arrive.
    remoteSin_ = sin;
    InternalCreateSocket(sin);
    LineBuffer.clear();
  }
  ExceptCheck();
  DoStatus(HR_Connect, IP + ":" + Port);
}

// Each packet's sender becomes the peer, so a send after a receive answers whoever wrote last. To
// go on writing to a fixed address, set it again with SetRemoteSin or Connect.
int TDgramBlockSocket::rawRecv(char* Buffer, int Len) {
  sockaddr_storage from{};
  socklen_t length = sizeof from;
  ssize_t n;
  do n = ::recvfrom(socket_, Buffer, std::size_t(Len), 0, reinterpret_cast<sockaddr*>(&from), &length);
  while (n < 0 && errno == EINTR);
  if (n >= 0) remoteSin_ = from;
  return int(n);
}

int TDgramBlockSocket::rawSend(const char* Buffer, int Len) {
  ssize_t n;
  do
    n = ::sendto(socket_, Buffer, std::size_t(Len), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&remoteSin_),
                 sinLength(remoteSin_));
  while (n < 0 && errno == EINTR);
  return int(n);
}

int TUDPBlockSocket::socketProtocol() const { return IPPROTO_UDP; }

void TUDPBlockSocket::EnableBroadcast(bool Value) { DelayedOption(makeOption(SOT_Broadcast, Value, 0)); }
void TUDPBlockSocket::EnableMulticastLoop(bool Value) { DelayedOption(makeOption(SOT_MulticastLoop, Value, 0)); }
int TUDPBlockSocket::MulticastTTL() {
  return ip6Used_ ? getIntOption(socket_, IPPROTO_IPV6, IPV6_MULTICAST_HOPS)
                  : getIntOption(socket_, IPPROTO_IP, IP_MULTICAST_TTL);
}
void TUDPBlockSocket::SetMulticastTTL(int Value) { DelayedOption(makeOption(SOT_MulticastTTL, true, Value)); }

// Joins or leaves a multicast group. Unlike the options above this is not queued, so the socket
// has to exist first, and the address must be of the socket's own family; otherwise EINVAL is
// recorded.
void TUDPBlockSocket::multicastMembership(const std::string& MCastIP, bool Join) {
  ResetLastError();
  if (ip6Used_) {
    ipv6_mreq request{};
    if (inet_pton(AF_INET6, MCastIP.c_str(), &request.ipv6mr_multiaddr) != 1) setError(EINVAL);
    else
      SockCheck(setsockopt(socket_, IPPROTO_IPV6, Join ? IPV6_ADD_MEMBERSHIP : IPV6_DROP_MEMBERSHIP, &request,
                           sizeof request));
  } else {
    ip_mreq request{};
    // Leaves the choice of network interface to the system.
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    if (inet_pton(AF_INET, MCastIP.c_str(), &request.imr_multiaddr) != 1) setError(EINVAL);
    else
      SockCheck(
          setsockopt(socket_, IPPROTO_IP, Join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request, sizeof request));
  }
  ExceptCheck();
}

void TUDPBlockSocket::AddMulticast(const std::string& MCastIP) { multicastMembership(MCastIP, true); }
void TUDPBlockSocket::DropMulticast(const std::string& MCastIP) { multicastMembership(MCastIP, false); }

// Depends on ip6Used_, which InternalCreateSocket sets just before asking for the protocol.
int TICMPBlockSocket::socketProtocol() const { return ip6Used_ ? int(IPPROTO_ICMPV6) : int(IPPROTO_ICMP); }
int TRAWBlockSocket::socketProtocol() const { return IPPROTO_RAW; }

namespace {
// The PGM classes can be constructed, but they throw as soon as a socket type is needed, which in
// Bind and Connect happens while SetSin resolves the address.
[[noreturn]] void noPGM() { throw ESynapseError("PGM sockets are not supported on this platform"); }
}  // namespace
int TPGMMessageBlockSocket::socketType() const { noPGM(); }
int TPGMStreamBlockSocket::socketType() const { noPGM(); }
