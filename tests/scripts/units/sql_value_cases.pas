unit sql_value_cases;
{ The SQL value cases, shared by the cases that run them against different
  servers: dates, times, timestamps with fractions, 29 February and days
  before 1900, NUMERIC(18,4) at its limits, currencies, a 1 MB blob holding
  every byte value and NULL of every type, written by parameter through
  TZQuery, read back with their field types, and beside them what each
  server's own client shows of the same rows. }
interface

// Makes the blobs and their files (named from FilePrefix) to compare with.
procedure StartCases(const FilePrefix: string);
// Writes and reads the rows on one server ('sqlite', 'postgresql', 'mariadb'
// or 'firebird').
procedure RunSuite(const Server: string);
// Removes the files the cases made.
procedure EndCases;

implementation

var
  Blob: Variant;
  Hex256, ClientOut, BigSum, SmallSum: string;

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
  P.Parameters.Add('(' + Command + ') > ' + ClientOut + '.out 2>&1');
  P.Options := [poWaitOnExit];
  P.Execute;
  P.Free;
  L := TStringList.Create;
  L.LoadFromFile(ClientOut + '.out');
  Result := TrimRight(L.Text);
  L.Free;
end;

// 1 MB: the byte values 0 to 255, 4096 times over.
function BigBlob: Variant;
var
  V: Variant;
  I: Integer;
begin
  V := VarArrayCreate([0, 1048575], varByte);
  for I := 0 to 1048575 do
    V[I] := I mod 256;
  Result := V;
end;

function SmallBlob: Variant;
var
  V: Variant;
begin
  V := VarArrayCreate([0, 2], varByte);
  V[0] := 0;
  V[1] := 255;
  V[2] := 10;
  Result := V;
end;

// The blob as read: its length and whether it holds what was written (the
// bytes are compared outside, as script texts count characters).
function BlobText(F: TField): string;
begin
  if F.IsNull then
  begin
    Result := 'null';
    Exit;
  end;
  TBlobField(F).SaveToFile(ClientOut + '.blob');
  Result := Shell('f=' + ClientOut + '; echo $(wc -c < $f.blob) bytes $(cmp -s $f.blob $f.big || cmp -s $f.blob $f.small ' +
    '&& echo True || echo False)');
end;

function Text(F: TField; const Format: string): string;
begin
  if F.IsNull then
    Result := 'null'
  else if Format = '' then
    Result := StringReplace(F.AsString, ',', '.', rfReplaceAll)
  else
    Result := FormatDateTime(Format, F.AsDateTime);
end;

const
  InsertSql = 'INSERT INTO sqlv_values (id, d, t, ts, n, c, b) VALUES (:id, :d, :t, :ts, :n, :c, :b)';

// Rows 1 and 2 by the typed setters; row 3 with every parameter cleared
// after a typed value (a typed Null), row 4 with parameters that never had
// a value (Nulls of no type).
procedure WriteRows(C: TZConnection);
var
  Q: TZQuery;
  I: Integer;
begin
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := InsertSql;
  Q.ParamByName('id').AsInteger := 1;
  Q.ParamByName('d').AsDate := EncodeDate(2024, 3, 5);
  Q.ParamByName('t').AsTime := EncodeTime(12, 34, 56, 789);
  Q.ParamByName('ts').AsDateTime := EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 123);
  Q.ParamByName('n').AsString := '99999999999999.9999';
  Q.ParamByName('c').AsCurrency := 1234.5678;
  Q.ParamByName('b').AsBlob := Blob;
  Q.ExecSQL;
  Q.ParamByName('id').AsInteger := 2;
  Q.ParamByName('d').AsDate := EncodeDate(1812, 9, 7);
  Q.ParamByName('t').AsTime := EncodeTime(23, 59, 59, 999);
  // Before 30 December 1899 the time counts down from the day's number.
  Q.ParamByName('ts').AsDateTime := EncodeDate(1850, 6, 15) - EncodeTime(6, 30, 0, 500);
  Q.ParamByName('n').AsString := '-99999999999999.9999';
  Q.ParamByName('c').AsCurrency := -0.0001;
  Q.ParamByName('b').AsBlob := SmallBlob;
  Q.ExecSQL;
  Q.ParamByName('id').AsInteger := 3;
  for I := 1 to 6 do
    Q.Params[I].Clear;
  Q.ExecSQL;
  Q.Free;
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := InsertSql;
  Q.ParamByName('id').AsInteger := 4;
  Q.ExecSQL;
  Q.Free;
