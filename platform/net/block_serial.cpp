/*
 * Drives a serial port through termios and a non-blocking descriptor, and supplies the reading,
 * writing and waiting that TByteChannel builds on. Connect locks the port, opens it and passes its
 * settings through DCB; Config changes them afterwards and so needs an open port. Outcomes are
 * kept in lastError_, which later calls overwrite, so it has to be read right after the call of
 * interest. ExceptCheck turns it into an ESynaSerError when RaiseExcept is set. The modem commands
 * work on top of the line calls, and a free function lists the device names.
 */
#include "platform/net/block_serial.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "platform/classes/publish.h"
#include "platform/net/channel_publish.h"
#include "platform/rtl/scoped_value.h"

// The kernel's termios2 (glibc's termios.h does not declare it), for rates
// that have no B constant.
struct termios2 {
  // Order and sizes of the fields must match the kernel's layout, because TCGETS2 and TCSETS2 copy
  // the struct as raw bytes.
  tcflag_t c_iflag;
  tcflag_t c_oflag;
  tcflag_t c_cflag;
  tcflag_t c_lflag;
  cc_t c_line;
  // The kernel's count; the termios of glibc has a longer array, so the two structs cannot stand
  // in for each other.
  cc_t c_cc[19];
  speed_t c_ispeed;
  speed_t c_ospeed;
};
// The termios2 speed flag: c_ispeed and c_ospeed hold the rate itself.
constexpr tcflag_t kBaudOther = 0010000;

VELKO_CLASS_DEFINE(ESynaSerError, Exception, [] { return static_cast<TObject*>(new ESynaSerError); })
VELKO_CLASS_DEFINE(TBlockSerial, TObject, [] { return static_cast<TObject*>(new TBlockSerial); })

using namespace Published;

VELKO_PUBLISH(TBlockSerial) {
  using C = TBlockSerial;
  // Members inherited from TByteChannel go through ChannelField, since a pointer to one has the
  // base class's member type.
  P.List({
      Property("Handle", &TI_LongInt, &C::Handle),
      ChannelField<C>("LineBuffer", &TI_AnsiString, &TByteChannel::LineBuffer),
      Field("RaiseExcept", &TI_Boolean, &C::RaiseExcept),
      Event("OnStatus", &C::OnStatus),
      Field("TestDSR", &TI_Boolean, &C::TestDSR),
      Field("TestCTS", &TI_Boolean, &C::TestCTS),
      ChannelField<C>("MaxLineLength", &TI_LongInt, &TByteChannel::MaxLineLength),
      Field("DeadlockTimeout", &TI_LongInt, &C::DeadlockTimeout),
      Field("LinuxLock", &TI_Boolean, &C::LinuxLock),
      ChannelField<C>("ConvertLineEnd", &TI_Boolean, &TByteChannel::ConvertLineEnd),
      Field("AtTimeout", &TI_LongInt, &C::AtTimeout),
      ChannelField<C>("InterPacketTimeout", &TI_Boolean, &TByteChannel::InterPacketTimeout),
      Field("Tag", &TI_LongInt, &C::Tag),
  });
}

