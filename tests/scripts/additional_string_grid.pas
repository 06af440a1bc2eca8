program AdditionalStringGrid;
{ The string grid from scripts: cells and objects take the column first, the
  selection events (a refused cell keeps the cursor), columns and rows as
  lists, and comma-separated files with and without the title line, with
  empty lines and a missing file. }
var
  F: TForm;
  G: TStringGrid;
  L: TStringList;
  Dir: string;
  I: Integer;

procedure Selected(Sender: TObject; aCol, aRow: Integer);
begin
  Print('selection ' + IntToStr(aCol) + ',' + IntToStr(aRow));
end;

procedure SelectCell(Sender: TObject; aCol, aRow: Integer; var CanSelect: Boolean);
begin
  CanSelect := aRow <> 3;
end;

procedure ShowLines(FileName: string);
var
  K: Integer;
begin
  L.LoadFromFile(FileName);
  for K := 0 to L.Count - 1 do Print(L.Strings[K]);
end;

begin
  F := TForm.Create(nil);
  G := TStringGrid.Create(F);
  G.Parent := F;
  G.Cells[2, 1] := 'column 2, row 1';
  Print(G.Rows[1].Strings[2]);
  Print(G.Cols[2].Strings[1]);
  Print(G.Cells[1, 2] = '');
  G.Objects[2, 1] := F;
  Print(G.Objects[2, 1] = F);
  Print(G.Objects[1, 2] = nil);

  G.OnSelection := @Selected;
  G.OnSelectCell := @SelectCell;
  G.Col := 3;
  G.Row := 3;
  Print(G.Row);
  G.Row := 4;
  G.OnSelection := nil;
  G.Col := 1;

  Dir := '/tmp/velko_grid_case ' + CreateStrGUID;
  CreateDir(Dir);
  L := TStringList.Create;
  L.Text := 'name,age' + #10 + #10 + 'Ann,31' + #10 + '"Lee, Bo",40' + #10;
  L.SaveToFile(Dir + '/people.csv');
  G.LoadFromCSVFile(Dir + '/people.csv');
  Print(G.RowCount);
  Print(G.Cells[0, 0] + '|' + G.Cells[0, 1] + '|' + G.Cells[0, 2]);
  G.LoadFromCSVFile(Dir + '/people.csv', ',', False);
  Print(G.RowCount);
  Print(G.Cells[0, 0] = '');
  Print(G.Cells[0, 1] + '|' + G.Cells[1, 3]);
  G.DeleteCol(4);
  G.DeleteCol(3);
  G.DeleteCol(2);
  G.SaveToCSVFile(Dir + '/out.csv', ';', False);
  ShowLines(Dir + '/out.csv');
  G.SaveToCSVFile(Dir + '/out.csv');
  ShowLines(Dir + '/out.csv');

  try
    G.LoadFromCSVFile(Dir + '/missing.csv');
  except
    on E: Exception do Print(E.ClassName);
  end;
  Print(G.Cells[0, 3]);

  DeleteFile(Dir + '/people.csv');
  DeleteFile(Dir + '/out.csv');
  Print(RemoveDir(Dir));
  L.Free;
  F.Free;
end.
