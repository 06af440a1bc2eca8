program NetSerial;
{ The serial port's DCB copy, the port probe that never touches a port, the
  parity letter of Config, and a missing device. /dev/ptmx stands in for a
  port: it is a terminal every machine has. }
var
  P: TBlockSerial;
  V: Variant;
begin
  P := TBlockSerial.Create;
  P.DCB_BaudRate := 115200;
  Print(P.DCB_BaudRate);
  V := '';
  P.DCB_XonChar := V;
  Print(Ord(P.DCB_XonChar));
  V := 'QZ';
  P.DCB_XoffChar := V;
  Print(P.DCB_XoffChar);
  Print(P.cpomComportAccessible);
  Print(P.GetErrorDescr(9997));

  P.LinuxLock := False;
  P.Connect('/dev/ptmx');
  Print(P.InstanceActive);
  P.Config(115200, 8, 'E', 0, False, False);
  Print(IntToStr(P.LastError) + ' ' + IntToStr(P.DCB_Parity) + ' ' + IntToStr(P.DCB_BaudRate));
  P.Config(9600, 7, 'N', 0, False, False);
  Print(IntToStr(P.DCB_Parity) + ' ' + IntToStr(P.DCB_ByteSize));
  V := '';
  P.Config(9600, 8, V, 0, False, False);
  Print(P.DCB_Parity);
  P.CloseSocket;

  P.Connect('/dev/no-such-serial-port');
  Print(IntToStr(P.LastError) + ' ' + P.LastErrorDesc);
  Print(P.InstanceActive);
  P.Free;
end.