namespace {
// Searched in both directions, by rate and by code. A rate missing here, such as 250000, is set
// through termios2 instead.
const std::pair<std::uint32_t, speed_t> kStandardRates[] = {
    {50, B50},           {75, B75},           {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},         {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},       {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000}};

// 0 means the rate has no B constant; SetCommState takes that as the sign to use termios2.
speed_t speedCode(std::uint32_t Rate) {
  for (const auto& [rate, code] : kStandardRates)
    if (rate == Rate) return code;
  return 0;
}

std::uint32_t rateOf(speed_t Code) {
  for (const auto& [rate, code] : kStandardRates)
    if (code == Code) return rate;
  return 0;
}

void dcbToTermios(const TDCB& Dcb, termios& T) {
  // Has to come first: it clears IXON and sets eight data bits, which would undo the choices made
  // below.
  cfmakeraw(&T);
  // CREAD turns the receiver on; CLOCAL ignores the carrier line, so a device that does not raise
  // it can still be used.
  T.c_cflag |= CREAD | CLOCAL;
  // T arrives with the device's current settings, so the old framing bits must go before new ones
  // are added.
  T.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  switch (Dcb.ByteSize) {
    case 5: T.c_cflag |= CS5; break;
    case 6: T.c_cflag |= CS6; break;
    case 7: T.c_cflag |= CS7; break;
    default: T.c_cflag |= CS8; break;
  }
  // 1 is odd, 2 even, 3 mark and 4 space. CMSPAR fixes the parity bit instead of computing it, and
  // PARODD then chooses 1 (mark) over 0 (space).
  switch (Dcb.Parity) {
    case 1: T.c_cflag |= PARENB | PARODD; break;
    case 2: T.c_cflag |= PARENB; break;
    case 3: T.c_cflag |= PARENB | PARODD | CMSPAR; break;
    case 4: T.c_cflag |= PARENB | CMSPAR; break;
    default: break;
  }
  if (Dcb.Parity != 0 && (Dcb.Flags & dcb_ParityCheck)) T.c_iflag |= INPCK;
  else T.c_iflag |= IGNPAR;
  // Any value but SB1 selects two stop bits, and termiosToDcb reads that back as SB2.
  if (Dcb.StopBits != SB1) T.c_cflag |= CSTOPB;
  // CRTSCTS covers both directions at once, so either flag turns on the whole RTS/CTS handshake.
  if (Dcb.Flags & (dcb_OutxCtsFlow | dcb_RtsControlHandshake)) T.c_cflag |= CRTSCTS;
  if (Dcb.Flags & dcb_OutX) T.c_iflag |= IXON;
  if (Dcb.Flags & dcb_InX) T.c_iflag |= IXOFF;
  T.c_cc[VSTART] = cc_t(Dcb.XonChar);
  T.c_cc[VSTOP] = cc_t(Dcb.XoffChar);
  // One byte is enough to complete a read, and no timer runs between bytes.
  T.c_cc[VMIN] = 1;
  T.c_cc[VTIME] = 0;
  // An unlisted rate leaves the speed in T as it was; SetCommState sets it in a second step.
  if (const speed_t code = speedCode(Dcb.BaudRate)) {
    cfsetispeed(&T, code);
    cfsetospeed(&T, code);
  }
}

// The reverse of dcbToTermios. DCBlength, XonLim and XoffLim have no counterpart in termios and
// keep their values.
void termiosToDcb(const termios& T, TDCB& Dcb) {
  // Becomes 0 for a rate outside the table, which makes GetCommState ask the kernel.
  Dcb.BaudRate = rateOf(cfgetospeed(&T));
  switch (T.c_cflag & CSIZE) {
    case CS5: Dcb.ByteSize = 5; break;
    case CS6: Dcb.ByteSize = 6; break;
    case CS7: Dcb.ByteSize = 7; break;
    default: Dcb.ByteSize = 8; break;
  }
  if (!(T.c_cflag & PARENB)) Dcb.Parity = 0;
  else if (T.c_cflag & CMSPAR) Dcb.Parity = (T.c_cflag & PARODD) ? 3 : 4;
  else Dcb.Parity = (T.c_cflag & PARODD) ? 1 : 2;
  Dcb.StopBits = (T.c_cflag & CSTOPB) ? SB2 : SB1;
  // Flags are rebuilt from the device, so bits without a termios counterpart, such as
  // dcb_RtsControlEnable, are lost here.
  Dcb.Flags = dcb_Binary;
  if (T.c_iflag & INPCK) Dcb.Flags |= dcb_ParityCheck;
  if (T.c_cflag & CRTSCTS) Dcb.Flags |= dcb_OutxCtsFlow | dcb_RtsControlHandshake;
  if (T.c_iflag & IXON) Dcb.Flags |= dcb_OutX;
  if (T.c_iflag & IXOFF) Dcb.Flags |= dcb_InX;
  Dcb.XonChar = char(T.c_cc[VSTART]);
  Dcb.XoffChar = char(T.c_cc[VSTOP]);
}

std::string baseName(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// The device name families the port list shows, in its order.
constexpr const char* kSerialFamilies[] = {"ttyS", "ttyUSB", "ttyAM", "ttyACM"};

// Signal 0 delivers nothing and just tests for the process; EPERM means that it exists under
// another user. Pid must be positive because kill takes 0 and negative numbers for process groups.
bool processAlive(long Pid) { return Pid > 0 && (::kill(pid_t(Pid), 0) == 0 || errno == EPERM); }
}  // namespace

TBlockSerial::TBlockSerial() { SetMaxBandwidth(0); }

TBlockSerial::~TBlockSerial() { CloseSocket(); }

std::string TBlockSerial::GetVersion() { return "SynaSer 7.6.0"; }

std::string TBlockSerial::GetErrorDescr(int ErrorCode) {
  switch (ErrorCode) {
    case sOK: return "OK";
    case ErrAlreadyOwned: return "Port owned by other process";
    case ErrAlreadyInUse: return "Instance already in use";
    case ErrWrongParameter: return "Wrong parameter at call";
    case ErrPortNotOpen: return "Instance not yet connected";
    case ErrNoDeviceAnswer: return "No device answer detected";
    case ErrMaxBuffer: return "Maximal buffer length exceeded";
    case ErrTimeout: return "Timeout during operation";
    case ErrNotRead: return "Reading of data failed";
    case ErrFrame: return "Receive framing error";
    case ErrOverrun: return "Receive Overrun Error";
    case ErrRxOver: return "Receive Queue overflow";
    case ErrRxParity: return "Receive Parity Error";
    case ErrTxFull: return "Tranceive Queue is full";
    // Codes outside the list are errno values stored by SerialCheck, so the system's text fits
    // them.
    default: return std::strerror(ErrorCode);
  }
}

void TBlockSerial::DoStatus(THookSerialReason Reason, const std::string& Value) { OnStatus(this, Reason, Value); }

void TBlockSerial::SetSynaError(int ErrNumber) {
  lastError_ = ErrNumber;
  lastErrorDesc_ = ErrNumber == sOK ? "" : GetErrorDescr(ErrNumber);
}

// Throws whatever RaiseExcept says; callers that should respect the setting go through
// ExceptCheck.
void TBlockSerial::RaiseSynaError(int ErrNumber) {
  SetSynaError(ErrNumber);
  throw ESynaSerError("Serial communication error with ErrorCode=" + std::to_string(ErrNumber) + ": " +
                      lastErrorDesc_);
}

// Reads errno, so it must directly follow the system call whose result it gets, before anything
// else can change errno.
int TBlockSerial::SerialCheck(int SerialResult) {
  SetSynaError(SerialResult < 0 ? errno : sOK);
  return lastError_;
}

void TBlockSerial::ExceptCheck() {
  if (lastError_ != sOK && RaiseExcept) RaiseSynaError(lastError_);
}

bool TBlockSerial::lockPort() {
  // "/dev/ttyUSB0" gives "/var/lock/LCK..ttyUSB0".
  lockFile_ = "/var/lock/LCK.." + baseName(device_);
  std::ifstream existing(lockFile_);
  long pid = 0;
  // A lock blocks us while another living process holds it. One left by a dead process, one with
  // no readable number or one of our own is overwritten.
  if (existing >> pid && pid != long(::getpid()) && processAlive(pid)) {
    // The cleared name keeps releasePort from deleting the other process's lock file.
    lockFile_.clear();
    return false;
  }
  existing.close();
  // Without the right to write the lock folder the port is used unlocked.
  const int fd = ::open(lockFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    lockFile_.clear();
    return true;
  }
  char text[16];
  // The process id is padded to ten characters: 1234 is written as six spaces, the four digits and
  // a line feed, 11 bytes in all.
  const int length = std::snprintf(text, sizeof text, "%10ld\n", long(::getpid()));
  if (::write(fd, text, std::size_t(length)) != length) lockFile_.clear();
  ::close(fd);
  return true;
}

void TBlockSerial::releasePort() {
  if (!lockFile_.empty()) ::unlink(lockFile_.c_str());
  lockFile_.clear();
}

void TBlockSerial::Connect(const std::string& comport) {
  CloseSocket();
  SetSynaError(sOK);
  device_ = comport;
  // "COM3" becomes "/dev/ttyS2", as COM ports count from 1 and ttyS devices from 0. Without a
  // positive number after the prefix the name is used as given.
  if (comport.size() > 3 && (comport.compare(0, 3, "COM") == 0 || comport.compare(0, 3, "com") == 0)) {
    const int number = std::atoi(comport.c_str() + 3);
    if (number > 0) device_ = "/dev/ttyS" + std::to_string(number - 1);
  }
  if (LinuxLock && !lockPort()) {
    SetSynaError(ErrAlreadyOwned);
    ExceptCheck();
    return;
  }
  // Non-blocking so that opening does not wait for a carrier; reads wait in poll.
  const int fd = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // The open result is checked before releasePort, whose unlink could change errno.
  if (SerialCheck(fd) != sOK) {
    releasePort();
    ExceptCheck();
    return;
  }
  // Set before the settings calls below, which all work on handle_.
  handle_ = fd;
  ::ioctl(handle_, TIOCEXCL);
  GetCommState();
  // Skipped after a failed read, since it would reset the error and write settings that did not
  // come from this device. On success it writes the device's own rate and framing back, now in raw
  // mode.
  if (lastError_ == sOK) SetCommState();
  LineBuffer.clear();
  // Drops what arrived under the former mode. Purge resets lastError_, so running it after a
  // failure would hide that failure.
  if (lastError_ == sOK) Purge();
  ExceptCheck();
  DoStatus(HSR_Connect, device_);
}

// Does nothing when the port is not open. Bytes still waiting to go out are discarded, so a caller
// that needs them sent calls Flush first.
void TBlockSerial::CloseSocket() {
  if (handle_ < 0) return;
  ::tcflush(handle_, TCIOFLUSH);
  // RTS and DTR are dropped while the descriptor is still open, as setModemLine does nothing once
  // handle_ is -1.
  setModemLine(TIOCM_RTS, false);
  setModemLine(TIOCM_DTR, false);
  ::close(handle_);
  handle_ = -1;
  releasePort();
  // Clears the error setModemLine leaves on a device without modem lines, so closing it does not
  // look like a failure.
  SetSynaError(sOK);
  DoStatus(HSR_SerialClose, device_);
}

void TBlockSerial::GetCommState() {
  SetSynaError(sOK);
  termios t{};
  // A closed port is turned into a failed call with EBADF, so both cases take the same error path.
  if (SerialCheck(handle_ < 0 ? (errno = EBADF, -1) : ::tcgetattr(handle_, &t)) != sOK) return ExceptCheck();
  termiosToDcb(t, DCB);
  // A rate set through termios2 has no B constant: ask the kernel for it.
  termios2 t2{};
  if (DCB.BaudRate == 0 && ::ioctl(handle_, TCGETS2, &t2) == 0) DCB.BaudRate = t2.c_ospeed;
  ExceptCheck();
}

void TBlockSerial::SetCommState() {
  SetSynaError(sOK);
  termios t{};
  // Starts from the current settings, so termios bits that DCB does not describe and raw mode does
  // not touch are kept.
  if (SerialCheck(handle_ < 0 ? (errno = EBADF, -1) : ::tcgetattr(handle_, &t)) != sOK) return ExceptCheck();
  dcbToTermios(DCB, t);
  if (SerialCheck(::tcsetattr(handle_, TCSANOW, &t)) != sOK) return ExceptCheck();
  // Runs after tcsetattr, which has already set framing and flow control; this step replaces the
  // speed alone. For 250000 the speed bits give way to kBaudOther and both rate fields hold
  // 250000.
  if (speedCode(DCB.BaudRate) == 0 && DCB.BaudRate != 0) {
    termios2 t2{};
    if (SerialCheck(::ioctl(handle_, TCGETS2, &t2)) == sOK) {
      t2.c_cflag = (t2.c_cflag & ~tcflag_t(CBAUD)) | kBaudOther;
      t2.c_ispeed = t2.c_ospeed = DCB.BaudRate;
      SerialCheck(::ioctl(handle_, TCSETS2, &t2));
    }
  }
  ExceptCheck();
}

// Bits other than 5, 6 or 7 end up as 8, and an unknown parity letter means none. The stop
// argument is compared with SB1 later, so it takes the SB constants rather than a count of stop
// bits.
void TBlockSerial::Config(int baud, int bits, char parity, int stop, bool softflow, bool hardflow) {
  // Also the check that the port is open: on failure DCB and the device are left alone.
  GetCommState();
  if (lastError_ != sOK) return;
  DCB.DCBlength = sizeof(TDCB);
  DCB.BaudRate = std::uint32_t(baud);
  DCB.ByteSize = std::uint8_t(bits);
  switch (parity) {
    case 'N':
    case 'n': DCB.Parity = 0; break;
    case 'O':
    case 'o': DCB.Parity = 1; break;
    case 'E':
    case 'e': DCB.Parity = 2; break;
    case 'M':
    case 'm': DCB.Parity = 3; break;
    case 'S':
    case 's': DCB.Parity = 4; break;
    default: DCB.Parity = 0; break;
  }
  DCB.StopBits = std::uint8_t(stop);
  DCB.Flags = dcb_Binary;
  if (DCB.Parity != 0) DCB.Flags |= dcb_ParityCheck;
  if (hardflow) DCB.Flags |= dcb_OutxCtsFlow | dcb_RtsControlHandshake;
  else DCB.Flags |= dcb_RtsControlEnable;
  if (softflow) DCB.Flags |= dcb_OutX | dcb_InX;
  DCB.XonChar = '\x11';
  DCB.XoffChar = '\x13';
  // Kept in the record; dcbToTermios does not pass the limits on.
  DCB.XonLim = std::uint16_t(sizeRecvBuffer_ / 4);
  DCB.XoffLim = std::uint16_t(sizeRecvBuffer_ / 4);
  SetCommState();
}

// A negative Timeout waits without limit. True can also mean a hang-up or a device error, which
// poll reports unasked; the read or write that follows finds out.
bool TBlockSerial::waitReady(short Events, int Timeout, THookSerialReason Reason) {
  SetSynaError(sOK);
  if (handle_ < 0) {
    SetSynaError(ErrPortNotOpen);
    ExceptCheck();
    return false;
  }
  pollfd p{handle_, Events, 0};
  int rc;
  do rc = ::poll(&p, 1, Timeout);
  while (rc < 0 && errno == EINTR);
  // A timeout gives rc 0, which is no error: the result is false and lastError_ stays sOK.
  SerialCheck(rc);
  const bool ready = lastError_ == sOK && rc > 0;
  ExceptCheck();
  if (ready) DoStatus(Reason, "");
  return ready;
}

bool TBlockSerial::CanRead(int Timeout) { return waitReady(POLLIN, Timeout, HSR_CanRead); }
bool TBlockSerial::CanWrite(int Timeout) { return waitReady(POLLOUT, Timeout, HSR_CanWrite); }

// Counts the kernel's input queue, not bytes already held in LineBuffer. A failure gives 0 and
// leaves lastError_ alone.
int TBlockSerial::WaitingData() {
  int count = 0;
  if (handle_ < 0 || ::ioctl(handle_, FIONREAD, &count) != 0) return 0;
  return count;
}

int TBlockSerial::SendingData() {
  int count = 0;
  if (handle_ < 0 || ::ioctl(handle_, TIOCOUTQ, &count) != 0) return 0;
  return count;
}

// Appends to Into and returns the number of bytes, or -1 with the error recorded. MaxLen must not
// be negative, as it becomes the size of the scratch string. The descriptor never blocks, so
// callers wait for data first.
int TBlockSerial::channelRead(std::string& Into, int MaxLen) {
  std::string raw(std::size_t(MaxLen), '\0');
  ssize_t n;
  do n = ::read(handle_, raw.data(), raw.size());
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    SerialCheck(-1);
    return -1;
  }
  raw.resize(std::size_t(n));
  Into += raw;
  if (n > 0) DoStatus(HSR_ReadCount, std::to_string(n));
  return int(n);
}

