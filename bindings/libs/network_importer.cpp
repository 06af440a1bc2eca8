/*
 * Publishes a networking and serial-port library to a Pascal-style script engine. Class importers
 * attach script declarations to native methods, and constant tables gather those importers with
 * the enumerations, event bridges and free routines. TSynapseImport passes the tables to its base
 * class and itself adds one constant. At run time a script call arrives as an object pointer plus
 * a Variant of arguments, goes through an adapter such as Native or a lambda, and comes back as a
 * Variant. The declaration texts are plain strings, so the compiler does not check them against
 * the native signatures, and parameter order has to be kept in step by hand.
 */
#include "bindings/libs/network_importer.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/control_event_bridges.h"
#include "core/type_descriptors.h"
#include "platform/classes/list.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/net/block_serial.h"
#include "platform/net/block_socket.h"
#include "platform/net/custom_ssl.h"
#include "platform/net/ftp_send.h"
#include "platform/net/http_send.h"
#include "platform/net/imap_send.h"
#include "platform/net/mime_charsets.h"
#include "platform/net/mime_part.h"
#include "platform/net/net_text.h"
#include "platform/net/pop3_send.h"
#include "platform/net/smtp_send.h"
#include "platform/rtl/base64.h"

// The lambda is the factory for this importer, and its cast gives the return type TObject* that
// the macro's argument needs. The bridge classes defined below it are the ones kEventBridges
// refers to through StaticClass; an event type with a new signature needs both a definition here
// and a row there.
VELKO_CLASS_DEFINE(TSynapseImport, TTableImporter, [] { return static_cast<TObject*>(new TSynapseImport); })
VELKO_BRIDGE_DEFINE(THookSocketStatusHandler)
VELKO_BRIDGE_DEFINE(THookSerialStatusHandler)
VELKO_BRIDGE_DEFINE(THookDataFilterHandler)
VELKO_BRIDGE_DEFINE(THookVerifyCertHandler)
VELKO_BRIDGE_DEFINE(TOnReciveSocketDataHandler)
VELKO_BRIDGE_DEFINE(TOnNewTCPThreadHandler)
VELKO_BRIDGE_DEFINE(TOnReciveDataHandler)

