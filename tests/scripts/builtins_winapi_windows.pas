program BuiltinsWinApiWindows;
{ The system wrapper on this program's own windows, found by the Handle
  values scripts read, and the integer types of its declarations. }
var
  F: TForm;
  H: HWND;
  Tag: PtrInt;
begin
  F := TForm.Create(nil);
  F.Caption := 'Wrapper test';
  F.ClientWidth := 200;
  F.ClientHeight := 100;
  F.Show;
  H := WinApi.FindWindow('', 'wrapper TEST');
  Print(H = F.Handle);
  Print(WinApi.FindWindow('', 'No such window'));
  Print(WinApi.GetClientRectAsText(H));
  Print('[' + WinApi.GetClientRectAsText(0) + ']');
  Print(WinApi.GetWindowText(H));
  Print(WinApi.IsWindow(H) and WinApi.IsWindowVisible(H));
  Print(WinApi.GetWindowProcessId(H) = GetProcessID);
  Print(Pos(', Wrapper test', GetListOfWindows(0, '', 'Wrapper test')) > 0);
  Print('[' + GetListOfWindows(1, '', '') + ']');
  Print(WinApi.SetWindowText(H, 'Renamed'));
  Print(F.Caption);
  Tag := WinApi.GetWindowLong(H, -16);
  Print(Tag);
  Print(GetLastOsError = 38);
  Print(WinApi.SendMessage(H, $10, 0, 0));
  Print(F.Visible);
  F.Free;
  Print(WinApi.IsWindow(H));
  Print(WinApi.WaitForSingleObject(0, 0));
end.