bool TBlockSerial::waitForLine(int Line) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(DeadlockTimeout);
  // The line is tested before the clock, so one that is already up passes even with a limit of 0.
  while (!modemLine(Line)) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool TBlockSerial::channelWrite(const std::string& Data) {
  if (handle_ < 0) {
    SetSynaError(ErrPortNotOpen);
    return false;
  }
  // Each line gets the full DeadlockTimeout: with 1000 ms and both tests on, up to about two
  // seconds can pass. The error is set afterwards because modemLine resets lastError_.
  if ((TestDSR && !waitForLine(TIOCM_DSR)) || (TestCTS && !waitForLine(TIOCM_CTS))) {
    SetSynaError(ErrNoDeviceAnswer);
    return false;
  }
  if (rtsToggle_) setModemLine(TIOCM_RTS, true);
  std::size_t done = 0;
  // A write may take part of the data: of 10 bytes it may accept 4, and the next turn sends the
  // other 6 from offset 4.
  while (done < Data.size()) {
    const ssize_t n = ::write(handle_, Data.data() + done, Data.size() - done);
    // A full output queue shows up as EAGAIN on this descriptor; poll waits for room so the loop
    // does not spin.
    if (n < 0 && errno == EAGAIN) {
      pollfd p{handle_, POLLOUT, 0};
      ::poll(&p, 1, DeadlockTimeout);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      SerialCheck(-1);
      return false;
    }
    done += std::size_t(n);
    DoStatus(HSR_WriteCount, std::to_string(n));
  }
  if (rtsToggle_) {
    // write just queues the bytes. Without this wait RTS would drop while they are still on their
    // way out.
    Flush();
    setModemLine(TIOCM_RTS, false);
  }
  return true;
}