namespace {

// "constructor Create" of class C makes exactly a C, whatever class the script named.
template <class C>
Variant createExactly(TObject*, Variant&) {
  // Both parameters are unnamed because neither the target object nor the arguments matter: C is
  // fixed at compile time and must have a default constructor. A class that should be built as
  // itself therefore registers its own instantiation, as the derived sockets do. Constructors that
  // take arguments need a lambda instead.
  return ObjectResult(new C);
}

// A one-character text as the native character: its first byte, or 0 when empty.
char charArg(const Variant& Value) {
  // A longer text is cut to its first byte without an error: "Even" gives 'E', the same as "E".
  // Used for the parity argument of Config and for the character fields of the DCB.
  const std::string s = Value.toString();
  return s.empty() ? '\0' : s[0];
}

// T is named by the caller and V is deduced from the getter, which must be a const method without
// arguments. The missing setter stops a script from assigning the property. It does not freeze an
// object handed out this way: a script that reads SSL or Lines can still call that object's own
// methods.
template <class T, class V>
void readOnly(TVpType* AType, const char* Name, const char* TypeName, V (T::*Get)() const) {
  // The nullptr in the setter position is what makes the property read-only. The RTS and DTR
  // properties of the serial port use the mirror image, with nullptr as the getter.
  AType->AddProperty(Name, TypeName, NativeGetter<T>(Get), nullptr);
}

// The three properties are bound straight to data members, so an assignment changes the record and
// runs no further logic. No constructor is registered for the class here.
void importSynaOption(TVpType* AType) {
  AType->AddProperty("Option", "TSynaOptionType", FieldGetter<TSynaOption>(&TSynaOption::Option),
                     FieldSetter<TSynaOption>(&TSynaOption::Option));
  AType->AddProperty("Enabled", "Boolean", FieldGetter<TSynaOption>(&TSynaOption::Enabled),
                     FieldSetter<TSynaOption>(&TSynaOption::Enabled));
  AType->AddProperty("Value", "Integer", FieldGetter<TSynaOption>(&TSynaOption::Value),
                     FieldSetter<TSynaOption>(&TSynaOption::Value));
}

// The framed receives and sends sockets and the serial port both declare so.
template <class T>
void addFramedRecv(TVpType* AType) {
  // The method pointers belong to TByteChannel while T is the class the script sees, so T has to
  // derive from TByteChannel. It is instantiated for TBlockSocket and TBlockSerial; a declaration
  // changed here changes for both.
  AType->AddTypeMethod("function RecvBlock(Timeout: Integer): AnsiString", Native<T>(&TByteChannel::RecvBlock));
  AType->AddTypeMethod("procedure RecvStreamRaw(const Stream: TStream; Timeout: Integer)",
                       Native<T>(&TByteChannel::RecvStreamRaw));
  // Timeout comes before Size, and both are integers, so swapping them in the text would still
  // compile and register but would pass a byte count as the wait time. Keep the order of the
  // native method.
  AType->AddTypeMethod("procedure RecvStreamSize(const Stream: TStream; Timeout: Integer; Size: Integer)",
                       Native<T>(&TByteChannel::RecvStreamSize));
  AType->AddTypeMethod("procedure RecvStream(const Stream: TStream; Timeout: Integer)",
                       Native<T>(&TByteChannel::RecvStream));
}
template <class T>
void addFramedSend(TVpType* AType) {
  // The sending half is a separate helper so that an importer can place it independently of the
  // receiving half: the socket registers its receives first, the serial port its sends. Unlike the
  // receives, these declarations carry no timeout.
  AType->AddTypeMethod("procedure SendInteger(Data: integer)", Native<T>(&TByteChannel::SendInteger));
  AType->AddTypeMethod("procedure SendBlock(const Data: AnsiString)", Native<T>(&TByteChannel::SendBlock));
  AType->AddTypeMethod("procedure SendStreamRaw(const Stream: TStream)", Native<T>(&TByteChannel::SendStreamRaw));
  AType->AddTypeMethod("procedure SendStream(const Stream: TStream)", Native<T>(&TByteChannel::SendStream));
}

// Methods are registered first, then properties. The last property, Socket, converts between
// signed and unsigned: a native handle of -1 is shown as 4294967295. The setter reads 64 bits
// because that number does not fit a signed 32-bit integer, and the cast to int turns it back into
// -1. Reading the value with toInt32 instead would put this round trip at risk.
void importBlockSocket(TVpType* AType) {
  using S = TBlockSocket;
  AType->AddTypeMethod("constructor Create", createExactly<TBlockSocket>);
  // A second constructor under another name, written as a lambda because createExactly passes no
  // arguments on. Arguments are counted from zero, so at(0) is Stub.
  AType->AddTypeMethod("constructor CreateAlternate(Stub: string)",
                       [](TObject*, Variant& p) { return ObjectResult(new TBlockSocket(p.at(0).toString())); });
  AType->AddTypeMethod("procedure CreateSocket", Native<S>(&S::CreateSocket));
  AType->AddTypeMethod("procedure CreateSocketByName(const Value: String)", Native<S>(&S::CreateSocketByName));
  AType->AddTypeMethod("procedure CloseSocket", Native<S>(&S::CloseSocket));
  AType->AddTypeMethod("procedure AbortSocket", Native<S>(&S::AbortSocket));
  // IP and Port are both texts, here as in Connect and SetRemoteSin. A port is therefore written
  // '80', not 80, which is also why cHttpProtocol is registered as a string.
  AType->AddTypeMethod("procedure Bind(IP, Port: string)", Native<S>(&S::Bind));
  AType->AddTypeMethod("procedure Connect(IP, Port: string)", Native<S>(&S::Connect));
  AType->AddTypeMethod("procedure Listen", Native<S>(&S::Listen));
  AType->AddTypeMethod("function Accept: Pointer", Native<S>(&S::Accept));
  AType->AddTypeMethod("procedure SetLinger(Enable: Boolean; Linger: Integer)", Native<S>(&S::SetLinger));
  AType->AddTypeMethod("procedure GetSinLocal", Native<S>(&S::GetSinLocal));
  AType->AddTypeMethod("procedure GetSinRemote", Native<S>(&S::GetSinRemote));
  AType->AddTypeMethod("procedure GetSins", Native<S>(&S::GetSins));
  AType->AddTypeMethod("procedure ResetLastError", Native<S>(&S::ResetLastError));
  AType->AddTypeMethod("function SockCheck(SockResult: Integer): Integer", Native<S>(&S::SockCheck));
  AType->AddTypeMethod("procedure ExceptCheck", Native<S>(&S::ExceptCheck));
  AType->AddTypeMethod("function LocalName: string", Native<S>(&S::LocalName));
  // The addresses come back through the list object the script supplies. In Pascal, const on an
  // object parameter protects the reference and not the contents, so the native method can still
  // fill the list.
  AType->AddTypeMethod("procedure ResolveNameToIP(Name: string; const IPList: TStrings)",
                       Native<S>(&S::ResolveNameToIP));
  AType->AddTypeMethod("function ResolveName(Name: string): string", Native<S>(&S::ResolveName));
  AType->AddTypeMethod("function ResolveIPToName(IP: string): string", Native<S>(&S::ResolveIPToName));
  AType->AddTypeMethod("function ResolvePort(Port: string): Word", Native<S>(&S::ResolvePort));
  AType->AddTypeMethod("procedure SetRemoteSin(IP, Port: string)", Native<S>(&S::SetRemoteSin));
  // The word virtual belongs to the script declaration text. Which native override runs is decided
  // by the C++ method itself, since a call through a member pointer dispatches virtually when the
  // method is virtual.
  AType->AddTypeMethod("function GetLocalSinIP: string; virtual", Native<S>(&S::GetLocalSinIP));
  AType->AddTypeMethod("function GetRemoteSinIP: string", Native<S>(&S::GetRemoteSinIP));
  AType->AddTypeMethod("function GetLocalSinPort: Integer", Native<S>(&S::GetLocalSinPort));
  AType->AddTypeMethod("function GetRemoteSinPort: Integer", Native<S>(&S::GetRemoteSinPort));
  AType->AddTypeMethod("function CanRead(Timeout: Integer): Boolean", Native<S>(&S::CanRead));
  // CanReadEx is taken from TByteChannel, whereas CanRead above is named through the socket class.
  // The serial port is registered with the same split, so a change to the TByteChannel method
  // reaches both transports.
  AType->AddTypeMethod("function CanReadEx(Timeout: Integer): Boolean", Native<S>(&TByteChannel::CanReadEx));
  AType->AddTypeMethod("function CanWrite(Timeout: Integer): Boolean", Native<S>(&S::CanWrite));
  AType->AddTypeMethod("procedure EnableReuse(Value: Boolean)", Native<S>(&S::EnableReuse));
  AType->AddTypeMethod("procedure SetTimeout(Timeout: Integer)", Native<S>(&S::SetTimeout));
  AType->AddTypeMethod("procedure SetSendTimeout(Timeout: Integer)", Native<S>(&S::SetSendTimeout));
  AType->AddTypeMethod("procedure SetRecvTimeout(Timeout: Integer)", Native<S>(&S::SetRecvTimeout));
  AType->AddTypeMethod("function GetSocketType: integer", Native<S>(&S::GetSocketType));
  AType->AddTypeMethod("function GetSocketProtocol: integer", Native<S>(&S::GetSocketProtocol));
  AType->AddTypeMethod("function RecvByte(Timeout: Integer): Byte", Native<S>(&TByteChannel::RecvByte));
  AType->AddTypeMethod("function RecvInteger(Timeout: Integer): Integer", Native<S>(&TByteChannel::RecvInteger));
  AType->AddTypeMethod("function RecvString(Timeout: Integer): AnsiString", Native<S>(&TByteChannel::RecvString));
  AType->AddTypeMethod("function RecvTerminated(Timeout: Integer; const Terminator: AnsiString): AnsiString",
                       Native<S>(&TByteChannel::RecvTerminated));
  AType->AddTypeMethod("function RecvPacket(Timeout: Integer): AnsiString", Native<S>(&TByteChannel::RecvPacket));
  // Adds the four block and stream receives whose declarations are shared with the serial port.
  // The receives above stay outside the helper because the serial importer words some of them
  // differently, for example Recvstring.
  addFramedRecv<S>(AType);
  AType->AddTypeMethod("function WaitingData: Integer", Native<S>(&S::WaitingData));
  AType->AddTypeMethod("function WaitingDataEx: Integer", Native<S>(&TByteChannel::WaitingDataEx));
  AType->AddTypeMethod("procedure SendString(Data: AnsiString)", Native<S>(&TByteChannel::SendString));
  AType->AddTypeMethod("procedure SendByte(Data: Byte)", Native<S>(&TByteChannel::SendByte));
  addFramedSend<S>(AType);

  readOnly<S>(AType, "LastError", "Integer", &S::LastError);
  readOnly<S>(AType, "LastErrorDesc", "string", &S::LastErrorDesc);
  // Works on the LineBuffer member directly. An assignment replaces the whole buffer at once and
  // does not go through a receive method, so text that was still held there is gone.
  AType->AddProperty(
      "LineBuffer", "AnsiString", [](TObject* i) { return Variant(As<S>(i)->LineBuffer); },
      [](TObject* i, const Variant& v) { As<S>(i)->LineBuffer = v.toString(); });
  // Getter and setter are template arguments, and the braced list gives the script name and type.
  // Unlike a bare field, both directions run a native method, so writing the property can have
  // effects beyond storing a number.
  AddAccessorProperty<&S::SizeRecvBuffer, &S::SetSizeRecvBuffer>(AType, {{"SizeRecvBuffer", "Integer"}});
  AddAccessorProperty<&S::SizeSendBuffer, &S::SetSizeSendBuffer>(AType, {{"SizeSendBuffer", "Integer"}});
  AddAccessorProperty<&S::NonBlockMode, &S::SetNonBlockMode>(AType, {{"NonBlockMode", "Boolean"}});
  AddAccessorProperty<&S::TTL, &S::SetTTL>(AType, {{"TTL", "Integer"}});
  readOnly<S>(AType, "IP6used", "Boolean", &S::IP6used);
  readOnly<S>(AType, "RecvCounter", "Integer", &S::RecvCounter);
  readOnly<S>(AType, "SendCounter", "Integer", &S::SendCounter);
  // Read as an unsigned 32-bit number, so the invalid handle is 4294967295.
  AType->AddProperty(
      "Socket", "LongInt", [](TObject* i) { return Variant(static_cast<unsigned>(As<S>(i)->Socket())); },
      [](TObject* i, const Variant& v) { As<S>(i)->SetSocket(static_cast<int>(v.toInt64())); });
}

void importSocksBlockSocket(TVpType* AType) {
  using S = TSocksBlockSocket;
  // Registered again for this class because the instantiation used for TBlockSocket would
  // construct a plain TBlockSocket. The same reasoning applies to the TCP and UDP sockets below.
  AType->AddTypeMethod("constructor Create", createExactly<TSocksBlockSocket>);
  // In SOCKS version 5 the negotiation of the authentication method comes before the request, and
  // the reply is read after it. A script that drives the steps by hand calls these three in the
  // order they are listed and checks the Boolean of one before going on to the next.
  AType->AddTypeMethod("function SocksOpen: Boolean", Native<S>(&S::SocksOpen));
  AType->AddTypeMethod("function SocksRequest(Cmd: Byte; const IP, Port: string): Boolean",
                       Native<S>(&S::SocksRequest));
  AType->AddTypeMethod("function SocksResponse: Boolean", Native<S>(&S::SocksResponse));
  readOnly<S>(AType, "UsingSocks", "Boolean", &S::UsingSocks);
  readOnly<S>(AType, "SocksLastError", "integer", &S::SocksLastError);
}

void importTCPBlockSocket(TVpType* AType) {
  using S = TTCPBlockSocket;
  AType->AddTypeMethod("constructor Create", createExactly<TTCPBlockSocket>);
  // Connect and shutdown are declared as procedures and give the script no result, while
  // SSLAcceptConnection returns a Boolean. Code that starts a client handshake has to learn the
  // outcome from the state of the socket or of its SSL object.
  AType->AddTypeMethod("procedure SSLDoConnect", Native<S>(&S::SSLDoConnect));
  AType->AddTypeMethod("procedure SSLDoShutdown", Native<S>(&S::SSLDoShutdown));
  AType->AddTypeMethod("function SSLAcceptConnection: Boolean", Native<S>(&S::SSLAcceptConnection));
  // The declared type TCustomSSL has its own row in kClasses, so a script can go on to call the
  // certificate and cipher queries on the returned object. Without a setter it cannot exchange the
  // object for another one.
  readOnly<S>(AType, "SSL", "TCustomSSL", &S::SSL);
  readOnly<S>(AType, "HTTPTunnel", "Boolean", &S::HTTPTunnel);
}

void importUDPBlockSocket(TVpType* AType) {
  using S = TUDPBlockSocket;
  // Pascal keywords ignore case, so the capital letter in Constructor makes no difference to the
  // declaration.
  AType->AddTypeMethod("Constructor Create", createExactly<TUDPBlockSocket>);
  AType->AddTypeMethod("procedure EnableBroadcast(Value: Boolean)", Native<S>(&S::EnableBroadcast));
  // Joining and leaving a multicast group both name the group by its address text, so a script
  // passes DropMulticast the same address it gave to AddMulticast.
  AType->AddTypeMethod("procedure AddMulticast(MCastIP:string)", Native<S>(&S::AddMulticast));
  AType->AddTypeMethod("procedure DropMulticast(MCastIP:string)", Native<S>(&S::DropMulticast));
  AType->AddTypeMethod("procedure EnableMulticastLoop(Value: Boolean)", Native<S>(&S::EnableMulticastLoop));
  AddAccessorProperty<&S::MulticastTTL, &S::SetMulticastTTL>(AType, {{"MulticastTTL", "Integer"}});
}

void importCustomSSL(TVpType* AType) {
  using S = TCustomSSL;
  // TakingNil marks the parameter for which the script may pass nil, and it finds the parameter by
  // name. The text "Value" must therefore match the declaration; renaming one without the other
  // would detach the permission. The constructor itself gets whatever ObjectArg yields for that
  // argument.
  AType->AddTypeMethod("constructor Create(const Value: TTCPBlockSocket)",
                       TakingNil({"Value"}, [](TObject*, Variant& p) {
                         return ObjectResult(new TCustomSSL(ObjectArg<TTCPBlockSocket>(p.at(0))));
                       }));
  AType->AddTypeMethod("procedure Assign(const Value: TCustomSSL)", Native<S>(&S::Assign));
  AType->AddTypeMethod("function LibVersion: String", Native<S>(&S::LibVersion));
  AType->AddTypeMethod("function LibName: String", Native<S>(&S::LibName));
  AType->AddTypeMethod("function Connect: boolean", Native<S>(&S::Connect));
  AType->AddTypeMethod("function Accept: boolean", Native<S>(&S::Accept));
  AType->AddTypeMethod("function Shutdown: boolean", Native<S>(&S::Shutdown));
  AType->AddTypeMethod("function BiShutdown: boolean", Native<S>(&S::BiShutdown));
  AType->AddTypeMethod("function WaitingData: Integer", Native<S>(&S::WaitingData));
  AType->AddTypeMethod("function GetSSLVersion: string", Native<S>(&S::GetSSLVersion));
  AType->AddTypeMethod("function GetPeerSubject: string", Native<S>(&S::GetPeerSubject));
  AType->AddTypeMethod("function GetPeerSerialNo: integer", Native<S>(&S::GetPeerSerialNo));
  AType->AddTypeMethod("function GetPeerIssuer: string", Native<S>(&S::GetPeerIssuer));
  AType->AddTypeMethod("function GetPeerName: string", Native<S>(&S::GetPeerName));
  // Declared cardinal, the one unsigned result in this class, so a hash with its top bit set is
  // described to the script as a large positive number rather than a negative one.
  AType->AddTypeMethod("function GetPeerNameHash: cardinal", Native<S>(&S::GetPeerNameHash));
  AType->AddTypeMethod("function GetPeerFingerprint: string", Native<S>(&S::GetPeerFingerprint));
  AType->AddTypeMethod("function GetCertInfo: string", Native<S>(&S::GetCertInfo));
  AType->AddTypeMethod("function GetCipherName: string", Native<S>(&S::GetCipherName));
  AType->AddTypeMethod("function GetCipherBits: integer", Native<S>(&S::GetCipherBits));
  AType->AddTypeMethod("function GetCipherAlgBits: integer", Native<S>(&S::GetCipherAlgBits));
  AType->AddTypeMethod("function GetVerifyCert: integer", Native<S>(&S::GetVerifyCert));
  readOnly<S>(AType, "SSLEnabled", "Boolean", &S::SSLEnabled);
  readOnly<S>(AType, "LastError", "integer", &S::LastError);
  readOnly<S>(AType, "LastErrorDesc", "string", &S::LastErrorDesc);
}

// A DCB field read and written as its own width; Char fields as one-character texts.
template <class F>
void dcbProperty(TVpType* AType, const char* Name, const char* TypeName, F TDCB::*Field) {
  // The test is for exactly char, so unsigned char fields take the numeric branch: a byte field
  // holding 8 reads as the number 8, not as a character. In this branch "A" is stored as 65 and
  // reads back as "A". An empty text stores 0, which reads back as a text of length one holding a
  // zero byte, not as an empty text.
  if constexpr (std::is_same_v<F, char>) {
    AType->AddProperty(
        Name, TypeName, [Field](TObject* i) { return Variant(std::string(1, As<TBlockSerial>(i)->DCB.*Field)); },
        [Field](TObject* i, const Variant& v) { As<TBlockSerial>(i)->DCB.*Field = charArg(v); });
  } else {
    // The native field type decides the stored width, not the type name shown to the script. The
    // value is read as 64 bits and then cast to F, so excess high bits are dropped without an
    // error: an unsigned 8-bit field given 300 keeps 44, because 300 - 256 = 44. Reading widens to
    // unsigned, so a 32-bit value above 2147483647 stays positive.
    AType->AddProperty(
        Name, TypeName,
        [Field](TObject* i) { return Variant(static_cast<unsigned>(As<TBlockSerial>(i)->DCB.*Field)); },
        [Field](TObject* i, const Variant& v) { As<TBlockSerial>(i)->DCB.*Field = static_cast<F>(v.toInt64()); });
  }
}

// Mirrors much of the socket's interface, since both classes share TByteChannel, and adds port
// setup, modem lines and the DCB fields. Members with the same script name should keep matching
// declarations, so that scripts can move from one transport to the other.
void importBlockSerial(TVpType* AType) {
  using S = TBlockSerial;
  AType->AddTypeMethod("constructor Create", createExactly<TBlockSerial>);
  // Native gets no class argument here, unlike its neighbours, and works out the call from the
  // function pointer alone. GetErrorDescr is registered the same way.
  AType->AddTypeMethod("function GetVersion: string", Native(&S::GetVersion));
  AType->AddTypeMethod("procedure CloseSocket", Native<S>(&S::CloseSocket));
  AType->AddTypeMethod(
      "procedure Config(baud, bits: integer; parity: char; stop: integer; softflow, hardflow: boolean)",
      [](TObject* i, Variant& p) {
        // Written by hand because parity is a script character and has to pass through charArg.
        // The indices follow the declaration: a call Config(9600, 8, 'N', 0, false, true) gives
        // baud 9600 at 0, bits 8 at 1, parity 'N' at 2, stop 0 at 3, softflow false at 4 and
        // hardflow true at 5.
        As<S>(i)->Config(p.at(0).toInt32(), p.at(1).toInt32(), charArg(p.at(2)), p.at(3).toInt32(), p.at(4).toBool(),
                         p.at(5).toBool());
        // A script procedure has no result, but the handler signature still demands a Variant, so
        // an empty one is returned.
        return Variant();
      });
  AType->AddTypeMethod("procedure Connect(comport: string)", Native<S>(&S::Connect));
  // The DCB_ property setters registered further down change the DCB member and do not call this
  // method. A script that edits those fields has to call SetCommState itself afterwards, and
  // should call GetCommState before editing rather than after, so that a refresh does not
  // overwrite its changes.
  AType->AddTypeMethod("procedure SetCommState", Native<S>(&S::SetCommState));
  AType->AddTypeMethod("procedure GetCommState", Native<S>(&S::GetCommState));
  AType->AddTypeMethod("procedure SendByte(data: byte)", Native<S>(&TByteChannel::SendByte));
  AType->AddTypeMethod("procedure SendString(data: AnsiString)", Native<S>(&TByteChannel::SendString));
  addFramedSend<S>(AType);
  // SendStreamIndy and its receiving partner are registered for the serial port and not for
  // sockets, which is why they stay out of the shared helpers even though both belong to
  // TByteChannel.
  AType->AddTypeMethod("procedure SendStreamIndy(const Stream: TStream)", Native<S>(&TByteChannel::SendStreamIndy));
  AType->AddTypeMethod("function RecvPacket(Timeout: Integer): AnsiString", Native<S>(&TByteChannel::RecvPacket));
  AType->AddTypeMethod("function RecvByte(timeout: integer): byte", Native<S>(&TByteChannel::RecvByte));
  AType->AddTypeMethod("function RecvTerminated(Timeout: Integer; const Terminator: AnsiString): AnsiString",
                       Native<S>(&TByteChannel::RecvTerminated));
  // Pascal identifiers ignore case, so scripts can write RecvString here as they do for a socket.
  // Both names lead to the same TByteChannel method.
  AType->AddTypeMethod("function Recvstring(timeout: integer): AnsiString", Native<S>(&TByteChannel::RecvString));
  AType->AddTypeMethod("function RecvInteger(Timeout: Integer): Integer", Native<S>(&TByteChannel::RecvInteger));
  addFramedRecv<S>(AType);
  AType->AddTypeMethod("procedure RecvStreamIndy(const Stream: TStream; Timeout: Integer)",
                       Native<S>(&TByteChannel::RecvStreamIndy));
  AType->AddTypeMethod("function WaitingData: integer", Native<S>(&S::WaitingData));
  AType->AddTypeMethod("function WaitingDataEx: integer", Native<S>(&TByteChannel::WaitingDataEx));
  AType->AddTypeMethod("function SendingData: integer", Native<S>(&S::SendingData));
  AType->AddTypeMethod("procedure EnableRTSToggle(value: boolean)", Native<S>(&S::EnableRTSToggle));
  AType->AddTypeMethod("procedure Flush", Native<S>(&S::Flush));
  AType->AddTypeMethod("procedure Purge", Native<S>(&S::Purge));
  AType->AddTypeMethod("function CanRead(Timeout: integer): boolean", Native<S>(&S::CanRead));
  AType->AddTypeMethod("function CanWrite(Timeout: integer): boolean", Native<S>(&S::CanWrite));
  AType->AddTypeMethod("function CanReadEx(Timeout: integer): boolean", Native<S>(&TByteChannel::CanReadEx));
  AType->AddTypeMethod("function ModemStatus: integer", Native<S>(&S::ModemStatus));
  AType->AddTypeMethod("procedure SetBreak(Duration: integer)", Native<S>(&S::SetBreak));
  // The reply text is the function result, and the success flag is kept apart in the ATResult
  // property. A script reads ATResult straight after the command, before another command can
  // change it.
  AType->AddTypeMethod("function ATCommand(value: AnsiString): AnsiString", Native<S>(&S::ATCommand));
  AType->AddTypeMethod("function ATConnect(value: AnsiString): AnsiString", Native<S>(&S::ATConnect));
  AType->AddTypeMethod("function SerialCheck(SerialResult: integer): integer", Native<S>(&S::SerialCheck));
  AType->AddTypeMethod("procedure ExceptCheck", Native<S>(&S::ExceptCheck));
  AType->AddTypeMethod("procedure SetSynaError(ErrNumber: integer)", Native<S>(&S::SetSynaError));
  AType->AddTypeMethod("procedure RaiseSynaError(ErrNumber: integer)", Native<S>(&S::RaiseSynaError));
  // The port-lock probe of another platform: never touches a port here.
  AType->AddTypeMethod("function cpomComportAccessible: boolean", [](TObject*, Variant&) { return Variant(false); });
  // Does nothing, so scripts that pair it with the probe above still run. The probe answers False
  // whatever the state of the port, so a script that makes its Connect depend on it takes the
  // False branch.
  AType->AddTypeMethod("procedure cpomReleaseComport", [](TObject*, Variant&) { return Variant(); });
  AType->AddTypeMethod("function GetErrorDescr(ErrorCode: integer): string", Native(&S::GetErrorDescr));

  readOnly<S>(AType, "Device", "string", &S::Device);
  readOnly<S>(AType, "LastError", "integer", &S::LastError);
  readOnly<S>(AType, "LastErrorDesc", "string", &S::LastErrorDesc);
  readOnly<S>(AType, "ATResult", "Boolean", &S::ATResult);
  // RTS and DTR are write-only because they are outputs driven by this end of the line. CTS, DSR,
  // Carrier and Ring are inputs driven by the other end, so they have a getter and no setter.
  AType->AddProperty("RTS", "Boolean", nullptr, NativeSetter<S>(&S::SetRTS));
  AType->AddProperty("CTS", "Boolean", NativeGetter<S>(&S::CTS), nullptr);
  AType->AddProperty("DTR", "Boolean", nullptr, NativeSetter<S>(&S::SetDTR));
  AType->AddProperty("DSR", "Boolean", NativeGetter<S>(&S::DSR), nullptr);
  AType->AddProperty("Carrier", "Boolean", NativeGetter<S>(&S::Carrier), nullptr);
  AType->AddProperty("Ring", "Boolean", NativeGetter<S>(&S::Ring), nullptr);
  readOnly<S>(AType, "InstanceActive", "Boolean", &S::InstanceActive);
  // The send and receive limits are separate members, read and written directly. They can differ,
  // and a script that needs a current limit reads the one for that direction.
  AType->AddProperty(
      "MaxSendBandwidth", "Integer", [](TObject* i) { return Variant(As<S>(i)->MaxSendBandwidth); },
      [](TObject* i, const Variant& v) { As<S>(i)->MaxSendBandwidth = v.toInt32(); });
  AType->AddProperty(
      "MaxRecvBandwidth", "Integer", [](TObject* i) { return Variant(As<S>(i)->MaxRecvBandwidth); },
      [](TObject* i, const Variant& v) { As<S>(i)->MaxRecvBandwidth = v.toInt32(); });
  // Write-only, and it runs SetMaxBandwidth rather than storing into a member here. Reading
  // MaxBandwidth is not possible; the two properties above are the readable ones.
  AType->AddProperty("MaxBandwidth", "Integer", nullptr,
                     [](TObject* i, const Variant& v) { As<S>(i)->SetMaxBandwidth(v.toInt32()); });
  AddAccessorProperty<&S::SizeRecvBuffer, &S::SetSizeRecvBuffer>(AType, {{"SizeRecvBuffer", "integer"}});

  // Flattens the DCB structure into properties of the port object, with the prefix keeping its
  // names apart from methods and other properties. The accessors look up the port's DCB at the
  // time of the call, so they see the current contents and not a copy taken at registration.
  dcbProperty(AType, "DCB_DCBlength", "word", &TDCB::DCBlength);
  dcbProperty(AType, "DCB_BaudRate", "word", &TDCB::BaudRate);
  // Flags is exposed as one whole number, not as separate switches. To change a single bit a
  // script reads the value, alters that bit and writes everything back; writing just the one bit
  // would clear the others.
  dcbProperty(AType, "DCB_Flags", "Longint", &TDCB::Flags);
  dcbProperty(AType, "DCB_wReserved", "word", &TDCB::wReserved);
  dcbProperty(AType, "DCB_XonLim", "word", &TDCB::XonLim);
  dcbProperty(AType, "DCB_XoffLim", "word", &TDCB::XoffLim);
  dcbProperty(AType, "DCB_ByteSize", "byte", &TDCB::ByteSize);
  // Declared as a byte, in contrast to Config, which takes parity as a character. The two forms
  // are not interchangeable: the 'N' given to Config is a letter, while this property holds the
  // DCB's own number.
  dcbProperty(AType, "DCB_Parity", "byte", &TDCB::Parity);
  dcbProperty(AType, "DCB_StopBits", "byte", &TDCB::StopBits);
  // With plain char as the native field type, these five use the text branch of dcbProperty. A
  // script assigns a one-character string, and further characters are ignored.
  dcbProperty(AType, "DCB_XonChar", "Char", &TDCB::XonChar);
  dcbProperty(AType, "DCB_XoffChar", "Char", &TDCB::XoffChar);
  dcbProperty(AType, "DCB_ErrorChar", "Char", &TDCB::ErrorChar);
  dcbProperty(AType, "DCB_EofChar", "Char", &TDCB::EofChar);
  dcbProperty(AType, "DCB_EvtChar", "Char", &TDCB::EvtChar);
  dcbProperty(AType, "DCB_wReserved1", "word", &TDCB::wReserved1);
}

// The server threads start once built when not created suspended.
template <class C>
Variant createThread(TObject*, Variant& Params) {
  // Uses the TThread factory rather than new C so that the start can follow complete construction.
  // A thread started from inside a base constructor could run before the derived part exists. With
  // False the thread may already be running when the script receives the object, so handlers
  // assigned afterwards can miss early events; passing True leaves time to assign them before the
  // thread is resumed.
  return ObjectResult(TThread::Create<C>(Params.at(0).toBool()));
}

void importSockServer(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(CreateSuspended: boolean)", createThread<TTCPSockServer>);
  // The socket and the list belong to the server object. A script may inspect them through these
  // properties but cannot put others in their place.
  readOnly<TTCPSockServer>(AType, "Socket", "TTCPBlockSocket", &TTCPSockServer::Socket);
  readOnly<TTCPSockServer>(AType, "ThreadList", "TList", &TTCPSockServer::ThreadList);
}

// No constructor is registered for this class, in contrast to the server and the simple thread.
// The socket is reachable but cannot be replaced.
void importTCPThread(TVpType* AType) { readOnly<TTCPThread>(AType, "Socket", "TTCPBlockSocket", &TTCPThread::Socket); }

void importSimpleTCPThread(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(CreateSuspended: boolean)", createThread<TSimpleTCPThread>);
}

void importHTTPSend(TVpType* AType) {
  using S = THTTPSend;
  AType->AddTypeMethod("constructor Create", createExactly<THTTPSend>);
  AType->AddTypeMethod("procedure Clear", Native<S>(&S::Clear));
  AType->AddTypeMethod("procedure DecodeStatus", Native<S>(&S::DecodeStatus));
  // The verb and the address are both strings, so a swapped pair would pass the type checks. The
  // verb goes first, as in HTTPMethod('GET', URL).
  AType->AddTypeMethod("function HTTPMethod(const AMethod, URL: string): Boolean", Native<S>(&S::HTTPMethod));
  AType->AddTypeMethod("procedure Abort", Native<S>(&S::Abort));
}

// A read-write property over a field of a listing entry.
template <class V>
void listRecField(TVpType* AType, const char* Name, const char* TypeName, V TFTPListRec::*Field) {
  // V is deduced from the member pointer, so one helper serves text, Boolean and 64-bit fields.
  // FileTime is the exception below, because its getter has to mark the value as a date.
  AType->AddProperty(Name, TypeName, FieldGetter<TFTPListRec>(Field), FieldSetter<TFTPListRec>(Field));
}

void importFTPListRec(TVpType* AType) {
  using S = TFTPListRec;
  AType->AddTypeMethod("procedure Assign(Value: TFTPListRec)", Native<S>(&S::Assign));
  listRecField(AType, "FileName", "string", &S::FileName);
  listRecField(AType, "Directory", "Boolean", &S::Directory);
  listRecField(AType, "Readable", "Boolean", &S::Readable);
  // Declared int64 because a listing can contain files larger than 2147483647 bytes, the limit of
  // a 32-bit Integer. The FileSize function of TFTPSend is declared the same way.
  listRecField(AType, "FileSize", "int64", &S::FileSize);
  // Variant::ofDate labels the number as a date, where the plain field getter would not say that
  // it is one. A TDateTime counts days from 30 December 1899 with the time as the fraction, so 1.5
  // is noon on 31 December 1899. Writing needs no such label and uses the ordinary field setter.
  AType->AddProperty(
      "FileTime", "TDateTime", [](TObject* i) { return Variant::ofDate(As<S>(i)->FileTime); },
      FieldSetter<S>(&S::FileTime));
  listRecField(AType, "OriginalLine", "string", &S::OriginalLine);
  listRecField(AType, "Mask", "string", &S::Mask);
  listRecField(AType, "Permission", "string", &S::Permission);
}

void importFTPList(TVpType* AType) {
  using S = TFTPList;
  AType->AddTypeMethod("procedure Clear", Native<S>(&S::Clear));
  AType->AddTypeMethod("function Count: integer", Native<S>(&S::Count));
  AType->AddTypeMethod("procedure Assign(Value: TFTPList)", Native<S>(&S::Assign));
  // Takes no argument, because it works on the object's own lists. Lines has no setter, so a
  // script fills the existing list through its methods before calling this, and looks at
  // UnparsedLines afterwards for what was not recognised.
  AType->AddTypeMethod("procedure ParseLines", Native<S>(&S::ParseLines));
  readOnly<S>(AType, "List", "TList", &S::List);
  readOnly<S>(AType, "Lines", "TStringList", &S::Lines);
  readOnly<S>(AType, "Masks", "TStringList", &S::Masks);
  readOnly<S>(AType, "UnparsedLines", "TStringList", &S::UnparsedLines);
  // The nullptr means an entry cannot be replaced by index. Its fields can still be changed, since
  // Items yields a TFTPListRec whose properties are writable.
  AType->AddIndexedProperty("Items", "TFTPListRec", "Integer", Native<S>(&S::Items), nullptr);
}

void importFTPSend(TVpType* AType) {
  using S = TFTPSend;
  AType->AddTypeMethod("constructor Create", createExactly<TFTPSend>);
  AType->AddTypeMethod("function ReadResult: Integer", Native<S>(&S::ReadResult));
  // FTP has two passive replies with different layouts, hence two parsers. The PASV reply carries
  // an address and a port split into two bytes: endings 195,80 mean 195 * 256 + 80 = 50000. The
  // EPSV reply carries just the port, written between delimiters.
  AType->AddTypeMethod("procedure ParseRemote(Value: string)", Native<S>(&S::ParseRemote));
  AType->AddTypeMethod("procedure ParseRemoteEPSV(Value: string)", Native<S>(&S::ParseRemoteEPSV));
  // Declared integer, like ReadResult, while the higher-level operations below return a Boolean.
  // FTP replies are three-digit codes whose first digit gives the class of the outcome, so code
  // that sends raw commands has to interpret the number.
  AType->AddTypeMethod("function FTPCommand(const Value: string): integer", Native<S>(&S::FTPCommand));
  AType->AddTypeMethod("function Login: Boolean", Native<S>(&S::Login));
  AType->AddTypeMethod("function Logout: Boolean", Native<S>(&S::Logout));
  AType->AddTypeMethod("procedure Abort", Native<S>(&S::Abort));
  AType->AddTypeMethod("procedure TelnetAbort", Native<S>(&S::TelnetAbort));
  AType->AddTypeMethod("function List(Directory: string; NameList: Boolean): Boolean", Native<S>(&S::List));
  AType->AddTypeMethod("function RetrieveFile(const FileName: string; Restore: Boolean): Boolean",
                       Native<S>(&S::RetrieveFile));
  AType->AddTypeMethod("function StoreFile(const FileName: string; Restore: Boolean): Boolean",
                       Native<S>(&S::StoreFile));
  AType->AddTypeMethod("function StoreUniqueFile: Boolean", Native<S>(&S::StoreUniqueFile));
  AType->AddTypeMethod("function AppendFile(const FileName: string): Boolean", Native<S>(&S::AppendFile));
  AType->AddTypeMethod("function RenameFile(const OldName, NewName: string): Boolean", Native<S>(&S::RenameFile));
  AType->AddTypeMethod("function DeleteFile(const FileName: string): Boolean", Native<S>(&S::DeleteFile));
  AType->AddTypeMethod("function FileSize(const FileName: string): int64", Native<S>(&S::FileSize));
  AType->AddTypeMethod("function NoOp: Boolean", Native<S>(&S::NoOp));
  AType->AddTypeMethod("function ChangeWorkingDir(const Directory: string): Boolean", Native<S>(&S::ChangeWorkingDir));
  AType->AddTypeMethod("function ChangeToParentDir: Boolean", Native<S>(&S::ChangeToParentDir));
  AType->AddTypeMethod("function ChangeToRootDir: Boolean", Native<S>(&S::ChangeToRootDir));
  AType->AddTypeMethod("function DeleteDir(const Directory: string): Boolean", Native<S>(&S::DeleteDir));
  AType->AddTypeMethod("function CreateDir(const Directory: string): Boolean", Native<S>(&S::CreateDir));
  AType->AddTypeMethod("function GetCurrentDir: String", Native<S>(&S::GetCurrentDir));
  // The stream is supplied by the script, which stays in charge of creating it. DataRead writes
  // into its argument and DataWrite reads from its argument, so the names describe the transfer
  // and not the use of the stream.
  AType->AddTypeMethod("function DataRead(const DestStream: TStream): Boolean", Native<S>(&S::DataRead));
  AType->AddTypeMethod("function DataWrite(const SourceStream: TStream): Boolean", Native<S>(&S::DataWrite));
}

void importPOP3Send(TVpType* AType) {
  using S = TPOP3Send;
  AType->AddTypeMethod("constructor Create", createExactly<TPOP3Send>);
  // The caller must say whether the reply has several lines. In POP3 a multi-line reply ends with
  // a line holding a single dot, and nothing in the status line announces it. A wrong True would
  // wait for a terminator that is not coming; a wrong False would leave lines behind to be taken
  // for the next reply.
  AType->AddTypeMethod("function CustomCommand(const Command: string; MultiLine: Boolean): boolean",
                       Native<S>(&S::CustomCommand));
  AType->AddTypeMethod("function Capability: Boolean", Native<S>(&S::Capability));
  AType->AddTypeMethod("function Login: Boolean", Native<S>(&S::Login));
  AType->AddTypeMethod("function Logout: Boolean", Native<S>(&S::Logout));
  AType->AddTypeMethod("function Reset: Boolean", Native<S>(&S::Reset));
  AType->AddTypeMethod("function NoOp: Boolean", Native<S>(&S::NoOp));
  AType->AddTypeMethod("function Stat: Boolean", Native<S>(&S::Stat));
  AType->AddTypeMethod("function List(Value: Integer): Boolean", Native<S>(&S::List));
  AType->AddTypeMethod("function Retr(Value: Integer): Boolean", Native<S>(&S::Retr));
  AType->AddTypeMethod("function RetrStream(Value: Integer; Stream: TStream): Boolean", Native<S>(&S::RetrStream));
  // In POP3 a deletion is a mark that takes effect when the session ends with a proper logout, and
  // Reset removes the marks. A script that drops the connection without Logout should expect its
  // messages to remain.
  AType->AddTypeMethod("function Dele(Value: Integer): Boolean", Native<S>(&S::Dele));
  // Both arguments are integers: the message number first, then the number of body lines. Swapping
  // them would still register and run, but for a different message.
  AType->AddTypeMethod("function Top(Value, Maxlines: Integer): Boolean", Native<S>(&S::Top));
  AType->AddTypeMethod("function Uidl(Value: Integer): Boolean", Native<S>(&S::Uidl));
  AType->AddTypeMethod("function StartTLS: Boolean", Native<S>(&S::StartTLS));
  AType->AddTypeMethod("function FindCap(const Value: string): string", Native<S>(&S::FindCap));
}

void importMessHeader(TVpType* AType) {
  using S = TMessHeader;
  AType->AddTypeMethod("constructor Create", createExactly<TMessHeader>);
  AType->AddTypeMethod("procedure Clear", Native<S>(&S::Clear));
  // The list is an output here and an input for DecodeHeaders, although both declare it const.
  // Pascal's const stops the parameter from being reassigned and leaves the contents of the list
  // open to change.
  AType->AddTypeMethod("procedure EncodeHeaders(const Value: TStrings)", Native<S>(&S::EncodeHeaders));
  AType->AddTypeMethod("procedure DecodeHeaders(const Value: TStrings)", Native<S>(&S::DecodeHeaders));
  AType->AddTypeMethod("function FindHeader(Value: string): string", Native<S>(&S::FindHeader));
  // A mail header such as Received may occur many times, so the matches go into a list supplied by
  // the caller. FindHeader returns a single text and suits fields that occur once.
  AType->AddTypeMethod("procedure FindHeaderList(Value: string; const HeaderList: TStrings)",
                       Native<S>(&S::FindHeaderList));
}

void importMimeMess(TVpType* AType) {
  using S = TMimeMess;
  AType->AddTypeMethod("constructor Create", createExactly<TMimeMess>);
  AType->AddTypeMethod("procedure Clear", Native<S>(&S::Clear));
  // PartParent may be nil because the root of a message has no parent. A typical build is Root :=
  // AddPartMultipart('mixed', nil), then AddPartText(Lines, Root) and AddPartBinary(Stream,
  // 'a.bin', Root), then EncodeMessage. The other Add methods repeat the same permission, and a
  // new one that accepts a root needs it too.
  AType->AddTypeMethod("function AddPart(const PartParent: TMimePart): TMimePart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPart)));
  AType->AddTypeMethod(
      "function AddPartMultipart(const MultipartType: String; const PartParent: TMimePart): TMimePart",
      TakingNil({"PartParent"}, Native<S>(&S::AddPartMultipart)));
  AType->AddTypeMethod("function AddPartText(const Value: TStrings; const PartParent: TMimePart): TMimepart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPartText)));
  // TMimeChar and TMimeEncoding in this text are enumerations and need their rows in kTypes.
  // PartParent sits in the middle of the parameter list, which does no harm, since TakingNil
  // selects it by name and not by position.
  AType->AddTypeMethod(
      "function AddPartTextEx(const Value: TStrings; const PartParent: TMimePart; PartCharset: TMimeChar; Raw: "
      "Boolean; PartEncoding: TMimeEncoding): TMimepart;",
      TakingNil({"PartParent"}, Native<S>(&S::AddPartTextEx)));
  AType->AddTypeMethod("function AddPartHTML(const Value: TStrings; const PartParent: TMimePart): TMimepart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPartHTML)));
  AType->AddTypeMethod("function AddPartTextFromFile(const FileName: String; const PartParent: TMimePart): TMimepart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPartTextFromFile)));
  AType->AddTypeMethod("function AddPartHTMLFromFile(const FileName: String; const PartParent: TMimePart): TMimepart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPartHTMLFromFile)));
  AType->AddTypeMethod(
      "function AddPartBinary(const Stream: TStream; const FileName: string; const PartParent: TMimePart): TMimepart",
      TakingNil({"PartParent"}, Native<S>(&S::AddPartBinary)));
  AType->AddTypeMethod(
      "function AddPartBinaryFromFile(const FileName: string; const PartParent: TMimePart): TMimepart",
      TakingNil({"PartParent"}, Native<S>(&S::AddPartBinaryFromFile)));
  // Cid is the identifier by which the HTML text refers to the embedded data through a cid:
  // address, so it must equal the one used in the HTML. It follows FileName, and both are strings,
  // so the order needs care.
  AType->AddTypeMethod(
      "function AddPartHTMLBinary(const Stream: TStream; const FileName, Cid: string; const PartParent: TMimePart): "
      "TMimepart",
      TakingNil({"PartParent"}, Native<S>(&S::AddPartHTMLBinary)));
  AType->AddTypeMethod(
      "function AddPartHTMLBinaryFromFile(const FileName, Cid: string; const PartParent: TMimePart): TMimepart",
      TakingNil({"PartParent"}, Native<S>(&S::AddPartHTMLBinaryFromFile)));
  AType->AddTypeMethod("function AddPartMess(const Value: TStrings; const PartParent: TMimePart): TMimepart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPartMess)));
  AType->AddTypeMethod("function AddPartMessFromFile(const FileName: string; const PartParent: TMimePart): TMimepart",
                       TakingNil({"PartParent"}, Native<S>(&S::AddPartMessFromFile)));
  AType->AddTypeMethod("procedure EncodeMessage", Native<S>(&S::EncodeMessage));
  AType->AddTypeMethod("procedure DecodeMessage", Native<S>(&S::DecodeMessage));
  // The header lines and the data arrive separately, and the data must be a TMemoryStream, not
  // just any TStream. No argument is marked with TakingNil, so nil is not declared acceptable for
  // either.
  AType->AddTypeMethod("procedure DecodeMessageBinary(AHeader:TStrings; AData:TMemoryStream)",
                       Native<S>(&S::DecodeMessageBinary));
}

void importMimePart(TVpType* AType) {
  using S = TMimePart;
  // Parts form a tree: GetSubPart and AddSubPart hand back TMimePart objects, so these same
  // methods apply again at the next depth. Building a part with this constructor alone does not
  // attach it to a parent; AddSubPart, called on the parent, is the way to get an attached one.
  AType->AddTypeMethod("constructor Create", createExactly<TMimePart>);
  AType->AddTypeMethod("procedure Assign(Value: TMimePart)", Native<S>(&S::Assign));
  AType->AddTypeMethod("procedure AssignSubParts(Value: TMimePart)", Native<S>(&S::AssignSubParts));
  AType->AddTypeMethod("procedure Clear", Native<S>(&S::Clear));
  AType->AddTypeMethod("procedure DecodePart", Native<S>(&S::DecodePart));
  AType->AddTypeMethod("procedure DecodePartHeader", Native<S>(&S::DecodePartHeader));
  AType->AddTypeMethod("procedure EncodePart", Native<S>(&S::EncodePart));
  AType->AddTypeMethod("procedure EncodePartHeader", Native<S>(&S::EncodePartHeader));
  AType->AddTypeMethod("procedure MimeTypeFromExt(Value: string)", Native<S>(&S::MimeTypeFromExt));
  AType->AddTypeMethod("function GetSubPartCount: integer", Native<S>(&S::GetSubPartCount));
  AType->AddTypeMethod("function GetSubPart(index: integer): TMimePart", Native<S>(&S::GetSubPart));
  AType->AddTypeMethod("procedure DeleteSubPart(index: integer)", Native<S>(&S::DeleteSubPart));
  AType->AddTypeMethod("procedure ClearSubParts", Native<S>(&S::ClearSubParts));
  AType->AddTypeMethod("function AddSubPart: TMimePart", Native<S>(&S::AddSubPart));
  AType->AddTypeMethod("procedure DecomposeParts", Native<S>(&S::DecomposeParts));
  // Separate from DecomposeParts because it takes the header lines and two marker texts from the
  // caller. AStx and AEtx are neighbouring strings, so their order is not protected by the type
  // check.
  AType->AddTypeMethod("procedure DecomposePartsBinary(AHeader:TStrings; AStx,AEtx: string)",
                       Native<S>(&S::DecomposePartsBinary));
  AType->AddTypeMethod("procedure ComposeParts", Native<S>(&S::ComposeParts));
  AType->AddTypeMethod("procedure WalkPart", Native<S>(&S::WalkPart));
  AType->AddTypeMethod("function CanSubPart: Boolean", Native<S>(&S::CanSubPart));
}

void importSMTPSend(TVpType* AType) {
  using S = TSMTPSend;
  AType->AddTypeMethod("constructor Create", createExactly<TSMTPSend>);
  AType->AddTypeMethod("function Login: Boolean", Native<S>(&S::Login));
  AType->AddTypeMethod("function Logout: Boolean", Native<S>(&S::Logout));
  AType->AddTypeMethod("function Reset: Boolean", Native<S>(&S::Reset));
  AType->AddTypeMethod("function NoOp: Boolean", Native<S>(&S::NoOp));
  // SMTP fixes the order of a transaction: MailFrom once, MailTo once for a recipient and repeated
  // for further ones, then MailData. Reset abandons a transaction that has been started. The
  // message size is a separate argument here, because it is announced before the data is sent.
  AType->AddTypeMethod("function MailFrom(const Value: string; Size: Integer): Boolean", Native<S>(&S::MailFrom));
  AType->AddTypeMethod("function MailTo(const Value: string): Boolean", Native<S>(&S::MailTo));
  AType->AddTypeMethod("function MailData(const Value: Tstrings): Boolean", Native<S>(&S::MailData));
  AType->AddTypeMethod("function Etrn(const Value: string): Boolean", Native<S>(&S::Etrn));
  AType->AddTypeMethod("function Verify(const Value: string): Boolean", Native<S>(&S::Verify));
  AType->AddTypeMethod("function StartTLS: Boolean", Native<S>(&S::StartTLS));
  AType->AddTypeMethod("function EnhCodeString: string", Native<S>(&S::EnhCodeString));
  AType->AddTypeMethod("function FindCap(const Value: string): string", Native<S>(&S::FindCap));
}

void importIMAPSend(TVpType* AType) {
  using S = TIMAPSend;
  AType->AddTypeMethod("constructor Create", createExactly<TIMAPSend>);
  // The server's answer comes back as text and not as a Boolean, so the caller has to compare it.
  // The upload variant also takes the lines to be sent with the command.
  AType->AddTypeMethod("function IMAPcommand(Value: string): string", Native<S>(&S::IMAPcommand));
  AType->AddTypeMethod("function IMAPuploadCommand(Value: string; const Data:TStrings): string",
                       Native<S>(&S::IMAPuploadCommand));
  AType->AddTypeMethod("function Capability: Boolean", Native<S>(&S::Capability));
  AType->AddTypeMethod("function Login: Boolean", Native<S>(&S::Login));
  AType->AddTypeMethod("function Logout: Boolean", Native<S>(&S::Logout));
  AType->AddTypeMethod("function NoOp: Boolean", Native<S>(&S::NoOp));
  AType->AddTypeMethod("function List(FromFolder: string; const FolderList: TStrings): Boolean", Native<S>(&S::List));
  AType->AddTypeMethod("function ListSearch(FromFolder, Search: string; const FolderList: TStrings): Boolean",
                       Native<S>(&S::ListSearch));
  AType->AddTypeMethod("function ListSubscribed(FromFolder: string; const FolderList: TStrings): Boolean",
                       Native<S>(&S::ListSubscribed));
  AType->AddTypeMethod(
      "function ListSearchSubscribed(FromFolder, Search: string; const FolderList: TStrings): Boolean",
      Native<S>(&S::ListSearchSubscribed));
  AType->AddTypeMethod("function CreateFolder(FolderName: string): Boolean", Native<S>(&S::CreateFolder));
  AType->AddTypeMethod("function DeleteFolder(FolderName: string): Boolean", Native<S>(&S::DeleteFolder));
  AType->AddTypeMethod("function RenameFolder(FolderName, NewFolderName: string): Boolean",
                       Native<S>(&S::RenameFolder));
  AType->AddTypeMethod("function SubscribeFolder(FolderName: string): Boolean", Native<S>(&S::SubscribeFolder));
  AType->AddTypeMethod("function UnsubscribeFolder(FolderName: string): Boolean", Native<S>(&S::UnsubscribeFolder));
  // IMAP message commands act on the selected folder, so a selection comes before the Fetch,
  // Delete, Copy and flag calls, whose message numbers refer to it. SelectROFolder opens the
  // folder for reading, which suits scripts that must not change flags by accident.
  AType->AddTypeMethod("function SelectFolder(FolderName: string): Boolean", Native<S>(&S::SelectFolder));
  AType->AddTypeMethod("function SelectROFolder(FolderName: string): Boolean", Native<S>(&S::SelectROFolder));
  AType->AddTypeMethod("function CloseFolder: Boolean", Native<S>(&S::CloseFolder));
  AType->AddTypeMethod("function StatusFolder(FolderName, Value: string): integer", Native<S>(&S::StatusFolder));
  AType->AddTypeMethod("function ExpungeFolder: Boolean", Native<S>(&S::ExpungeFolder));
  AType->AddTypeMethod("function CheckFolder: Boolean", Native<S>(&S::CheckFolder));
  // Names its destination folder itself, because IMAP's append does not depend on a selected
  // folder.
  AType->AddTypeMethod("function AppendMess(ToFolder: string; const Mess: TStrings): Boolean",
                       Native<S>(&S::AppendMess));
  // IMAP removes messages in two steps: they are first flagged as deleted and then disappear when
  // the folder is expunged. ExpungeFolder is the explicit second step, after which the sequence
  // numbers of later messages move down.
  AType->AddTypeMethod("function DeleteMess(MessID: integer): Boolean", Native<S>(&S::DeleteMess));
  AType->AddTypeMethod("function FetchMess(MessID: integer; const Mess: TStrings): Boolean", Native<S>(&S::FetchMess));
  AType->AddTypeMethod("function FetchHeader(MessID: integer; const Headers: TStrings): Boolean",
                       Native<S>(&S::FetchHeader));
  AType->AddTypeMethod("function MessageSize(MessID: integer): integer", Native<S>(&S::MessageSize));
  AType->AddTypeMethod("function CopyMess(MessID: integer; ToFolder: string): Boolean", Native<S>(&S::CopyMess));
  AType->AddTypeMethod("function SearchMess(Criteria: string; const FoundMess: TStrings): Boolean",
                       Native<S>(&S::SearchMess));
  AType->AddTypeMethod("function SetFlagsMess(MessID: integer; Flags: string): Boolean", Native<S>(&S::SetFlagsMess));
  // The var parameter needs a lambda, since its value must be written back into the argument list
  // as well as returned.
  AType->AddTypeMethod("function GetFlagsMess(MessID: integer; var Flags: string): Boolean",
                       [](TObject* i, Variant& p) {
                         std::string flags;
                         const bool done = As<S>(i)->GetFlagsMess(p.at(0).toInt32(), flags);
                         // Argument 1 is Flags, counted from zero. It is written back whatever the
                         // call returned, so the script's previous text is replaced even on False;
                         // if the native method left the local string untouched, the script
                         // receives an empty text.
                         p.put(1, Variant(flags));
                         return Variant(done);
                       });
  AType->AddTypeMethod("function AddFlagsMess(MessID: integer; Flags: string): Boolean", Native<S>(&S::AddFlagsMess));
  AType->AddTypeMethod("function DelFlagsMess(MessID: integer; Flags: string): Boolean", Native<S>(&S::DelFlagsMess));
  AType->AddTypeMethod("function StartTLS: Boolean", Native<S>(&S::StartTLS));
  AType->AddTypeMethod("function GetUID(MessID: integer; var UID : Integer): Boolean", [](TObject* i, Variant& p) {
    // Starts at 0 so that the script gets a defined number if the native call does not set one.
    // IMAP identifiers are greater than zero, so 0 cannot be confused with a real one.
    int uid = 0;
    const bool done = As<S>(i)->GetUID(p.at(0).toInt32(), uid);
    // As with the flags, the value is stored before the Boolean is returned and regardless of it.
    // The script should test the result before it uses UID.
    p.put(1, Variant(uid));
    return Variant(done);
  });
  AType->AddTypeMethod("function FindCap(const Value: string): string", Native<S>(&S::FindCap));
}

// Adapter in the handler shape the table expects; it differs from the native function by the case
// of its first letter. All port names come back in one string, not in a list.
Variant getSerialPortNames(TObject*, Variant&) { return Variant(GetSerialPortNames()); }

// Pairs a class with the importer that fills it; nullptr means the class has no members to add
// here. The TCP importer registers no Connect or SendString, so those reach a script through the
// class's ancestry, not through its own row. Declaration texts may name a class from a later row,
// as the TMimeMess methods do with TMimePart.
const TClassEntry kClasses[] = {
    {classOf<TSynaOption>, "", importSynaOption},
    {classOf<TBlockSocket>, "", importBlockSocket},
    {classOf<TSocksBlockSocket>, "", importSocksBlockSocket},
    {classOf<TTCPBlockSocket>, "", importTCPBlockSocket},
    {classOf<TDgramBlockSocket>, "", nullptr, false},
    {classOf<TUDPBlockSocket>, "", importUDPBlockSocket},
    {classOf<TICMPBlockSocket>, "", nullptr, false},
    {classOf<TRAWBlockSocket>, "", nullptr, false},
    {classOf<TPGMMessageBlockSocket>, "", nullptr, false},
    {classOf<TPGMStreamBlockSocket>, "", nullptr, false},
    {classOf<TCustomSSL>, "", importCustomSSL},
    {classOf<TSSLNone>, "", nullptr, false},
    {classOf<TSynaClient>, "", nullptr},
    {classOf<THTTPSend>, "", importHTTPSend},
    {classOf<TFTPListRec>, "", importFTPListRec},
    {classOf<TFTPList>, "", importFTPList},
    {classOf<TFTPSend>, "", importFTPSend},
    {classOf<TPOP3Send>, "", importPOP3Send},
    {classOf<TMessHeader>, "", importMessHeader},
    {classOf<TMimeMess>, "", importMimeMess},
    {classOf<TMimePart>, "", importMimePart},
    {classOf<TSMTPSend>, "", importSMTPSend},
    {classOf<TIMAPSend>, "", importIMAPSend},
    {classOf<TBlockSerial>, "", importBlockSerial},
    {classOf<TTCPSockServer>, "", importSockServer},
    {classOf<TTCPThread>, "", importTCPThread},
    {classOf<TSimpleTCPThread>, "", importSimpleTCPThread},
};
// Enumerations and similar types that the declarations mention by name, for example
// TSynaOptionType for the Option property and TMimeChar for CharsetConversion. The rows hold
// addresses of descriptors defined elsewhere, so a new type needs its descriptor before it can be
// listed.
const TTypeEntry kTypes[] = {
    {&TI_THookSocketReason}, {&TI_TSocketFamily},     {&TI_TSocksType},    {&TI_TSSLType},
    {&TI_TSynaOptionType},   {&TI_TTransferEncoding}, {&TI_TPOP3AuthType}, {&TI_TMessPriority},
    {&TI_TMimeChar},         {&TI_TMimeEncoding},     {&TI_TMimePrimary},  {&TI_THookSerialReason},
};
// Links an event type to the bridge class that carries the call into the script. Create,
// after-connect and heartbeat share TZoNotifyHandler; sharing a bridge requires handlers with the
// same parameters. The other seven use the bridge classes defined at the top.
const TEventBridgeEntry kEventBridges[] = {
    {&TI_THookSocketStatus, &THookSocketStatusHandler::StaticClass},
    {&TI_THookDataFilter, &THookDataFilterHandler::StaticClass},
    {&TI_THookCreateSocket, &TZoNotifyHandler::StaticClass},
    {&TI_THookAfterConnect, &TZoNotifyHandler::StaticClass},
    {&TI_THookVerifyCert, &THookVerifyCertHandler::StaticClass},
    {&TI_THookHeartbeat, &TZoNotifyHandler::StaticClass},
    {&TI_THookSerialStatus, &THookSerialStatusHandler::StaticClass},
    {&TI_TOnReciveSockData, &TOnReciveSocketDataHandler::StaticClass},
    {&TI_TOnNewTCPThread, &TOnNewTCPThreadHandler::StaticClass},
    {&TI_TOnReciveData, &TOnReciveDataHandler::StaticClass},
};
// Free functions callable without an object. Parameter order is the main trap in the mail group:
// the third string is Subject in SendTo, SendToEx and SendToExSSL, but SMTPHost in SendToRaw and
// SendToRawSSL, which have no Subject. As both are strings, a mix-up passes the type check.
// GetSerialPortNames is the one row with a handwritten adapter.
const TRoutineEntry kRoutines[] = {
    {"function HttpGetText(const URL: string; const Response: TStrings): Boolean", NativeRoutine<&HttpGetText>},
    {"function HttpGetTextTimeout(const URL: string; const Response: TStrings; TimeOut: Integer): Boolean",
     NativeRoutine<&HttpGetTextTimeout>},
    {"function HttpGetBinary(const URL: string; const Response: TStream): Boolean", NativeRoutine<&HttpGetBinary>},
    {"function HttpPostBinary(const URL: string; const Data: TStream): Boolean", NativeRoutine<&HttpPostBinary>},
    {"function HttpPostURL(const URL, URLData: string; const Data: TStream): Boolean", NativeRoutine<&HttpPostURL>},
    {"function HttpPostFile(const URL, FieldName, FileName: string; const Data: TStream; const ResultData: TStrings): "
     "Boolean",
     NativeRoutine<&HttpPostFile>},
    {"function FtpGetFile(const IP, Port, FileName, LocalFile, User, Pass: string): Boolean",
     NativeRoutine<&FtpGetFile>},
    {"function FtpPutFile(const IP, Port, FileName, LocalFile, User, Pass: string): Boolean;",
     NativeRoutine<&FtpPutFile>},
    {"function SendTo(const MailFrom, MailTo, Subject, SMTPHost: string; const MailData: TStrings): Boolean",
     NativeRoutine<&SendTo>},
    {"function SendToEx(const MailFrom, MailTo, Subject, SMTPHost: string; const MailData: TStrings; const Username, "
     "Password: string): Boolean",
     NativeRoutine<&SendToEx>},
    {"function SendToRaw(const MailFrom, MailTo, SMTPHost: string; const MailData: TStrings; const Username, Password: "
     "string): Boolean",
     NativeRoutine<&SendToRaw>},
    {"function SendToRawSSL(const MailFrom, MailTo, SMTPHost: string; const MailData: TStrings; const Username, "
     "Password: string): Boolean",
     NativeRoutine<&SendToRawSSL>},
    {"function SendToExSSL(const MailFrom, MailTo, Subject, SMTPHost: string; const MailData: TStrings; const "
     "Username, Password: string): Boolean",
     NativeRoutine<&SendToExSSL>},
    {"function SendMail(const MailFrom, MailTo: string; const MailData: TStrings; ASMTPSend: TSMTPSend): Boolean",
     NativeRoutine<&SendMail>},
    {"function CharsetConversion(const Value: AnsiString; CharFrom: TMimeChar; CharTo: TMimeChar): AnsiString",
     NativeRoutine<&CharsetConversion>},
    {"function DecodeBase64(const Value: AnsiString): AnsiString", NativeRoutine<&DecodeBase64>},
    {"function EncodeBase64(const Value: AnsiString): AnsiString", NativeRoutine<&EncodeBase64>},
    {"function EncodeURLElement(const Value: AnsiString): AnsiString", NativeRoutine<&EncodeURLElement>},
    {"function EncodeURL(const Value: AnsiString): AnsiString", NativeRoutine<&EncodeURL>},
    {"function DecodeURL(const Value: AnsiString): AnsiString", NativeRoutine<&DecodeURL>},
    {"function GetSerialPortNames: string", getSerialPortNames},
};
// Called while the importer's base class is being constructed, so it has to work without an
// importer object. It therefore uses namespace-level data and no members.
const TImportTables& tables() {
  // A function-local static is built once, on the first call, and lives until the program ends, so
  // the returned reference stays valid for importers created later. Designated initialisers must
  // follow the order in which TImportTables declares its fields; a field left out keeps its
  // default.
  static const TImportTables tables{
      .Classes = kClasses, .Types = kTypes, .EventBridges = kEventBridges, .Routines = kRoutines};
  return tables;
}

}  // namespace

// The base class receives the tables, which is how the classes, types, events and routines above
// get registered. Adding one of these means adding a row, not changing this class.
TSynapseImport::TSynapseImport() : TTableImporter(tables()) {}

// The constant is the text '80' and not a number, so a script can pass it directly as the Port
// argument of Connect. Constants have no table here and are added through the callback.
void TSynapseImport::AddConsts(const TAddConstProc& AddConst) { AddConst("cHttpProtocol", "string", Variant("80")); }
