// The socket library's enumerations and hook event types, shared by the
// sockets, the TLS layer, the serial port, the server threads and the
// protocol clients (whose enumerations are already here for the binding).
#pragma once

#include <string>

#include "platform/classes/events.h"

enum THookSocketReason {
  HR_ResolvingBegin,
  HR_ResolvingEnd,
  HR_SocketCreate,
  HR_SocketClose,
  HR_Bind,
  HR_Connect,
  HR_CanRead,
  HR_CanWrite,
  HR_Listen,
  HR_Accept,
  HR_ReadCount,
  HR_WriteCount,
  HR_Wait,
  HR_Error
};
enum TSocketFamily { SF_Any, SF_IP4, SF_IP6 };
enum TSocksType { ST_Socks5, ST_Socks4 };
enum TSSLType { LT_all, LT_SSLv2, LT_SSLv3, LT_TLSv1, LT_TLSv1_1, LT_SSHv2 };
enum TSynaOptionType {
  SOT_Linger,
  SOT_RecvBuff,
  SOT_SendBuff,
  SOT_NonBlock,
  SOT_RecvTimeout,
  SOT_SendTimeout,
  SOT_Reuse,
  SOT_TTL,
  SOT_Broadcast,
  SOT_MulticastTTL,
  SOT_MulticastLoop
};
enum TTransferEncoding { TE_UNKNOWN, TE_IDENTITY, TE_CHUNKED };
enum TPOP3AuthType { POP3AuthAll, POP3AuthLogin, POP3AuthAPOP };
enum TMessPriority { MP_unknown, MP_low, MP_normal, MP_high };
// The 108 character sets, by ordinal (ISO_8859_1 is 0, CP1125 is 107).
using TMimeChar = int;
enum TMimeEncoding { ME_7BIT, ME_8BIT, ME_QUOTED_PRINTABLE, ME_BASE64, ME_UU, ME_XX };
enum TMimePrimary { MP_TEXT, MP_MULTIPART, MP_MESSAGE, MP_BINARY };
enum THookSerialReason {
  HSR_SerialClose,
  HSR_Connect,
  HSR_CanRead,
  HSR_CanWrite,
  HSR_ReadCount,
  HSR_WriteCount,
  HSR_Wait
};

extern const TTypeInfo TI_THookSocketReason, TI_TSocketFamily, TI_TSocksType, TI_TSSLType, TI_TSynaOptionType,
    TI_TTransferEncoding, TI_TPOP3AuthType, TI_TMessPriority, TI_TMimeChar, TI_TMimeEncoding, TI_TMimePrimary,
    TI_THookSerialReason;

extern const TTypeInfo TI_THookSocketStatus, TI_THookDataFilter, TI_THookCreateSocket, TI_THookAfterConnect,
    TI_THookVerifyCert, TI_THookHeartbeat, TI_THookMonitor, TI_THookSerialStatus, TI_TFTPStatus;

using THookSocketStatus =
    TEvent<&TI_THookSocketStatus, void(TObject* Sender, THookSocketReason Reason, const std::string& Value)>;
// Value is the data just received; what the handler leaves in it is passed on.
using THookDataFilter = TEvent<&TI_THookDataFilter, void(TObject* Sender, std::string& Value)>;
using THookCreateSocket = TEvent<&TI_THookCreateSocket, void(TObject* Sender)>;
using THookAfterConnect = TEvent<&TI_THookAfterConnect, void(TObject* Sender)>;
// Answers whether the peer's certificate is accepted.
using THookVerifyCert = TEvent<&TI_THookVerifyCert, bool(TObject* Sender)>;
using THookHeartbeat = TEvent<&TI_THookHeartbeat, void(TObject* Sender)>;
// Every block written (Writing) or read, before any filter.
using THookMonitor = TEvent<&TI_THookMonitor, void(TObject* Sender, bool Writing, const void* Buffer, int Len)>;
using THookSerialStatus =
    TEvent<&TI_THookSerialStatus, void(TObject* Sender, THookSerialReason Reason, const std::string& Value)>;
// Each command line an FTP client sends (Response False; passwords masked)
// and each reply line it reads.
using TFTPStatus = TEvent<&TI_TFTPStatus, void(TObject* Sender, bool Response, const std::string& Value)>;

// The invalid socket handle; scripts read it as the unsigned 4294967295.
constexpr int INVALID_SOCKET = -1;