// Records the code and does not throw.
void TBlockSerial::channelFault(TChannelFault Fault) {
  switch (Fault) {
    case TChannelFault::Timeout: SetSynaError(ErrTimeout); break;
    case TChannelFault::Closed: SetSynaError(ErrNotRead); break;
    case TChannelFault::LineTooLong: SetSynaError(ErrMaxBuffer); break;
  }
}

void TBlockSerial::channelWait(int Ms) {
  DoStatus(HSR_Wait, std::to_string(Ms));
  TByteChannel::channelWait(Ms);
}

void TBlockSerial::EnableRTSToggle(bool Value) {
  rtsToggle_ = Value;
  // Puts the line in its resting state before the first write; turning the toggle off leaves RTS
  // as it is.
  if (Value) setModemLine(TIOCM_RTS, false);
}

void TBlockSerial::Flush() {
  // Blocks until the queued output has been sent, with no time limit of its own.
  if (handle_ >= 0) ::tcdrain(handle_);
}

void TBlockSerial::Purge() {
  SetSynaError(sOK);
  if (handle_ >= 0) SerialCheck(::tcflush(handle_, TCIOFLUSH));
  LineBuffer.clear();
  ExceptCheck();
}

// The TIOCM_ bits of the lines, or 0 on failure, so each line then reads as off. It resets
// lastError_, and so do CTS, DSR, Carrier and Ring, which come through here.
int TBlockSerial::ModemStatus() {
  int status = 0;
  SetSynaError(sOK);
  if (handle_ < 0) SetSynaError(ErrPortNotOpen);
  else if (SerialCheck(::ioctl(handle_, TIOCMGET, &status)) != sOK) status = 0;
  return status;
}

