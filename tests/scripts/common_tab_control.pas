program CommonTabControl;
{ Page and tab controls, the status bar, tool buttons and the progress bar
  from scripts: pages made and counted, OnChanging refusing a change and
  OnChange seeing one, tab indexes of sheets with hidden tabs, a page index
  out of range, status panels, a button's Down and Click and the progress bar. }
var
  F: TForm;
  PC: TPageControl;
  S1, S2, S3: TTabSheet;
  TC: TTabControl;
  SB: TStatusBar;
  TB: TToolBar;
  B1, B2: TToolButton;
  PB: TProgressBar;
  Refuse: Boolean;

procedure Changing(Sender: TObject; var AllowChange: Boolean);
begin
  AllowChange := not Refuse;
end;

procedure Changed(Sender: TObject);
begin
  Print('changed to ' + IntToStr(TPageControl(Sender).PageIndex));
end;

procedure Clicked(Sender: TObject);
begin
  Print('clicked ' + TToolButton(Sender).Caption);
end;

begin
  F := TForm.Create(nil);
  PC := TPageControl.Create(F);
  PC.Parent := F;
  S1 := TTabSheet.Create(F);
  S1.Caption := 'One';
  S1.PageControl := PC;
  S2 := TTabSheet.Create(F);
  S2.Caption := 'Two';
  S2.PageControl := PC;
  S3 := TTabSheet.Create(F);
  S3.Caption := 'Three';
  S3.PageControl := PC;
  Print(PC.PageCount);
  Print(PC.PageIndex);
  Print(TTabSheet(PC.Page[2]).Caption);
  Print(S3.PageControl = PC);
  S2.TabVisible := False;
  Print(S3.TabIndex);
  Print(S2.TabIndex);

  PC.OnChanging := @Changing;
  PC.OnChange := @Changed;
  Refuse := True;
  PC.PageIndex := 2;
  Print(PC.PageIndex);
  Refuse := False;
  PC.PageIndex := 2;
  Print(PC.ActivePage.Caption);
  try
    Print(TTabSheet(PC.Page[7]).Caption);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  PC.TabPosition := tpLeft;
  Print(PC.TabPosition = tpLeft);

  TC := TTabControl.Create(F);
  TC.Parent := F;
  TC.Tabs.Add('a');
  TC.Tabs.Add('b');
  TC.TabIndex := 1;
  Print(TC.PageIndex);
  Print(TC.PageCount);

  SB := TStatusBar.Create(F);
  SB.Parent := F;
  SB.SimplePanel := False;
  TStatusPanel(SB.Panels.Add).Text := 'left';
  TStatusPanel(SB.Panels.Add).Text := 'right';
  Print(SB.Panels.Items[1].Text);

  TB := TToolBar.Create(F);
  TB.Parent := F;
  B1 := TToolButton.Create(F);
  B1.Caption := 'B1';
  B1.Parent := TB;
  B2 := TToolButton.Create(F);
  B2.Caption := 'B2';
  B2.Parent := TB;
  B2.OnClick := @Clicked;
  B1.Down := True;
  Print(B1.Down);
  B2.Click;

  PB := TProgressBar.Create(F);
  PB.Parent := F;
  PB.Max := 50;
  PB.Position := 80;
  Print(PB.Position);
  F.Free;
end.
