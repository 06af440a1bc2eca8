unit sql_cases;
{ Data that must arrive whole on every server, one table a behaviour, each
  read back with the server's own client: long ASCII and Cyrillic texts in
  columns of no declared length (Edit, Append on an empty result, cached
  Append); filters that compare dates as dates and take LIKE; exact decimals
  written from texts; timestamps to the microsecond, also as the key of a row
  without a primary key; and each server's own edge values. }
interface

// Runs every behaviour on Server ('sqlite', 'postgresql', 'mariadb' or
// 'firebird'); its files are named from FilePrefix.
procedure RunCases(const Server, FilePrefix: string);

implementation

uses sql_servers;

var
  Ascii, Cyrillic: string;

function Repeated(const Piece: string; Count: Integer): string;
var
  I: Integer;
begin
  Result := '';
  for I := 1 to Count do
    Result := Result + Piece;
end;

function YesNo(Value: Boolean): string;
begin
  if Value then Result := 'yes' else Result := 'no';
end;

function Query(C: TZConnection; const Sql: string): TZQuery;
begin
  Result := TZQuery.Create(nil);
  Result.Connection := C;
  Result.SQL.Text := Sql;
end;

procedure Recreate(C: TZConnection; const Table, Columns: string);
begin
  try
    C.ExecuteDirect('DROP TABLE ' + Table);
  except
  end;
  C.ExecuteDirect('CREATE TABLE ' + Table + ' (' + Columns + ')');
end;

// Inserts Rows, "(...)" each separated by ", " at the top level, one
// statement a row: Firebird takes no list of rows.
procedure InsertRows(C: TZConnection; const Table, Columns, Rows: string);
var
  I, Depth, Start: Integer;
  InText: Boolean;
begin
  Depth := 0;
  InText := False;
  Start := 1;
  for I := 1 to Length(Rows) do
  begin
    if Rows[I] = '''' then InText := not InText
    else if not InText and (Rows[I] = '(') then
    begin
      if Depth = 0 then Start := I;
      Inc(Depth);
    end
    else if not InText and (Rows[I] = ')') then
    begin
      Dec(Depth);
      if Depth = 0 then
        C.ExecuteDirect('INSERT INTO ' + Table + ' (' + Columns + ') VALUES ' + Copy(Rows, Start, I - Start + 1));
    end;
  end;
end;

// The primary key column as each server declares it.
function Key(const Server: string): string;
begin
  if Server = 'firebird' then Result := 'id INTEGER NOT NULL PRIMARY KEY' else Result := 'id INTEGER PRIMARY KEY';
end;

// The text columns of no declared length each server has.
function TextColumns(const Server: string): string;
begin
  if Server = 'postgresql' then Result := 't TEXT, v VARCHAR'
  else if Server = 'mariadb' then Result := 't TEXT, v MEDIUMTEXT'
  else if Server = 'firebird' then Result := 't BLOB SUB_TYPE TEXT, v BLOB SUB_TYPE TEXT'
  else Result := 't TEXT, v VARCHAR(10)';
end;

// The length in characters and the last four characters of a column, as the server counts them.
function Tail(const Server, Column: string): string;
begin
  if Server = 'sqlite' then
    Result := 'length(' + Column + '), substr(' + Column + ', -4)'
  else if Server = 'firebird' then
    // RIGHT of a blob is a blob, which isql shows by its id.
    Result := 'CHAR_LENGTH(' + Column + '), CAST(RIGHT(' + Column + ', 4) AS VARCHAR(4) CHARACTER SET UTF8)'
  else
    Result := 'CHAR_LENGTH(' + Column + '), RIGHT(' + Column + ', 4)';
end;

procedure LongTexts(C: TZConnection; const Server: string);
var
  Q: TZQuery;
begin
  Print('-- long texts');
  Recreate(C, 't_long', Key(Server) + ', ' + TextColumns(Server));
  C.ExecuteDirect('INSERT INTO t_long (id, t, v) VALUES (1, ''short'', ''кот'')');
  Q := Query(C, 'SELECT id, t, v FROM t_long ORDER BY id');
  Q.Open;
  Print(Q.FieldByName('t').ClassName + ' ' + IntToStr(Q.FieldByName('t').Size) + ' ' +
    Q.FieldByName('v').ClassName + ' ' + IntToStr(Q.FieldByName('v').Size));
  Q.Edit;
  Q.FieldByName('t').AsString := Ascii;
  Q.FieldByName('v').Value := Cyrillic;
  Q.Post;
  Q.Free;
  // Appended into an empty result, at once and as a cached update.
  Q := Query(C, 'SELECT id, t, v FROM t_long WHERE id > 1');
  Q.Open;
  Q.Append;
  Q.FieldByName('id').AsInteger := 2;
  Q.FieldByName('t').AsString := Cyrillic;
  Q.FieldByName('v').AsString := Ascii + Cyrillic;
  Q.Post;
  Q.Close;
  Q.SQL.Text := 'SELECT id, t, v FROM t_long WHERE id > 2';
  Q.CachedUpdates := True;
  Q.Open;
  Q.Append;
  Q.FieldByName('id').AsInteger := 3;
  Q.FieldByName('t').AsString := Cyrillic + Ascii;
  Q.Post;
  Q.ApplyUpdates;
  Q.Free;
  Q := Query(C, 'SELECT id, t, v FROM t_long ORDER BY id');
  Q.Open;
  Print(YesNo((Q.FieldByName('t').AsString = Ascii) and (Q.FieldByName('v').AsString = Cyrillic)));
  Q.Next;
  Print(YesNo((Q.FieldByName('t').AsString = Cyrillic) and (Q.FieldByName('v').AsString = Ascii + Cyrillic)));
  Q.Next;
  Print(YesNo(Q.FieldByName('t').AsString = Cyrillic + Ascii));
  Q.Free;
  Print(ClientQuery(C, Server, 'SELECT id, ' + Tail(Server, 't') + ', ' + Tail(Server, 'v') +
    ' FROM t_long ORDER BY id'));
end;

// The dates of the filter cases, with a name each.
const
  FilterRows = '(1, ''2024-01-15'', ''Иван''), (2, ''2023-12-31'', ''Иванов''), (3, ''2024-02-29'', ''Пётр''), ' +
    '(4, ''1899-12-31'', ''ivan_1''), (5, ''2024-02-29'', ''Ольга'')';

procedure PrintFiltered(D: TDataSet; const Filter: string);
var
  Ids: string;
begin
  D.Filter := Filter;
  D.Filtered := True;
  Ids := '';
  D.First;
  while not D.Eof do
  begin
    Ids := Ids + ' ' + D.FieldByName('id').AsString;
    D.Next;
  end;
  D.Filtered := False;
  Print(Filter + ':' + Ids);
end;

procedure FilterCases(D: TDataSet);
begin
  PrintFiltered(D, 'd >= ''2024-01-01''');
  PrintFiltered(D, 'd = ''2024-02-29''');
  PrintFiltered(D, 'd < ''1900-01-01'' or name like ''%_1''');
  PrintFiltered(D, 'name LIKE ''Иван%'' and not name like ''_ван''');
  try
    PrintFiltered(D, 'd > ''2024-02-30''');
  except
    on E: Exception do Print(E.Message);
  end;