bool TBlockSerial::modemLine(int Line) { return (ModemStatus() & Line) != 0; }

// A device without modem lines (a pseudo-terminal) records the system's
// error; nothing else happens.
void TBlockSerial::setModemLine(int Line, bool Value) {
  if (handle_ < 0) return;
  // TIOCMBIS and TIOCMBIC change just the bits in Line and leave the other modem lines alone.
  SerialCheck(::ioctl(handle_, Value ? TIOCMBIS : TIOCMBIC, &Line));
}

// With the RTS toggle on, the next write takes the line over again.
void TBlockSerial::SetRTS(bool Value) { setModemLine(TIOCM_RTS, Value); }
void TBlockSerial::SetDTR(bool Value) { setModemLine(TIOCM_DTR, Value); }
bool TBlockSerial::CTS() { return modemLine(TIOCM_CTS); }
bool TBlockSerial::DSR() { return modemLine(TIOCM_DSR); }
bool TBlockSerial::Carrier() { return modemLine(TIOCM_CAR); }
bool TBlockSerial::Ring() { return modemLine(TIOCM_RNG); }

void TBlockSerial::SetBreak(int Duration) {
  SetSynaError(sOK);
  if (handle_ < 0) return SetSynaError(ErrPortNotOpen);
  if (SerialCheck(::ioctl(handle_, TIOCSBRK, 0)) != sOK) return;
  // Holds up the calling thread for Duration milliseconds while the break is on the line.
  std::this_thread::sleep_for(std::chrono::milliseconds(Duration));
  SerialCheck(::ioctl(handle_, TIOCCBRK, 0));
}

