program FormsScreen;
{ The application and screen objects answer under the offscreen platform:
  forms and the active form, monitors, the desktop's size, the title and the
  message box (answered by the responder). }
var
  F: TForm;
  R: TRect;
  P: TPoint;
  Before: Integer;
begin
  Before := Screen.FormCount;
  F := TForm.Create(Application);
  Print(Screen.FormCount - Before);
  Print(Screen.Forms[0] = F);
  F.Show;
  Application.ProcessMessages;
  Print(Screen.ActiveForm = F);
  Print(Screen.MonitorCount >= 1);
  Print(Screen.PrimaryMonitor <> nil);
  Print(Screen.Monitors[0] = Screen.PrimaryMonitor);
  Print(Screen.DesktopWidth > 0);
  Print(Screen.DesktopHeight > 0);
  Print(IntToStr(Screen.DesktopLeft) + ',' + IntToStr(Screen.DesktopTop));
  R := Screen.DesktopRect;
  Print((R.Left = 0) and (R.Top = 0) and (R.Right = Screen.DesktopWidth) and (R.Bottom = Screen.DesktopHeight));
  Print(Screen.PixelsPerInch);
  P.X := 1;
  P.Y := 1;
  Print(Screen.MonitorFromPoint(P) = Screen.PrimaryMonitor);
  Application.Title := 'Проба';
  Print(Application.Title);
  Print(Application.MessageBox('Продолжить?', 'Вопрос', MB_YESNO));
  Print(Application.MessageBox('', '', MB_OK));
  F.Free;
  Print(Screen.FormCount - Before);
  Print(Screen.ActiveForm = nil);
end.
