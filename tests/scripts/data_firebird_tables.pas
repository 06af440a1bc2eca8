program DataFirebirdTables;
{ Cached updates of a Firebird dataset with script update routines (an error
  routine answering uaSkip, one leaving the action as given, a record routine
  answering uaApplied), a master-detail pair of TIBTable, and TIBDatabaseInfo. }
var
  DB: TIBDatabase;
  TR: TIBTransaction;
  S: TIBSQL;
  D: TIBDataSet;
  Customers, Orders: TIBTable;
  Other: TIBDatabase;
  Source: TDataSource;
  Info: TIBDatabaseInfo;

procedure Run(const Text: string);
begin
  S.SQL.Text := Text;
  S.ExecQuery;
  TR.Commit;
end;

function Names: string;
begin
  S.SQL.Text := 'SELECT LIST(ID || ''='' || NAME, '','') FROM (SELECT * FROM CUSTOMERS ORDER BY ID)';
  S.ExecQuery;
  Result := S.Fields[0].AsString;
  S.Close;
end;

procedure Login(Database: TIBDatabase; LoginParams: TStrings);
begin
  Print('login for ' + Database.Name);
  LoginParams.Add('password=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_PASS'));
end;

procedure SkipIt(DataSet: TDataSet; E: EDatabaseError; UpdateKind: TUpdateKind; var UpdateAction: TIBUpdateAction);
begin
  Print('error on kind ' + IntToStr(Ord(UpdateKind)) + ', given ' + IntToStr(Ord(UpdateAction)));
  { The dataset layer's TUpdateAction owns the names uaSkip and uaApplied;
    this type's values are written by their ordinals. }
  UpdateAction := TIBUpdateAction(2);
end;

procedure LeaveIt(DataSet: TDataSet; E: EDatabaseError; UpdateKind: TUpdateKind; var UpdateAction: TIBUpdateAction);
begin
  Print('left as given');
end;

procedure Applied(DataSet: TDataSet; UpdateKind: TUpdateKind; var UpdateAction: TIBUpdateAction);
begin
  Print('record kind ' + IntToStr(Ord(UpdateKind)) + ' by ' + DataSet.Name);
  UpdateAction := TIBUpdateAction(5);
end;

begin
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := GetEnvironmentVariable('VELKO_TEST_FIREBIRD_HOST') + ':' +
    GetEnvironmentVariable('VELKO_TEST_FIREBIRD_DATA') + '/script_tables.fdb';
  DB.Params.Add('user_name=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_USER'));
  DB.Params.Add('password=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_PASS'));
  try
    DB.Open;
    DB.DropDatabase;
  except
  end;
  DB.CreateDatabase;
  TR := TIBTransaction.Create(nil);
  TR.DefaultDatabase := DB;
  DB.DefaultTransaction := TR;
  S := TIBSQL.Create(nil);
  S.Database := DB;
  Run('CREATE TABLE CUSTOMERS (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))');
  Run('CREATE TABLE ORDERS (NUM INTEGER NOT NULL PRIMARY KEY, CUSTOMER INTEGER, AMOUNT INTEGER)');
  Run('CREATE INDEX ORDERS_CUSTOMER ON ORDERS (CUSTOMER, NUM)');
  Run('INSERT INTO CUSTOMERS VALUES (1, ''Анна'')');
  Run('INSERT INTO CUSTOMERS VALUES (2, ''Борис'')');
  Run('INSERT INTO ORDERS VALUES (10, 1, 500)');
  Run('INSERT INTO ORDERS VALUES (11, 2, 70)');
  Run('INSERT INTO ORDERS VALUES (12, 1, 30)');

  D := TIBDataSet.Create(nil);
  D.Name := 'People';
  D.Database := DB;
  D.SelectSQL.Text := 'SELECT ID, NAME FROM CUSTOMERS ORDER BY ID';
  D.CachedUpdates := True;
  D.OnUpdateError := @SkipIt;
  D.Open;
  D.Edit;
  D.FieldByName('NAME').AsString := 'Аня';
  D.Post;
  D.Append;
  D.FieldByName('ID').AsInteger := 2;
  D.FieldByName('NAME').AsString := 'Дубль';
  D.Post;
  Print(Ord(D.CachedUpdateStatus) = Ord(cusInserted));
  D.ApplyUpdates;
  Print(D.UpdatesPending);
  TR.Commit;
  Print(Names);

  D.OnUpdateError := @LeaveIt;
  try
    D.ApplyUpdates;
  except
    on E: Exception do Print(E.ClassName);
  end;
  Print(D.UpdatesPending);

  D.OnUpdateRecord := @Applied;
  D.ApplyUpdates;
  Print(D.UpdatesPending);
  D.Free;
  TR.Commit;
  Print(Names);

  Customers := TIBTable.Create(nil);
  Customers.Database := DB;
  Customers.TableName := 'CUSTOMERS';
  Source := TDataSource.Create(nil);
  Source.DataSet := Customers;
  Orders := TIBTable.Create(nil);
  Orders.Database := DB;
  Orders.TableName := 'ORDERS';
  Orders.IndexName := 'ORDERS_CUSTOMER';
  Orders.MasterSource := Source;
  Orders.MasterFields := 'ID';
  Customers.Open;
  Orders.Open;
  while not Customers.Eof do
  begin
    Print(Customers.FieldByName('NAME').AsString + ': ' + IntToStr(Orders.RecordCount) + ' orders, first ' +
      Orders.FieldByName('NUM').AsString);
    Customers.Next;
  end;
  Print(Orders.IndexFieldCount);
  Print(Orders.IndexFields[0].FieldName);
  Orders.Free;
  Source.Free;
  Customers.Free;

  Other := TIBDatabase.Create(nil);
  Other.Name := 'Other';
  Other.DatabaseName := DB.DatabaseName;
  Other.Params.Add('user_name=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_USER'));
  Other.LoginPrompt := True;
  Other.OnLogin := @Login;
  Other.Open;
  Print(Other.Connected);
  Print(Other.Params.Count);
  Other.Free;

  Info := TIBDatabaseInfo.Create(nil);
  Info.Database := DB;
  Print(Info.DBSQLDialect);
  Print(Info.ODSMajorVersion);
  Print(Info.PageSize >= 4096);
  Info.Free;

  S.Free;
  TR.Commit;
  DB.DropDatabase;
  TR.Free;
  DB.Free;
end.
