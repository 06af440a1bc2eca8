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

uses sql_servers;

var
  Blob: Variant;
  Hex256, ClientOut, BigSum, SmallSum: string;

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
  SetupConnection(C, Server);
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
  StartServers(FilePrefix);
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
  DeleteFile(ClientOut + '.big');
  DeleteFile(ClientOut + '.small');
  DeleteFile(ClientOut + '.blob');
  EndServers;
end;

end.
