// The serial port over socat's pseudo-terminal pairs (scripts/test-servers),
// and what needs no peer: the device list, COMn names, a missing device.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/net/block_serial.h"
#include "tests/net/net_peers.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Serial, ConfiguredPortReadsTheModemAnswer) {
  NEED_PEER("the socat serial pair", "VELKO_TEST_SERIAL_A", "VELKO_TEST_SERIAL_B");
  TBlockSerial port, peer;
  port.Connect(PeerSetting("VELKO_TEST_SERIAL_A"));
  ASSERT_EQ(port.LastError(), sOK) << port.LastErrorDesc();
  port.Config(115200, 8, 'N', SB1, false, false);
  EXPECT_EQ(port.LastError(), sOK) << port.LastErrorDesc();
  port.GetCommState();
  EXPECT_EQ(port.DCB.BaudRate, 115200u);
  EXPECT_EQ(port.DCB.ByteSize, 8);
  EXPECT_EQ(port.DCB.Parity, 0);
  peer.Connect(PeerSetting("VELKO_TEST_SERIAL_B"));
  ASSERT_EQ(peer.LastError(), sOK) << peer.LastErrorDesc();

  peer.SendString("OK\r\n");
  EXPECT_EQ(port.RecvTerminated(1000, "\r\n"), "OK");
  EXPECT_EQ(port.RecvTerminated(200, "\r\n"), "");
  EXPECT_EQ(port.LastError(), ErrTimeout);
  EXPECT_EQ(port.LastErrorDesc(), "Timeout during operation");

  peer.SendBlock("framed");
  EXPECT_EQ(port.RecvBlock(1000), "framed");

  // A modem that echoes the command and answers.
  peer.SendString("ATI\r\r\nVelko modem\r\nOK\r\n");
  EXPECT_EQ(port.ATCommand("ATI"), "\r\nVelko modem\r\nOK\r\n");  // the empty line after the echo
  EXPECT_TRUE(port.ATResult());
  EXPECT_EQ(peer.RecvTerminated(1000, "\r"), "ATI");

  // Pseudo-terminals have no modem lines and no break: the calls just end.
  port.SetRTS(true);
  port.SetDTR(false);
  (void)port.CTS();
  port.SetBreak(10);
  port.Purge();
  port.CloseSocket();
  EXPECT_FALSE(port.InstanceActive());
}

// A pseudo-terminal keeps only the rate of what termios is given (always 8
// bits, no parity), so the parity letters are checked on the DCB copy.
TEST(Serial, OddRatesAndParitiesGoThroughTheDcb) {
  NEED_PEER("the socat serial pair", "VELKO_TEST_SERIAL_A");
  TBlockSerial port;
  port.Connect(PeerSetting("VELKO_TEST_SERIAL_A"));
  ASSERT_EQ(port.LastError(), sOK) << port.LastErrorDesc();
  for (char parity : {'O', 'E', 'M', 'S', 'N'}) {
    port.Config(9600, 7, parity, SB2, true, false);
    EXPECT_EQ(port.LastError(), sOK) << port.LastErrorDesc();
    EXPECT_EQ(port.DCB.Parity, std::string("NOEMS").find(parity)) << parity;
    EXPECT_EQ(port.DCB.ByteSize, 7);
    EXPECT_EQ(port.DCB.StopBits, SB2);
    EXPECT_TRUE(port.DCB.Flags & dcb_OutX);
  }
  // A rate without a B constant goes through termios2 and reads back.
  port.Config(12345, 8, 'N', SB1, false, true);
  ASSERT_EQ(port.LastError(), sOK) << port.LastErrorDesc();
  port.GetCommState();
  EXPECT_EQ(port.DCB.BaudRate, 12345u);
}

TEST(Serial, MissingDeviceSaysSo) {
  TBlockSerial port;
  port.LinuxLock = false;
  port.Connect("/dev/no-such-serial-device");
  EXPECT_EQ(port.LastError(), ENOENT);
  EXPECT_EQ(port.LastErrorDesc(), "No such file or directory");
  EXPECT_FALSE(port.InstanceActive());
  EXPECT_EQ(port.RecvString(10), "");
  EXPECT_EQ(port.LastError(), ErrPortNotOpen);
  port.RaiseExcept = true;
  EXPECT_THROW(port.Connect("/dev/no-such-serial-device"), ESynaSerError);
}

TEST(Serial, ComNamesMapToTtyS) {
  TBlockSerial port;
  port.LinuxLock = false;
  port.Connect("COM3");
  EXPECT_EQ(port.Device(), "/dev/ttyS2");
}

TEST(SerialPortNames, FamiliesInOrderNumbersNaturally) {
  TTempFolder folder;
  for (const char* name : {"ttyUSB10", "ttyS1", "ttyUSB2", "ttyACM0", "ttyS0", "ttyAMA0", "tty0", "ttyS"})
    std::ofstream(folder.Path() / name);
  const std::string f = folder.Path().string() + "/";
  EXPECT_EQ(SerialPortNamesIn(folder.Path().string()),
            f + "ttyS0," + f + "ttyS1," + f + "ttyUSB2," + f + "ttyUSB10," + f + "ttyAMA0," + f + "ttyACM0");
}

TEST(SerialPortNames, ListShowsTheTestDevice) {
  NEED_PEER("the socat serial pair's /dev link (made only as root)", "VELKO_TEST_SERIAL_USB");
  const std::string names = "," + GetSerialPortNames() + ",";
  EXPECT_NE(names.find("," + PeerSetting("VELKO_TEST_SERIAL_USB") + ","), std::string::npos) << names;
}

}  // namespace
