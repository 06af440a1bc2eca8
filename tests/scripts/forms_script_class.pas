program FormsScriptClass;
{ A script form class without a host to build its design: a plain form that
  carries the script class's fields and methods, whose close routine leaves the
  action alone, so the form is freed when it closes. Frames and data modules
  are only made by a host. }
type
  TMainForm = class(TForm)
  public
    Clicks: Integer;
    procedure FormClose(Sender: TObject; var CloseAction: TCloseAction);
    procedure ButtonClick(Sender: TObject);
  end;

procedure TMainForm.FormClose(Sender: TObject; var CloseAction: TCloseAction);
begin
  Print('closing with action ' + IntToStr(Ord(CloseAction)) + ' after ' + IntToStr(Clicks) + ' clicks');
end;

procedure TMainForm.ButtonClick(Sender: TObject);
begin
  Clicks := Clicks + 1;
end;

var
  F: TMainForm;
  B: TButton;
  Before: Integer;
begin
  Before := Screen.FormCount;
  F := TMainForm.Create(nil);
  Print(F.ClassName);
  Print(Screen.FormCount - Before);
  B := TButton.Create(F);
  B.Parent := F;
  B.OnClick := F.ButtonClick;
  F.OnClose := F.FormClose;
  F.Show;
  B.Click;
  B.Click;
  F.Close;
  Application.ProcessMessages;
  Print(Screen.FormCount - Before);
  Print(TFrame.Create(nil) = nil);
  Print(TDataModule.Create(nil) = nil);
end.
