program AdditionalValueList;
{ The value list editor from scripts: inserted rows, keys and values, a key
  found and one missing (the out parameter takes the row the editor leaves),
  empty rows, Modified and clearing. }
var
  F: TForm;
  V: TValueListEditor;
  Row: Integer;
begin
  F := TForm.Create(nil);
  V := TValueListEditor.Create(F);
  V.Parent := F;
  Print(V.IsEmptyRow(1));
  Print(V.InsertRow('Name', 'Ann', True));
  Print(V.InsertRow('City', 'Oslo', True));
  V.Values['Zip'] := '0150';
  Print(V.Keys[3] + '=' + V.Values['zip']);
  V.Keys[2] := 'Town';
  Print(V.Values['Town']);
  Print(V.Values['City'] = '');
  Row := 99;
  Print(V.FindRow('NAME', Row));
  Print(Row);
  Print(V.FindRow('Country', Row));
  Print(Row);
  Print(V.FixedRows);
  Print(V.Modified);
  V.Modified := True;
  Print(V.Modified);
  V.Clear;
  Print(V.Strings.Count);
  Print(V.IsEmptyRow(1));
  F.Free;
end.
