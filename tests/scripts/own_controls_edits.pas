program OwnControlsEdits;
{ The labelled and button edits (data-aware ones too) and the speed buttons
  from scripts: their published label and button properties under the names
  forms store them with, and a group keeping one button down. }
var
  F: TForm;
  E: TxEditButton;
  L: TxLabeledCombo;
  S1, S2: TxSpeedBtn;
  DE: TLabeledDBEdit;
  DC: TLabeledDBLookupCombo;
  DB: TDBEditButton;
  CB: TxDBCheckBox;

begin
  F := TForm.Create(nil);
  F.SetBounds(0, 0, 400, 300);
  E := TxEditButton.Create(F);
  E.Parent := F;
  E.SetBounds(100, 50, 120, 23);
  Print(E.LabelCaption);
  E.LabelCaption := 'Name';
  E.LabelAncorCompanion := akRight;
  Print(E.LabelAncorCompanion = akRight);
  E.ButtonWidth := 10;
  Print(E.ButtonWidth);
  E.ButtonCaption := '...';
  Print(E.ButtonCaption);
  L := TxLabeledCombo.Create(F);
  L.Parent := F;
  Print(L.Width);
  Print(L.LabelCaption);
  L.LabelVisible := False;
  Print(L.LabelVisible);
  S1 := TxSpeedBtn.Create(F);
  S1.Parent := F;
  S1.GroupIndex := 1;
  S2 := TxSpeedBtn.Create(F);
  S2.Parent := F;
  S2.GroupIndex := 1;
  S1.Down := True;
  S2.Down := True;
  Print(S1.Down);
  Print(S2.Down);
  DE := TLabeledDBEdit.Create(F);
  DE.Parent := F;
  DE.DataField := 'NAME';
  Print(DE.LabelCaption + ' ' + DE.DataField);
  DC := TLabeledDBLookupCombo.Create(F);
  Print(DC.LabelCaption);
  Print(DC.Width);
  DB := TDBEditButton.Create(F);
  DB.ButtonShowHint := True;
  Print(DB.ButtonShowHint);
  CB := TxDBCheckBox.Create(F);
  Print(CB.TabStop);
  F.Free;
end.
