// TBlockSerial: a serial port (or modem) on termios, with the socket's
// buffered Send*/Recv* protocol. The port's settings are kept as a copy of
// the device control block (DCB) of the platform the class comes from;
// GetCommState and SetCommState map it from and to termios (termios2 for
// rates without a B constant). "COMn" names /dev/ttyS(n-1).
#pragma once

#include <cstdint>
#include <string>

#include "platform/net/byte_channel.h"
#include "platform/net/net_types.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_EXCEPTION(ESynaSerError, Exception)

// The serial class's own error codes; other codes are the system's (errno).
constexpr int sOK = 0, ErrAlreadyOwned = 9991, ErrAlreadyInUse = 9992, ErrWrongParameter = 9993, ErrPortNotOpen = 9994,
              ErrNoDeviceAnswer = 9995, ErrMaxBuffer = 9996, ErrTimeout = 9997, ErrNotRead = 9998, ErrFrame = 9999,
              ErrOverrun = 10000, ErrRxOver = 10001, ErrRxParity = 10002, ErrTxFull = 10003;

// Stop-bit codes of Config and DCB.StopBits.
constexpr int SB1 = 0, SB1andHalf = 1, SB2 = 2;

// DCB.Flags bits.
constexpr std::uint32_t dcb_Binary = 0x1, dcb_ParityCheck = 0x2, dcb_OutxCtsFlow = 0x4, dcb_OutxDsrFlow = 0x8,
                        dcb_DtrControlEnable = 0x10, dcb_DtrControlHandshake = 0x20, dcb_OutX = 0x100, dcb_InX = 0x200,
                        dcb_RtsControlEnable = 0x1000, dcb_RtsControlHandshake = 0x2000;

struct TDCB {
  std::uint32_t DCBlength = sizeof(TDCB);
  std::uint32_t BaudRate = 0;
  std::uint32_t Flags = 0;
  std::uint16_t wReserved = 0;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 8;
  std::uint8_t Parity = 0;  // 0 none, 1 odd, 2 even, 3 mark, 4 space
  std::uint8_t StopBits = SB1;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  std::uint16_t wReserved1 = 0;
};

class TBlockSerial : public TObject, public TByteChannel {
  VELKO_CLASS_DECLARE(TBlockSerial)
 public:
  TBlockSerial();
  ~TBlockSerial() override;

  static std::string GetVersion();
  // The text for one of the codes above, or the system's text for an errno.
  static std::string GetErrorDescr(int ErrorCode);

  // Opens the port (a path, or COMn) raw, 8N1-ready; Config sets it up.
  void Connect(const std::string& comport);
  void CloseSocket();
  // parity: 'N', 'O', 'E', 'M' or 'S'; stop: SB1, SB1andHalf or SB2.
  void Config(int baud, int bits, char parity, int stop, bool softflow, bool hardflow);
  void GetCommState();
  void SetCommState();
  bool CanRead(int Timeout) override;
  bool CanWrite(int Timeout);
  int WaitingData() override;
  // Bytes written but not yet sent by the device.
  int SendingData();
  // Raises RTS around each send and drops it when the bytes are out.
  void EnableRTSToggle(bool Value);
  void Flush();
  void Purge();
  int ModemStatus();
  void SetBreak(int Duration);
  // Sends an AT command and collects the modem's lines up to OK or ERROR.
  std::string ATCommand(const std::string& value);
  // Dials: collects lines up to CONNECT (ATResult True) or a refusal.
  std::string ATConnect(const std::string& value);
  int SerialCheck(int SerialResult);
  void ExceptCheck();
  void SetSynaError(int ErrNumber);
  [[noreturn]] void RaiseSynaError(int ErrNumber);
  std::string Recvstring(int timeout) { return RecvString(timeout); }

  std::string Device() const { return device_; }
  int LastError() const override { return lastError_; }
  std::string LastErrorDesc() const { return lastErrorDesc_; }
  bool ATResult() const { return atResult_; }
  void SetRTS(bool Value);
  bool CTS();
  void SetDTR(bool Value);
  bool DSR();
  bool Carrier();
  bool Ring();
  bool InstanceActive() const { return handle_ >= 0; }
  int SizeRecvBuffer() const { return sizeRecvBuffer_; }
  void SetSizeRecvBuffer(int Value) { sizeRecvBuffer_ = Value; }
  int Handle() const { return handle_; }

  TDCB DCB;
  bool RaiseExcept = false;
  bool TestDSR = false;
  bool TestCTS = false;
  int DeadlockTimeout = 30000;
  // Takes the port with a lock file in /var/lock, as other serial programs do.
  bool LinuxLock = true;
  int AtTimeout = 1000;
  int Tag = 0;
  THookSerialStatus OnStatus;

 protected:
  int channelRead(std::string& Into, int MaxLen) override;
  bool channelWrite(const std::string& Data) override;
  void channelFault(TChannelFault Fault) override;
  void channelReset() override { SetSynaError(sOK); }
  void channelCheck() override { ExceptCheck(); }
  void channelWait(int Ms) override;

 private:
  void DoStatus(THookSerialReason Reason, const std::string& Value);
  // Waits for Events on the port; reports Reason when they came.
  bool waitReady(short Events, int Timeout, THookSerialReason Reason);
  void setModemLine(int Line, bool Value);
  bool modemLine(int Line);
  bool waitForLine(int Line);
  bool lockPort();
  void releasePort();
  std::string collectModemLines(const std::string& Command, int Timeout, bool Dialling);
  int handle_ = -1;
  std::string device_;
  std::string lockFile_;
  int lastError_ = 0;
  std::string lastErrorDesc_;
  bool atResult_ = false;
  bool rtsToggle_ = false;
  int sizeRecvBuffer_ = 4096;
};

// The serial devices under /dev (ttyS*, ttyUSB*, ttyAM*, ttyACM*), comma-separated.
std::string GetSerialPortNames();
// The same for another folder (tests).
std::string SerialPortNamesIn(const std::string& Folder);