end;

procedure Filters(C: TZConnection; const Server: string);
var
  Q: TZQuery;
  IB: TIBQuery;
  DB: TIBDatabase;
begin
  Print('-- filters');
  Recreate(C, 't_dates', Key(Server) + ', d DATE, name VARCHAR(20)');
  InsertRows(C, 't_dates', 'id, d, name', FilterRows);
  Q := Query(C, 'SELECT id, d, name FROM t_dates ORDER BY id');
  Q.Open;
  FilterCases(Q);
  Q.Free;
  Print(ClientQuery(C, Server, 'SELECT id FROM t_dates WHERE d >= ''2024-01-01'' ORDER BY id'));
  if Server <> 'firebird' then Exit;
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := Env('VELKO_TEST_FIREBIRD_HOST') + ':' + FirebirdDatabaseName;
  DB.Params.Add('user_name=' + Env('VELKO_TEST_FIREBIRD_USER'));
  DB.Params.Add('password=' + Env('VELKO_TEST_FIREBIRD_PASS'));
  DB.DefaultTransaction := TIBTransaction.Create(DB);
  DB.DefaultTransaction.DefaultDatabase := DB;
  DB.Open;
  IB := TIBQuery.Create(nil);
  IB.Database := DB;
  IB.SQL.Text := 'SELECT ID, D, NAME FROM T_DATES ORDER BY ID';
  IB.Open;
  FilterCases(IB);
  IB.Free;
  DB.Close;
  DB.Free;
end;

procedure AddDated(B: TBufDataset; Id: Integer; Day: TDateTime; const Name: string);
begin
  B.Append;
  B.FieldByName('id').AsInteger := Id;
  B.FieldByName('d').AsDateTime := Day;
  B.FieldByName('name').AsString := Name;
  B.Post;
end;

procedure BufDatasetFilters;
var
  B: TBufDataset;
