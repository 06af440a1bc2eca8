program FormsControls;
{ A form built in code with a panel, buttons, an edit, a memo, a list box, a
  combo box, a main menu and an action list; properties and events set from the
  script; shown, clicked through Click, closed as OnCloseQuery and OnClose
  decide, and freed. }
var
  F: TForm;
  Pnl: TPanel;
  B1, B2: TButton;
  E: TEdit;
  M: TMemo;
  L: TListBox;
  CB: TComboBox;
  MM: TMainMenu;
  MI: TMenuItem;
  AL: TActionList;
  A: TAction;
  AllowClose: Boolean;
  Action: TCloseAction;

procedure ButtonClick(Sender: TObject);
begin
  Print('click ' + TButton(Sender).Caption);
  E.Text := E.Text + '!';
end;

procedure ActionExecute(Sender: TObject);
begin
  Print('action ' + TAction(Sender).Caption);
end;

procedure MenuClick(Sender: TObject);
begin
  Print('menu ' + TMenuItem(Sender).Caption);
end;

procedure FormCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  if AllowClose then
    Print('may close')
  else
    Print('may not close');
  CanClose := AllowClose;
end;

procedure FormClose(Sender: TObject; var CloseAction: TCloseAction);
begin
  Print('close action ' + IntToStr(Ord(CloseAction)));
  CloseAction := Action;
end;

begin
  F := TForm.Create(nil);
  F.Caption := 'Controls';
  F.SetBounds(10, 10, 400, 300);
  Pnl := TPanel.Create(F);
  Pnl.Parent := F;
  Pnl.Align := alTop;
  Pnl.Height := 40;
  AL := TActionList.Create(F);
  { The list an action belongs to is set by stored forms; a script only
    builds both. }
  A := TAction.Create(F);
  A.Caption := 'Go';
  A.OnExecute := @ActionExecute;
  B1 := TButton.Create(F);
  B1.Parent := Pnl;
  B1.Caption := 'One';
  B1.OnClick := @ButtonClick;
  B2 := TButton.Create(F);
  B2.Parent := Pnl;
  B2.Action := A;
  E := TEdit.Create(F);
  E.Parent := F;
  E.Text := 'text';
  M := TMemo.Create(F);
  M.Parent := F;
  M.Align := alClient;
  M.Lines.Add('first');
  M.Lines.Add('second');
  L := TListBox.Create(F);
  L.Parent := F;
  L.Items.Add('a');
  L.AddItem('b', nil);
  L.ItemIndex := 1;
  CB := TComboBox.Create(F);
  CB.Parent := F;
  CB.Style := csDropDownList;
  CB.Items.Add('x');
  CB.Items.Add('y');
  CB.ItemIndex := 1;
  MM := TMainMenu.Create(F);
  F.Menu := MM;
  MI := TMenuItem.Create(F);
  MI.Caption := 'File';
  MI.OnClick := @MenuClick;
  MM.Items.Add(MI);

  F.Show;
  Print(F.Visible);
  Print(Screen.FormCount);
  Print(Pnl.Width = F.ClientWidth);
  Print(B2.Caption);
  B1.Click;
  B2.Click;
  MI.Click;
  Print(E.Text);
  Print(M.Lines.Count);
  Print(L.Items[L.ItemIndex] + ' ' + IntToStr(L.Count));
  Print(CB.Text);
  Print(AL.ActionCount);

  F.OnCloseQuery := @FormCloseQuery;
  F.OnClose := @FormClose;
  AllowClose := False;
  F.Close;
  Print(F.Visible);
  AllowClose := True;
  Action := caHide;
  F.Close;
  Print(F.Visible);
  F.Free;
  Print(Screen.FormCount);
end.