// Sends a command and gathers the reply up to a closing line, which is part of the result. For
// "ATI" answered by "ATI", "Model" and "OK" it returns "Model" and "OK", each with CR LF, and
// atResult_ is true. Timeout applies to each line, not to the whole reply.
std::string TBlockSerial::collectModemLines(const std::string& Command, int Timeout, bool Dialling) {
  std::string result;
  atResult_ = false;
  const bool savedConvert = ConvertLineEnd;
  ConvertLineEnd = true;
  TScopeExit restoreConvertLineEnd([&] { ConvertLineEnd = savedConvert; });
  SendString(Command + "\r");
  do {
    const std::string line = RecvString(Timeout);
    // A modem with echo on repeats the command; that line is left out.
    if (line != Command) result += line + "\r\n";
    if (Dialling) {
      if (line == "NO CARRIER" || line == "ERROR" || line == "BUSY" || line == "NO DIALTONE") break;
      // Compared by prefix because a modem may add the speed, as in "CONNECT 9600".
      if (line.rfind("CONNECT", 0) == 0) {
        atResult_ = true;
        break;
      }
    } else {
      if (line == "OK") {
        atResult_ = true;
        break;
      }
      if (line == "ERROR") break;
    }
  } while (lastError_ == sOK);
  return result;
}

