program MiscDateEdit;
{ The date edit's Date: set and read back as the same day, set from a text
  holding a date (converted as any value to a date), and the extra controls'
  enumerations as constants. }
var
  F: TForm;
  D: TDateEdit;
  S: TSpinEdit;
  P: TProcess;
  V: Variant;
begin
  F := TForm.Create(nil);
  D := TDateEdit.Create(F);
  D.Parent := F;
  D.Date := EncodeDate(2024, 2, 29);
  Print(FormatDateTime('yyyy-mm-dd', D.Date));
  V := DateToStr(EncodeDate(2023, 12, 31));
  D.Date := V;
  Print(FormatDateTime('yyyy-mm-dd', D.Date));
  Print(D.Text = DateToStr(EncodeDate(2023, 12, 31)));
  S := TSpinEdit.Create(F);
  S.MaxValue := 10;
  S.Value := 12;
  Print(S.Value);
  Print(Ord(atRight));
  Print(Ord(pbHelp));
  Print(Ord(dkPictureSave));
  { The class of Stderr is written "TinputPipeStream" and still resolves. }
  P := TProcess.Create(nil);
  Print(P.Stderr = nil);
  if P.Stderr <> nil then Print(P.Stderr.NumBytesAvailable);
  P.Free;
  F.Free;
end.