begin
  Print('-- TBufDataset filters');
  B := TBufDataset.Create(nil);
  B.FieldDefs.Add('id', ftInteger);
  B.FieldDefs.Add('d', ftDate);
  B.FieldDefs.AddSize('name', ftString, 20);
  B.CreateDataset;
  AddDated(B, 1, EncodeDate(2024, 1, 15), 'Иван');
  AddDated(B, 2, EncodeDate(2023, 12, 31), 'Иванов');
  AddDated(B, 3, EncodeDate(2024, 2, 29), 'Пётр');
  AddDated(B, 4, EncodeDate(1899, 12, 31), 'ivan_1');
  AddDated(B, 5, EncodeDate(2024, 2, 29), 'Ольга');
  FilterCases(B);
  // The locale's own form of a date reads too.
  PrintFiltered(B, 'd = ''' + DateToStr(EncodeDate(2024, 2, 29)) + '''');
  B.Free;
end;

procedure CurrencyRoutines;
begin
  Print('-- currency routines');
  Print(CurrToStr(StrToCurr('12345678901234.5678')));
  Print(CurrToStr(StrToCurr('-922337203685477.5808')));
  Print(CurrToStr(StrToCurr('922337203685477.5807')));
  try
    Print(CurrToStr(StrToCurr('922337203685477.5808')));
  except
    on E: Exception do Print(E.Message);
  end;
end;

procedure Decimals(C: TZConnection; const Server: string);
var
  Q: TZQuery;
  Low, Middle, High: string;
begin
  Print('-- decimals');
  // NUMERIC(18,4) holds its whole 64-bit range on Firebird, fourteen integer
  // digits on PostgreSQL and MariaDB. SQLite keeps a decimal as a double
  // (fifteen digits): its cases stay within them.
  Middle := '12345678901234.5678';
  if Server = 'firebird' then
  begin
    Low := '-922337203685477.5808';
    High := '922337203685477.5807';
  end
  else if Server = 'sqlite' then
  begin
    Low := '-99999999999.9999';
    Middle := '12345678901.5678';
    High := '99999999999.9999';
  end
  else
  begin
    Low := '-99999999999999.9999';
    High := '99999999999999.9999';
  end;
  Recreate(C, 't_money', Key(Server) + ', n NUMERIC(18,4)');
  Q := Query(C, 'INSERT INTO t_money (id, n) VALUES (:id, :n)');
  Q.ParamByName('id').AsInteger := 1;
  Q.ParamByName('n').DataType := ftBCD;
  Q.ParamByName('n').Value := Low;
  Q.ExecSQL;
  Q.Free;
  Q := Query(C, 'SELECT id, n FROM t_money ORDER BY id');
  Q.Open;
  Q.Append;
  Q.FieldByName('id').AsInteger := 2;
  Q.FieldByName('n').Value := Middle;
  Q.Post;
  Q.Append;
  Q.FieldByName('id').AsInteger := 3;
  Q.FieldByName('n').Value := High;
  Q.Post;
  Q.Close;
  Q.Open;
  while not Q.Eof do
  begin
    Print(Q.FieldByName('id').AsString + ' ' + Q.FieldByName('n').ClassName + ' ' + Q.FieldByName('n').AsString);
    Q.Next;
  end;
  Q.Free;
  Print(ClientQuery(C, Server, 'SELECT id, n FROM t_money ORDER BY id'));
end;

// A row without a primary key is found by all its values: a timestamp to the
// microsecond (Firebird: its tenth of a millisecond) included.
procedure Stamps(C: TZConnection; const Server: string);
var
  Q: TZQuery;
  Column, Last: string;
begin
  Print('-- timestamps');
  if Server = 'postgresql' then Column := 'TIMESTAMP(6)'
  else if Server = 'mariadb' then Column := 'DATETIME(6)'
  else Column := 'TIMESTAMP';
  if Server = 'firebird' then Last := '2024-01-31 23:59:59.9999' else Last := '2024-01-31 23:59:59.999999';
  Recreate(C, 't_stamps', 'ts ' + Column + ', note VARCHAR(20)');
  InsertRows(C, 't_stamps', 'ts, note', '(''' + Last + ''', ''a''), (''2024-02-01 10:00:00.1234'', ''b'')');
  Q := Query(C, 'SELECT ts, note FROM t_stamps ORDER BY note');
  Q.Open;
  while not Q.Eof do
  begin
    Q.Edit;
    Q.FieldByName('note').AsString := UpperCase(Q.FieldByName('note').AsString);
    Q.Post;
    Q.Next;
  end;
  Q.Free;
  Print(ClientQuery(C, Server, 'SELECT ts, note FROM t_stamps ORDER BY note'));
end;

procedure PrintValues(Q: TDataSet);
var
  I: Integer;
  S: string;
begin
  Q.First;
  while not Q.Eof do
  begin
    S := '';
    for I := 0 to Q.FieldCount - 1 do
    begin
      if Q.Fields[I].IsNull then S := S + 'null:';
      S := S + Q.Fields[I].AsString + '|';
    end;
    Print(S);
    Q.Next;
  end;
end;

procedure PostgresValues(C: TZConnection);
var
  Q: TZQuery;
begin
  Print('-- values no field holds');
  // No primary key: a row is found by all its values, those no field holds too.
  Recreate(C, 't_special', 'id INTEGER, ts TIMESTAMP, d DATE, n NUMERIC, note VARCHAR(10)');
  C.ExecuteDirect('INSERT INTO t_special VALUES (1, ''infinity'', ''0044-03-15 BC'', ''NaN'', ''a''), ' +
    '(2, ''-infinity'', ''2024-01-01'', 1.5, ''b'')');
  Q := Query(C, 'SELECT id, ts, d, n, note FROM t_special ORDER BY id');
  Q.Open;
  PrintValues(Q);
  Q.First;
  Q.Edit;
  Q.FieldByName('note').AsString := 'A';
  Q.Post;
  // Writing every field leaves such a value on the server as well.
  Q.UpdateMode := umUpdateAll;
  Q.Next;
  Q.Edit;
  Q.FieldByName('note').AsString := 'B';
  Q.Post;
  Q.Free;
  Print(ClientQuery(C, 'postgresql', 'SELECT * FROM t_special ORDER BY id'));
end;

procedure MariaValues(C: TZConnection);
var
  Q: TZQuery;
begin
  Print('-- unsigned and spans');
  Recreate(C, 't_unsigned', 'id INTEGER PRIMARY KEY, u BIGINT UNSIGNED, t TIME, note VARCHAR(10)');
  C.ExecuteDirect('INSERT INTO t_unsigned VALUES (1, 18446744073709551615, ''838:59:59'', ''a''), ' +
    '(2, 9223372036854775808, ''-01:30:00'', ''b'')');
  Q := Query(C, 'SELECT id, u, t, note FROM t_unsigned ORDER BY id');
  Q.Open;
  PrintValues(Q);
  Q.First;
  Q.Edit;
  Q.FieldByName('note').AsString := 'A';
  Q.Post;
  Q.Next;
  Q.Edit;
  Q.FieldByName('u').AsString := '18446744073709551614';
  Q.FieldByName('t').AsString := '-02:00:00';
  Q.Post;
  Q.Free;
  Print(ClientQuery(C, 'mariadb', 'SELECT * FROM t_unsigned ORDER BY id'));
end;

// A connection the server dropped reads as closed, its transaction gone;
// connecting again works.
procedure DroppedConnection(C: TZConnection; const Server: string);
var
  Other: TZConnection;
  Q: TZQuery;
  Id: string;
begin
  Print('-- dropped connection');
  if Server = 'postgresql' then Q := Query(C, 'SELECT pg_backend_pid() AS id')
  else Q := Query(C, 'SELECT CONNECTION_ID() AS id');
  Q.Open;
  Id := Q.FieldByName('id').AsString;
  Q.Free;
  C.StartTransaction;
  Print(YesNo(C.Connected) + ' ' + YesNo(C.InTransaction));
  Other := TZConnection.Create(nil);
  SetupConnection(Other, Server);
  Other.Connect;
  if Server = 'postgresql' then Other.ExecuteDirect('SELECT pg_terminate_backend(' + Id + ')')
  else Other.ExecuteDirect('KILL ' + Id);
  Other.Free;
  try
    C.ExecuteDirect('SELECT 1');
    Print('no error');
  except
    Print('statement failed');
  end;
  Print(YesNo(C.Connected) + ' ' + YesNo(C.InTransaction));
  C.Connect;
  C.ExecuteDirect('SELECT 1');
  Print(YesNo(C.Connected) + ' ' + YesNo(C.InTransaction));
end;

procedure RunCases(const Server, FilePrefix: string);
var
  C: TZConnection;
begin
  StartServers(FilePrefix);
  Ascii := Repeated('0123456789abcdefghijklmnopqrstuvwxyz', 16) + 'end-of-text-603-characters.';
  Cyrillic := Repeated('жЖщЩ', 150) + 'ёЁя';
  Print('== ' + Server);
  C := TZConnection.Create(nil);
  SetupConnection(C, Server);
  // The client character set the component set names: texts travel in UTF-8.
  C.Properties.Add('codepage=UTF8');
  C.Connect;
  LongTexts(C, Server);
  Filters(C, Server);
  Decimals(C, Server);
  Stamps(C, Server);
  if Server = 'sqlite' then
  begin
    BufDatasetFilters;
    CurrencyRoutines;
  end;
  if Server = 'postgresql' then PostgresValues(C);
  if Server = 'mariadb' then MariaValues(C);
  if (Server = 'postgresql') or (Server = 'mariadb') then DroppedConnection(C, Server);
  C.Free;
  EndServers;
end;

end.
