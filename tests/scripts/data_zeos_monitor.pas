program DataZeosMonitor;
{ The statement trace of the multi-database binding on SQLite: a monitor that
  is active sees the connect, the statements (parameter values bound, not in
  the text) and a failed statement with its error, and saves them to a file
  that never holds the password; a stored procedure on SQLite is refused. }
var
  C: TZConnection;
  Q: TZQuery;
  M: TZSQLMonitor;
  S: TZStoredProc;
  L: TStringList;
  I: Integer;
begin
  DeleteFile('/tmp/velko_data_zeos_monitor.db');
  DeleteFile('/tmp/velko_data_zeos_monitor.log');
  M := TZSQLMonitor.Create(nil);
  M.FileName := '/tmp/velko_data_zeos_monitor.log';
  M.Active := True;
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := '/tmp/velko_data_zeos_monitor.db';
  C.Password := 'hunter22-secret';
  C.Connect;
  C.ExecuteDirect('CREATE TABLE people (id INTEGER PRIMARY KEY, name VARCHAR(40))');
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'INSERT INTO people VALUES (:id, :name)';
  Q.PN('id').AsInteger := 1;
  Q.PN('name').AsString := 'Анна';
  Q.ExecSQL;
  try
    C.ExecuteDirect('SELECT ''hunter22-secret'' FROM nowhere');
  except
    Print('bad SQL refused');
  end;
  M.Active := False;
  C.ExecuteDirect('DELETE FROM people');
  M.Save;

  L := TStringList.Create;
  L.LoadFromFile(M.FileName);
  for I := 0 to L.Count - 1 do
    Print(Copy(L[I], Pos(' cat: ', L[I]) + 1, 200));
  Print(Pos('hunter22', L.Text));

  S := TZStoredProc.Create(nil);
  S.Connection := C;
  S.StoredProcName := 'add_score';
  try
    S.ExecProc;
  except
    on E: Exception do Print(E.Message);
  end;
  S.Free;
  Q.Free;
  C.Free;
  M.Free;
  L.Free;
end.
