program LibsReportDesigner;
{ A script opens the report designer with DesignReport, no designer component
  on a form, and a timer closes it again; PrepareDsigner makes no second one. }
var
  R: TfrReport;
  T: TTimer;
  Before: Integer;

procedure CloseDesigner(Sender: TObject);
var
  I: Integer;
begin
  T.Enabled := False;
  for I := 0 to Screen.FormCount - 1 do
    if Screen.Forms[I].Visible and (Screen.Forms[I].Caption = 'Report designer') then
    begin
      Print('designer open');
      Screen.Forms[I].Close;
    end;
end;

begin
  R := TfrReport.Create(nil);
  R.Pages.Add;
  T := TTimer.Create(nil);
  T.Interval := 10;
  T.OnTimer := @CloseDesigner;
  T.Enabled := True;
  R.DesignReport;
  Print('designer closed');
  Before := Screen.FormCount;
  R.PrepareDsigner;
  R.PrepareDsigner;
  Print(Screen.FormCount - Before);
  T.Free;
  R.Free;
end.