end;

procedure ReadRows(D: TDataSet; const TimeFormat, StampFormat: string);
var
  I: Integer;
  S: string;
begin
  S := '';
  for I := 1 to 6 do
    S := S + D.Fields[I].ClassName + ' ';
  Print(Trim(S));
  D.First;
  while not D.Eof do
  begin
    Print(D.FieldByName('id').AsString + '|' + Text(D.FieldByName('d'), 'yyyy-mm-dd') + '|' +
      Text(D.FieldByName('t'), TimeFormat) + '|' + Text(D.FieldByName('ts'), StampFormat) + '|' +
      Text(D.FieldByName('n'), '') + '|' + Text(D.FieldByName('c'), '') + '|' +
      BlobText(D.FieldByName('b')));
    D.Next;
  end;
end;

// A fresh Firebird database for the run, made through the Firebird binding.
function NewFirebirdDatabase: string;
var
  DB: TIBDatabase;
begin
  Result := Env('VELKO_TEST_FIREBIRD_DATA') + '/sql_values_case.fdb';
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := Env('VELKO_TEST_FIREBIRD_HOST') + ':' + Result;
  DB.Params.Add('user_name=' + Env('VELKO_TEST_FIREBIRD_USER'));
  DB.Params.Add('password=' + Env('VELKO_TEST_FIREBIRD_PASS'));
  try
    DB.Open;
    DB.DropDatabase;
  except
  end;
  DB.CreateDatabase;
  DB.Close;
  DB.Free;
end;

procedure Setup(C: TZConnection; const Server: string);
var
  Prefix, Host: string;
begin
  if Server = 'sqlite' then
  begin
      C.Protocol := 'sqlite-3';
    C.Database := ClientOut + '.db';
    Exit;
  end;
  if Server = 'firebird' then
  begin
    Host := Env('VELKO_TEST_FIREBIRD_HOST');
    C.Protocol := 'firebird';
    C.HostName := Copy(Host, 1, Pos('/', Host) - 1);
    C.Port := StrToInt(Copy(Host, Pos('/', Host) + 1, 10));
    C.Database := NewFirebirdDatabase;
    C.User := Env('VELKO_TEST_FIREBIRD_USER');
    C.Password := Env('VELKO_TEST_FIREBIRD_PASS');
    Exit;
  end;
  if Server = 'postgresql' then Prefix := 'VELKO_TEST_PG_' else Prefix := 'VELKO_TEST_MARIADB_';
  C.Protocol := Server;
  C.HostName := '127.0.0.1';
  C.Port := StrToInt(Env(Prefix + 'PORT'));
  C.Database := Env(Prefix + 'DATABASE');
  C.User := Env(Prefix + 'USER');
  C.Password := Env(Prefix + 'PASS');
end;

function TableSql(const Server: string): string;
begin
  if Server = 'postgresql' then
    Result := 'CREATE TABLE sqlv_values (id INTEGER PRIMARY KEY, d DATE, t TIME(3), ts TIMESTAMP(3), ' +
      'n NUMERIC(18,4), c NUMERIC(18,4), b BYTEA)'
  else if Server = 'mariadb' then
    Result := 'CREATE TABLE sqlv_values (id INTEGER PRIMARY KEY, d DATE, t TIME(3), ts DATETIME(3), ' +
      'n DECIMAL(18,4), c DECIMAL(18,4), b LONGBLOB)'
  else if Server = 'firebird' then
    Result := 'CREATE TABLE sqlv_values (id INTEGER NOT NULL PRIMARY KEY, d DATE, t TIME, ts TIMESTAMP, ' +
      'n NUMERIC(18,4), c NUMERIC(18,4), b BLOB SUB_TYPE 0)'
  else
    Result := 'CREATE TABLE sqlv_values (id INTEGER PRIMARY KEY, d DATE, t TIME, ts TIMESTAMP, ' +
      'n NUMERIC(18,4), c NUMERIC(18,4), b BLOB)';
end;

// What the server's own client shows of the rows: one line a row, the values
// in its own forms; the blob as its length and whether it is one of those
// written (by its MD5 sum where the server has one, else by its first and
// last 256 bytes).
function ClientRows(C: TZConnection; const Server: string): string;
var
  Sums: string;
