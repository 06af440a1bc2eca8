program DataZeos;
{ The multi-database binding on SQLite: connect, Ping, ExecuteDirect, table
  names, a parameterised UPDATE through PN with RowsAffected, a Cyrillic round
  trip, IndexFieldNames 'name DESC', an edit posted back, cached updates with
  CancelUpdates and ApplyUpdates, an update-record routine of three parameters
  that sets the action and one of two that never runs, a script of two
  statements, TZTable, and bad SQL. }
var
  C: TZConnection;
  Q: TZQuery;
  T: TZTable;
  P: TZSQLProcessor;
  L: TStringList;

procedure Handled(DataSet: TDataSet; UpdateKind: TUpdateKind; var UpdateAction: TUpdateAction);
begin
  Print('update kind ' + IntToStr(Ord(UpdateKind)));
  UpdateAction := uaApplied;
end;

procedure TwoParams(DataSet: TDataSet; UpdateKind: TUpdateKind);
begin
  Print('never');
end;

procedure ShowNames(D: TDataSet);
begin
  D.First;
  while not D.Eof do
  begin
    Print(D.FieldByName('id').AsString + ' ' + D.FieldByName('name').AsString);
    D.Next;
  end;
end;

begin
  DeleteFile('/tmp/velko_data_zeos_case.db');
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := '/tmp/velko_data_zeos_case.db';
  C.Connect;
  Print(C.Ping);
  Print(C.ExecuteDirect('CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40))'));
  C.ExecuteDirect('INSERT INTO people VALUES (1, ''Anna''), (2, ''Boris''), (3, ''Vera'')');
  L := TStringList.Create;
  C.GetTableNames('', L);
  Print(L.CommaText);

  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'UPDATE people SET name = :name WHERE id = :id';
  Q.PN('name').AsString := 'Борис';
  Q.ParamByName('id').AsInteger := 2;
  Q.ExecSQL;
  Print(Q.RowsAffected);

  Q.SQL.Text := 'SELECT id, name FROM people';
  Q.IndexFieldNames := 'name DESC';
  Q.Open;
  ShowNames(Q);
  Q.Locate('id', 1, []);
  Q.Edit;
  Q.FieldByName('name').AsString := 'Анна';
  Q.Post;

  Q.Close;
  Q.CachedUpdates := True;
  Q.IndexFieldNames := 'id';
  Q.Open;
  Q.Last;
  Q.Delete;
  Print(Q.UpdatesPending);
  Q.CancelUpdates;
  Print(Q.RecordCount);
  Q.Append;
  Q.FieldByName('id').AsInteger := 4;
  Q.FieldByName('name').AsString := 'Gleb';
  Q.Post;
  Q.ApplyUpdates;
  Print(Q.UpdatesPending);

  Q.OnUpdateRecord := @Handled;
  Q.First;
  Q.Delete;
  Q.ApplyUpdates;
  Q.OnUpdateRecord := @TwoParams;
  Q.First;
  Q.Edit;
  Q.FieldByName('name').AsString := 'x';
  Q.Post;
  try
    Q.ApplyUpdates;
  except
    Print('not applied');
  end;
  Print(Q.UpdatesPending);
  Q.CancelUpdates;
  Q.Close;

  P := TZSQLProcessor.Create(nil);
  P.Connection := C;
  P.Script.Text := 'INSERT INTO people VALUES (:id, ''semi;colon'');' + #10 + '-- a comment;' + #10 +
    'UPDATE people SET name = name || ''!'' WHERE id = :id;';
  P.PN('id').AsInteger := 9;
  Print(P.StatementCount);
  Print(P.Statements[0]);
  P.Execute;

  T := TZTable.Create(nil);
  T.Connection := C;
  T.TableName := 'people';
  T.Open;
  ShowNames(T);
  Print(T.RecordCount);

  Q.SQL.Text := 'SELEC nothing';
  try
    Q.Open;
  except
    Print('bad SQL refused');
  end;
  T.Free;
  P.Free;
  Q.Free;
  L.Free;
  C.Free;
  DeleteFile('/tmp/velko_data_zeos_case.db');
end.
