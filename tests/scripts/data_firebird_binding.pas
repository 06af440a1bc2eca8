program DataFirebirdBinding;
{ The Firebird binding's members as scripts reach them, against the test
  server: TProtocol's values, a statistics service over TCP; the database's
  and the transaction's statement lists, internal transaction, CloseDataSets
  and IndexOfDBConst; parameter descriptors; a dataset's four statements,
  RefreshSQL reading server-made values back and its generator field; a
  query's output parameters, generated parameter names and master source;
  the Firebird field classes; and dates, exact decimals and blobs written and
  read through TIBQuery, beside what isql-fb shows of them; parameter
  counts set by hand and a stored procedure's statement parameters. }
var
  DB: TIBDatabase;
  TR: TIBTransaction;
  FileName, OutFile: string;

function Env(const Name: string): string;
begin
  Result := GetEnvironmentVariable(Name);
end;

// Runs a shell command line and answers what it wrote, without the last line break.
function Shell(const Command: string): string;
var
  P: TProcess;
  L: TStringList;
begin
  P := TProcess.Create(nil);
  P.Executable := '/bin/sh';
  P.Parameters.Add('-c');
  P.Parameters.Add('(' + Command + ') > ' + OutFile + ' 2>&1');
  P.Options := [poWaitOnExit];
  P.Execute;
  P.Free;
  L := TStringList.Create;
  L.LoadFromFile(OutFile);
  Result := TrimRight(L.Text);
  L.Free;
end;

procedure Run(const SQL: string);
var
  S: TIBSQL;
begin
  S := TIBSQL.Create(nil);
  S.Database := DB;
  S.Transaction := TR;
  S.SQL.Text := SQL;
  S.ExecQuery;
  S.Free;
  TR.Commit;
end;

procedure Protocols;
var
  S: TIBStatisticalService;
  Host, Text: string;
begin
  Print('TProtocol ' + IntToStr(Ord(TCP)) + ' ' + IntToStr(Ord(SPX)) + ' ' + IntToStr(Ord(NamedPipe)) + ' ' +
    IntToStr(Ord(Local)));
  Host := Env('VELKO_TEST_FIREBIRD_HOST');
  S := TIBStatisticalService.Create(nil);
  S.ServerName := Host;
  S.Protocol := TCP;
  S.LoginPrompt := False;
  S.Params.Add('user_name=' + Env('VELKO_TEST_FIREBIRD_USER'));
  S.Params.Add('password=' + Env('VELKO_TEST_FIREBIRD_PASS'));
  S.DatabaseName := FileName;
  S.Options := [HeaderPages];
  S.Active := True;
  S.ServiceStart;
  Text := '';
  while not S.Eof do
    Text := Text + S.GetNextLine + #10;
  S.Active := False;
  Print('statistics over TCP: ' + IntToStr(Ord(Pos('Database header page information', Text) > 0)));
  S.Free;
end;

procedure Lists;
var
  S: TIBSQL;
  Q: TIBQuery;
  I, Own: Integer;
begin
  Print('IndexOfDBConst ' + IntToStr(DB.IndexOfDBConst('password')) + ' ' + IntToStr(DB.IndexOfDBConst('isc_dpb_user_name')) +
    ' ' + IntToStr(DB.IndexOfDBConst('sql_role_name')));
  Print('shared ' + IntToStr(Ord(DB.HandleIsShared)) + ' ' + IntToStr(Ord(TR.HandleIsShared)));
  S := TIBSQL.Create(nil);
  S.Database := DB;
  Q := TIBQuery.Create(nil);
  Q.Database := DB;
  Q.SQL.Text := 'SELECT id FROM fbb_items';
  Q.Open;
  Own := 0;
  for I := 0 to DB.SQLObjectCount - 1 do
    if (DB.SQLObjects[I].Owner = S) or (DB.SQLObjects[I].Owner = Q) then
      Own := Own + 1;
  Print('statements on the database ' + IntToStr(Own) + ', in the transaction ' +
    IntToStr(Ord(TR.SQLObjectCount >= 2)) + ', first one''s transaction ' +
    IntToStr(Ord(TR.SQLObjects[0].Transaction = TR)));
  DB.CloseDataSets;
  Print('open after CloseDataSets ' + IntToStr(Ord(Q.Active)));
  Print('internal transaction on the database ' + IntToStr(Ord(DB.InternalTransaction.Databases[0] = DB)) +
    ', one of its transactions ' + IntToStr(Ord(DB.FindTransaction(DB.InternalTransaction) >= 0)));
  Q.Free;
  S.Free;
  Print('statements left ' + IntToStr(DB.SQLObjectCount));
end;

procedure Descriptors;
var
  S: TIBSQL;
begin
  S := TIBSQL.Create(nil);
  S.Database := DB;
  S.Transaction := TR;
  S.SQL.Text := 'SELECT id, name FROM fbb_items WHERE id = :id';
  S.Prepare;
  Print('handle ' + IntToStr(Ord(S.Handle <> 0)) + ', unique relation ' + S.Current.UniqueRelationName +
    ', record size ' + IntToStr(Ord(S.Current.RecordSize > 0)));
  Print('names ' + StringReplace(S.Current.Names, #10, ' ', rfReplaceAll));
  Print('modified ' + IntToStr(Ord(S.Params.Modified)) + IntToStr(Ord(S.Params.Vars[0].Modified)));
  S.ParamByName('id').AsInteger := 1;
  Print('modified ' + IntToStr(Ord(S.Params.Modified)) + IntToStr(Ord(S.Params.Vars[0].Modified)));
  S.Current.AddName('WHO', 1);
  S.ExecQuery;
  Print('by the added name ' + S.Current.ByName('WHO').AsString);
  S.Close;
  S.Free;
  S := TIBSQL.Create(nil);
  S.Database := DB;
  S.Transaction := TR;
  S.GenerateParamNames := True;
  S.SQL.Text := 'SELECT name FROM fbb_items WHERE id = ? OR id = ?';
  S.ParamByName('PARAM_1').AsInteger := 2;
  S.ParamByName('PARAM_2').AsInteger := 2;
  S.ExecQuery;
  Print('generated names ' + S.Fields[0].AsString);
  S.Free;
  TR.Commit;
end;

procedure DataSets;
var
  D: TIBDataSet;
begin
  D := TIBDataSet.Create(nil);
  D.Database := DB;
  D.Transaction := TR;
  D.SelectSQL.Text := 'SELECT id, name, price, total, active FROM fbb_items ORDER BY id';
  D.InsertSQL.Text := 'INSERT INTO fbb_items (id, name, price) VALUES (:id, :name, :price)';
  D.ModifySQL.Text := 'UPDATE fbb_items SET name = :name, price = :price WHERE id = :old_id';
  D.DeleteSQL.Text := 'DELETE FROM fbb_items WHERE id = :old_id';
  D.RefreshSQL.Text := 'SELECT id, name, price, total, active FROM fbb_items WHERE id = :id';
  D.GeneratorField.Generator := 'FBB_GEN';
  D.GeneratorField.Field := 'ID';
  Print('statements ' + D.QInsert.SQL.Text + D.QModify.SQL.Text + D.QDelete.SQL.Text + D.QRefresh.SQL.Text);
  D.Open;
  Print(D.FieldByName('name').ClassName + ' ' + D.FieldByName('price').ClassName + ' ' +
    D.FieldByName('active').ClassName);
  D.Append;
  D.FieldByName('name').AsString := 'new';
  D.FieldByName('price').AsCurrency := 2.5;
  D.Post;
  Print('posted ' + D.FieldByName('id').AsString + ' ' + D.FieldByName('total').AsString + ' ' +
    D.FieldByName('active').AsString);
  D.Edit;
  D.FieldByName('price').AsCurrency := 10;
  D.Post;
  Print('modified ' + D.FieldByName('total').AsString);
  D.Delete;
  D.Close;
  TR.Commit;
  D.Free;
end;

procedure Queries;
var
  Q, M, Detail: TIBQuery;
  S: TDataSource;
begin
  Q := TIBQuery.Create(nil);
  Q.Database := DB;
  Q.Transaction := TR;
  Q.SQL.Text := 'INSERT INTO fbb_items (id, name, price) VALUES (:id, :name, 1) RETURNING id, total';
  Q.ParamByName('id').AsInteger := 7;
  Q.ParamByName('name').AsString := 'seven';
  Q.ExecSQL;
  Print('out params ' + IntToStr(Q.OutParamCount) + ' ' + Q.OutParams[0].Name + '=' +
    Q.OutParamByName('ID').AsString + ' ' + Q.OutParamByName('TOTAL').AsString);
  Q.GenerateParamNames := True;
  Q.SQL.Text := 'SELECT name FROM fbb_items WHERE id = ?';
  Q.ParamByName('PARAM_1').AsInteger := 7;
  Q.Open;
  Print('generated names ' + Q.FieldByName('name').AsString);
  Q.Close;
  TR.Commit;

  M := TIBQuery.Create(nil);
  M.Database := DB;
  M.Transaction := TR;
  M.SQL.Text := 'SELECT id FROM fbb_items WHERE id IN (1, 2) ORDER BY id';
  S := TDataSource.Create(nil);
  S.DataSet := M;
  Detail := TIBQuery.Create(nil);
  Detail.Database := DB;
  Detail.Transaction := TR;
  Detail.SQL.Text := 'SELECT name FROM fbb_items WHERE id = :id';
  Detail.DataSource := S;
  M.Open;
  Detail.Open;
  Print('detail of 1: ' + Detail.FieldByName('name').AsString);
  M.Next;
  Print('detail of 2: ' + Detail.FieldByName('name').AsString);
  Detail.Free;
  S.Free;
  M.Free;
  Q.Free;
  TR.Commit;
  Print('detail conditions ' + IntToStr(Ord(dcForceOpen)) + ' ' + IntToStr(Ord(dcWaitEndMasterScroll)));
end;

// Dates, exact decimals and blobs through TIBQuery, and what isql-fb shows.
procedure Values;
var
  Q: TIBQuery;
  B: Variant;
begin
  Run('CREATE TABLE fbb_values (id INTEGER NOT NULL PRIMARY KEY, d DATE, ts TIMESTAMP, n NUMERIC(18,4), ' +
    'c NUMERIC(18,4), b BLOB SUB_TYPE 0, w NUMERIC(18,8))');
  B := VarArrayCreate([0, 2], varByte);
  B[0] := 0;
  B[1] := 255;
  B[2] := 10;
  Q := TIBQuery.Create(nil);
  Q.Database := DB;
  Q.Transaction := TR;
  Q.SQL.Text := 'INSERT INTO fbb_values (id, d, ts, n, c, b, w) VALUES (:id, :d, :ts, :n, :c, :b, :w)';
  Q.ParamByName('id').AsInteger := 1;
  Q.ParamByName('d').AsDate := EncodeDate(2024, 2, 29);
  // Before 30 December 1899 the time counts down from the day's number.
  Q.ParamByName('ts').AsDateTime := EncodeDate(1850, 6, 15) - EncodeTime(6, 30, 0, 500);
  Q.ParamByName('n').AsString := '-99999999999999.9999';
  Q.ParamByName('c').AsCurrency := 98765.4321;
  Q.ParamByName('b').AsBlob := B;
  Q.ParamByName('w').AsString := '1234567890.12345678';
  Q.ExecSQL;
  TR.Commit;
  Q.SQL.Text := 'SELECT id, d, ts, n, c, b, w FROM fbb_values';
  Q.Open;
  Print(Q.FieldByName('d').ClassName + ' ' + Q.FieldByName('ts').ClassName + ' ' + Q.FieldByName('n').ClassName + ' ' +
    Q.FieldByName('w').ClassName);
  Print(FormatDateTime('yyyy-mm-dd', Q.FieldByName('d').AsDateTime) + '|' +
    FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', Q.FieldByName('ts').AsDateTime) + '|' +
    StringReplace(Q.FieldByName('n').AsString, ',', '.', rfReplaceAll) + '|' +
    StringReplace(Q.FieldByName('c').AsString, ',', '.', rfReplaceAll) + '|' +
    IntToStr(Length(Q.FieldByName('b').AsString)) + '|' +
    StringReplace(Q.FieldByName('w').AsString, ',', '.', rfReplaceAll));
  // Written back with every digit, in the user's own decimal separator.
  Q.Edit;
  Q.FieldByName('w').AsString := StringReplace('9876543210.87654321', '.', Copy(FormatFloat('0.0', 0.5), 2, 1),
    rfReplaceAll);
  Q.Post;
  TR.Commit;
  Q.Free;
  Print(Shell('printf "%s\n" "SET LIST ON;" "SELECT D, TS, N, C, OCTET_LENGTH(B) AS L, IIF(B = X''00FF0A'', 1, 0) AS SAME, W FROM FBB_VALUES;" | ' +
    'isql-fb -q -user "$VELKO_TEST_FIREBIRD_USER" -password "$VELKO_TEST_FIREBIRD_PASS" ' +
    '"$VELKO_TEST_FIREBIRD_HOST:' + FileName + '" | awk ''NF { v = $2; for (i = 3; i <= NF; i++) v = v " " $i; ' +
    'line = line (line == "" ? "" : "|") v } END { print line }'''));
end;

{ A statement's parameter count set by hand: fewer entries drop the last
  ones, more add entries without a name or value; the client sends as many
  as there are, so a count the statement does not take is refused, and one
  grown back runs. A stored procedure's parameters by name are its
  statement's own: an input keeps its value, an output holds the answer. }
procedure ParamCounts;
var
  S: TIBSQL;
  P: TIBStoredProc;
  V: TIBXSQLVAR;
begin
  S := TIBSQL.Create(nil);
  S.Database := DB;
  S.Transaction := TR;
  S.SQL.Text := 'SELECT COUNT(*) FROM fbb_items WHERE id = :a OR id = :b';
  S.Prepare;
  S.ParamByName('a').AsInteger := 1;
  S.ParamByName('b').AsInteger := 2;
  S.Params.Count := 3;
  Print('count ' + IntToStr(S.Params.Count) + ', added "' + S.Params.Vars[2].Name + '" null ' +
    IntToStr(Ord(S.Params.Vars[2].IsNull)) + ', kept ' + S.Params.Vars[1].AsString);
  S.Params.Vars[2].AsInteger := 3;
  try
    S.ExecQuery;
    Print('three values ran');
  except
    on E: Exception do Print('three values refused: ' + E.ClassName);
  end;
  S.Params.Count := 1;
  Print('count ' + IntToStr(S.Params.Count) + ', kept ' + S.Params.Vars[0].AsString + ', b gone ' +
    IntToStr(Ord(S.Params.ByName('b') = nil)));
  S.Params.Count := 2;
  S.Params.Vars[1].AsInteger := 2;
  S.ExecQuery;
  Print('grown back: ' + S.Fields[0].AsString + ' rows');
  S.Close;
  try
    S.Params.Count := -1;
  except
    on E: Exception do Print('negative count: ' + E.Message);
  end;
  S.Free;
  TR.Commit;

  Run('CREATE PROCEDURE fbb_twice (a INTEGER, label VARCHAR(10)) RETURNS (b INTEGER, said VARCHAR(20)) AS ' +
    'BEGIN b = a * 2; said = label || ''!''; END');
  P := TIBStoredProc.Create(nil);
  P.Name := 'Twice';
  P.Database := DB;
  P.Transaction := TR;
  P.StoredProcName := 'FBB_TWICE';
  V := P.ParamByName('A');
  V.AsInteger := 21;
  P.PN('LABEL').AsString := 'да';
  P.ExecProc;
  Print(V.ClassName + ' ' + IntToStr(Ord(P.PN('A') = V)) + ': ' + P.ParamByName('B').AsString + ' ' +
    P.ParamByName('SAID').AsString + ', out param ' + P.OutParam('B').AsString);
  { An input given a value through Params takes that one. }
  P.Params.ParamByName('A').AsInteger := 5;
  P.ExecProc;
  Print('from Params: ' + P.ParamByName('B').AsString);
  try
    P.ParamByName('NONE');
  except
    on E: Exception do Print('unknown: ' + E.Message);
  end;
  P.Free;
  TR.Commit;
end;

begin
  OutFile := '/tmp/velko_firebird_binding_case.out';
  FileName := Env('VELKO_TEST_FIREBIRD_DATA') + '/firebird_binding_case.fdb';
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := Env('VELKO_TEST_FIREBIRD_HOST') + ':' + FileName;
  DB.Params.Add('user_name=' + Env('VELKO_TEST_FIREBIRD_USER'));
  DB.Params.Add('password=' + Env('VELKO_TEST_FIREBIRD_PASS'));
  try
    DB.Open;
    DB.DropDatabase;
  except
  end;
  DB.CreateDatabase;
  TR := TIBTransaction.Create(nil);
  TR.DefaultDatabase := DB;
  DB.DefaultTransaction := TR;
  Run('CREATE TABLE fbb_items (id INTEGER NOT NULL PRIMARY KEY, name VARCHAR(20), price NUMERIC(18,4), ' +
    'total COMPUTED BY (price * 2), active BOOLEAN DEFAULT TRUE)');
  Run('CREATE SEQUENCE fbb_gen');
  Run('INSERT INTO fbb_items (id, name, price) VALUES (1, ''one'', 1)');
  Run('INSERT INTO fbb_items (id, name, price) VALUES (2, ''two'', 2)');
  Run('ALTER SEQUENCE fbb_gen RESTART WITH 100');

  Protocols;
  Lists;
  Descriptors;
  DataSets;
  Queries;
  Values;
  ParamCounts;

  DB.DropDatabase;
  TR.Free;
  DB.Free;
  DeleteFile(OutFile);
end.