begin
  Sums := '(''' + BigSum + ''', ''' + SmallSum + ''')';
  if Server = 'postgresql' then
    Result := Shell('PGPASSWORD="$VELKO_TEST_PG_PASS" psql -X -At -F"|" -h 127.0.0.1 -p "$VELKO_TEST_PG_PORT" ' +
      '-U "$VELKO_TEST_PG_USER" -d "$VELKO_TEST_PG_DATABASE" -c "SELECT id, d, t, ts, n, c, ' +
      'octet_length(b), md5(b) IN ' + Sums + ' FROM sqlv_values ORDER BY id"')
  else if Server = 'mariadb' then
    Result := Shell('MYSQL_PWD="$VELKO_TEST_MARIADB_PASS" mariadb -N -B -h 127.0.0.1 -P "$VELKO_TEST_MARIADB_PORT" ' +
      '-u "$VELKO_TEST_MARIADB_USER" "$VELKO_TEST_MARIADB_DATABASE" -e "SELECT id, d, t, ts, n, c, LENGTH(b), ' +
      'MD5(b) IN ' + Sums + ' FROM sqlv_values ORDER BY id"')
  else if Server = 'sqlite' then
    Result := Shell('sqlite3 -separator "|" ' + C.Database + ' "SELECT id, d, t, ts, n, c, length(b), ' +
      'substr(b, 1, 256) = X''' + Hex256 + ''' AND substr(b, -256) = X''' + Hex256 + ''' OR b = X''00FF0A'' ' +
      'FROM sqlv_values ORDER BY id"')
  else
    Result := Shell('printf "%s\n" "SET LIST ON;" "SELECT ID, D, T, TS, N, C, OCTET_LENGTH(B) AS L, ' +
      'CASE WHEN SUBSTRING(B FROM 1 FOR 256) = X''' + Hex256 + ''' AND SUBSTRING(B FROM 1048321) = X''' + Hex256 +
      ''' OR B = X''00FF0A'' THEN 1 ELSE 0 END AS SAME FROM SQLV_VALUES ORDER BY ID;" | ' +
      'isql-fb -q -user "$VELKO_TEST_FIREBIRD_USER" -password "$VELKO_TEST_FIREBIRD_PASS" ' +
      '"$VELKO_TEST_FIREBIRD_HOST:' + C.Database + '" | awk ''NF { v = $2; for (i = 3; i <= NF; i++) v = v " " $i; ' +
      'line = line (line == "" ? "" : "|") v } $1 == "SAME" { print line; line = "" }''');
end;

procedure RunSuite(const Server: string);
var
  C: TZConnection;
  Q: TZQuery;
begin
  Print('== ' + Server);
  C := TZConnection.Create(nil);
  Setup(C, Server);
  C.Connect;
  try
    C.ExecuteDirect('DROP TABLE sqlv_values');
  except
  end;
  C.ExecuteDirect(TableSql(Server));
  WriteRows(C);
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'SELECT id, d, t, ts, n, c, b FROM sqlv_values ORDER BY id';
  Q.Open;
  ReadRows(Q, 'hh:nn:ss.zzz', 'yyyy-mm-dd hh:nn:ss.zzz');
  Q.Close;
  Print('client:');
  Print(ClientRows(C, Server));
  Q.Free;
  C.ExecuteDirect('DROP TABLE sqlv_values');
  C.Free;
end;

procedure StartCases(const FilePrefix: string);
var
  I: Integer;
begin
  ClientOut := FilePrefix;
  Hex256 := '';
  for I := 0 to 255 do
    Hex256 := Hex256 + Copy('0123456789ABCDEF', I div 16 + 1, 1) + Copy('0123456789ABCDEF', I mod 16 + 1, 1);
  // The blobs as files, to compare those read with, and their sums.
  BigSum := Shell('f=' + ClientOut + '; LC_ALL=C awk ''BEGIN { for (i = 0; i < 1048576; i++) printf "%c", i % 256 }'' ' +
    '> $f.big && printf ''\000\377\n'' > $f.small && md5sum < $f.big | cut -c1-32');
  SmallSum := Shell('md5sum < ' + ClientOut + '.small | cut -c1-32');
  Blob := BigBlob;
end;

procedure EndCases;
begin
  DeleteFile(ClientOut + '.out');
  DeleteFile(ClientOut + '.big');
  DeleteFile(ClientOut + '.small');
  DeleteFile(ClientOut + '.blob');
  DeleteFile(ClientOut + '.db');
end;

end.