std::string TBlockSerial::ATCommand(const std::string& value) { return collectModemLines(value, AtTimeout, false); }

std::string TBlockSerial::ATConnect(const std::string& value) {
  // Dialling takes far longer than a local command: an AtTimeout of 1000 allows 90 seconds for
  // each line.
  return collectModemLines(value, 90 * AtTimeout, true);
}

// Returns full paths joined by commas, or an empty string when the folder cannot be opened.
std::string SerialPortNamesIn(const std::string& Folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(Folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      for (const char* prefix : kSerialFamilies)
        if (name.rfind(prefix, 0) == 0 && name.size() > std::strlen(prefix)) {
          names.push_back(name);
          break;
        }
    }
    ::closedir(dir);
  }
  // The families in their order, each in natural number order.
  auto key = [](const std::string& name) {
    int family = 0;
    for (const char* prefix : kSerialFamilies) {
      const std::size_t length = std::strlen(prefix);
      if (name.rfind(prefix, 0) == 0) {
        // Sorting by number puts ttyS2 before ttyS10, which plain text order would reverse. Where
        // no digit follows the prefix, as in ttyAMA0, the number counts as 0 and the name decides.
        const bool numbered = std::isdigit(static_cast<unsigned char>(name[length]));
        return std::make_tuple(family, numbered ? std::atoi(name.c_str() + length) : 0, name);
      }
      ++family;
    }
    return std::make_tuple(family, 0, name);
  };
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) { return key(a) < key(b); });
  std::string result;
  const std::string folder = Folder.empty() || Folder.back() == '/' ? Folder : Folder + "/";
  for (const std::string& name : names) {
    if (!result.empty()) result += ',';
    result += folder + name;
  }
  return result;
}

std::string GetSerialPortNames() { return SerialPortNamesIn("/dev"); }
