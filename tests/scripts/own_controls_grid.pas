program OwnControlsGrid;
{ The data grid from scripts: columns added and bound to fields, sort marks,
  the selected column and field, the user filter with its defaults, the
  OnDrawColumnCell routine seeing the selected cell's state and rectangle, the
  image-index function and the barcode hook's text. }
var
  F: TForm;
  G: TxDBGrid;
  D: TBufDataset;
  S: TDataSource;
  C: TxColumn;
  H: TBarCodeHook;
  Seen: Boolean;

procedure DrawCell(Sender: TObject; const Rect: TRect; DataCol: Integer; Column: TxColumn; State: TxGridDrawState);
begin
  if (xgdSelected in State) and not Seen then
  begin
    Seen := True;
    Print('selected cell of column ' + IntToStr(DataCol) + ' ' + Column.FieldName);
    Print(Sender = G);
    Print(Rect.Right > Rect.Left);
    Print(Rect.Bottom > Rect.Top);
  end;
end;

begin
  D := TBufDataset.Create(nil);
  D.FieldDefs.AddSize('NAME', ftString, 20);
  D.FieldDefs.Add('N', ftInteger);
  D.CreateDataset;
  D.Append; D.FieldByName('NAME').AsString := 'Anna'; D.FieldByName('N').AsInteger := 1; D.Post;
  D.Append; D.FieldByName('NAME').AsString := 'Boris'; D.FieldByName('N').AsInteger := 2; D.Post;
  D.Append; D.FieldByName('NAME').AsString := 'Vera'; D.FieldByName('N').AsInteger := 3; D.Post;
  D.First;
  S := TDataSource.Create(nil);
  S.DataSet := D;
  F := TForm.Create(nil);
  F.SetBounds(0, 0, 400, 300);
  G := TxDBGrid.Create(F);
  G.Parent := F;
  G.SetBounds(0, 0, 380, 200);
  G.DataSource := S;
  C := G.Columns.Add;
  C.FieldName := 'NAME';
  C := G.Columns.Add;
  C.Field := D.FieldByName('N');
  Print(G.Columns.Items[1].FieldName);
  Print(G.Columns.Items[0].Field = D.FieldByName('NAME'));
  G.Columns.Items[1].Sorted := soxDescending;
  Print(G.Columns.Items[1].Sorted = soxDescending);
  Print(G.SortedField);
  G.Columns.ResetSorted;
  Print(G.Columns.Items[1].Sorted = soxNone);
  Print(G.SortedField = '');
  G.SelectedIndex := 1;
  Print(G.SelectedIndex);
  Print(G.SelectedField.FieldName);
  Print(G.SelectedColumn = G.Columns.Items[1]);
  G.SelectedField := D.FieldByName('NAME');
  Print(G.SelectedIndex);
  Print(G.EditorMode);
  G.ActivateFilter('NAME', 'r');
  Print(D.RecordCount);
  G.ResetFilter;
  Print(D.RecordCount);
  G.OnDrawColumnCell := @DrawCell;
  F.Show;
  G.Repaint;
  Application.ProcessMessages;
  Print(Seen);
  H := TBarCodeHook.Create(F);
  H.BarCode := '4600000000012';
  Print(H.BarCode);
  F.Free;
  S.Free;
  D.Free;
end.
