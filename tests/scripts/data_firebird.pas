program DataFirebird;
{ The Firebird binding against the test server: a database made and dropped,
  statements with parameters, PN and ParamByName (FN and FieldByName) giving
  one object, a statement's database and transaction through its Base, a
  record marked unchanged and changed again while edited, a query dataset with Cyrillic text and exact decimals, an edit
  posted back, and a database error caught with its message. }
var
  DB: TIBDatabase;
  TR: TIBTransaction;
  S: TIBSQL;
  Q: TIBQuery;
  P: TIBStoredProc;
begin
  DB := TIBDatabase.Create(nil);
  DB.DatabaseName := GetEnvironmentVariable('VELKO_TEST_FIREBIRD_HOST') + ':' +
    GetEnvironmentVariable('VELKO_TEST_FIREBIRD_DATA') + '/script_case.fdb';
  DB.Params.Add('user_name=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_USER'));
  DB.Params.Add('password=' + GetEnvironmentVariable('VELKO_TEST_FIREBIRD_PASS'));
  try
    DB.Open;
    DB.DropDatabase;
  except
  end;
  DB.CreateDatabase;
  Print(DB.Connected);
  TR := TIBTransaction.Create(nil);
  TR.DefaultDatabase := DB;
  DB.DefaultTransaction := TR;

  S := TIBSQL.Create(nil);
  S.Database := DB;
  S.SQL.Text := 'CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PRICE NUMERIC(15,4))';
  S.ExecQuery;
  TR.Commit;
  S.SQL.Text := 'INSERT INTO T VALUES (:ID, :NAME, :PRICE)';
  Print(S.PN('NAME') = S.ParamByName('NAME'));
  S.PN('ID').AsInteger := 1;
  S.PN('NAME').AsString := 'Ёжик';
  S.PN('PRICE').AsString := '12.3456';
  S.ExecQuery;
  Print(S.RowsAffected);
  S.PN('ID').AsInteger := 2;
  S.PN('NAME').AsString := 'Кот';
  S.PN('PRICE').IsNull := True;
  S.ExecQuery;
  TR.Commit;

  S.SQL.Text := 'SELECT NAME, PRICE FROM T WHERE ID = :ID';
  S.ParamByName('ID').AsInteger := 1;
  S.ExecQuery;
  Print(S.FN('NAME') = S.FieldByName('NAME'));
  Print(S.FN('NAME').AsString);
  Print(S.FN('PRICE').AsCurrency);
  S.Close;
  Print((S.Base.Owner = S) and (S.Base.Database = DB));
  S.Base.CheckDatabase;
  S.Base.CheckTransaction;
  S.Base.Transaction := nil;
  try
    S.Base.CheckTransaction;
  except
    on E: Exception do Print(E.Message);
  end;
  S.Base.Transaction := TR;
  Print(S.Transaction = TR);

  Q := TIBQuery.Create(nil);
  Q.Database := DB;
  Q.SQL.Text := 'SELECT ID, NAME, PRICE FROM T WHERE ID >= :FROM_ID ORDER BY ID';
  Print(Q.PN('FROM_ID') = Q.ParamByName('FROM_ID'));
  Q.ParamByName('FROM_ID').AsInteger := 1;
  Q.Open;
  Print(Q.RecordCount);
  Q.Last;
  Print(Q.FieldByName('NAME').AsString);
  Print(Q.FieldByName('PRICE').IsNull);
  Q.Edit;
  Q.FieldByName('NAME').AsString := 'Кошка';
  Print(Q.Modified);
  Q.RecordModified(False);
  Print(Q.Modified);
  Q.RecordModified(True);
  Q.Post;
  Q.Close;
  Q.Open;
  Q.Last;
  Print(Q.FieldByName('NAME').AsString);
  Q.First;
  Print(Q.LocateNext('NAME', 'КОШ', [loCaseInsensitive, loPartialKey]));
  Print(Q.FieldByName('ID').AsInteger);
  Print(Q.LocateNext('NAME', 'кошка', [loCaseInsensitive]));
  Print(Q.FieldByName('ID').AsInteger);
  Q.Close;

  S.SQL.Text := 'CREATE PROCEDURE TWICE (A INTEGER) RETURNS (B INTEGER) AS BEGIN B = A * 2; END';
  S.ExecQuery;
  TR.Commit;
  P := TIBStoredProc.Create(nil);
  P.Database := DB;
  P.StoredProcName := 'TWICE';
  P.PN('A').AsInteger := 21;
  P.ExecProc;
  Print(P.ParamByName('B').AsInteger);
  P.Free;

  S.SQL.Text := 'INSERT INTO NO_SUCH_TABLE VALUES (1)';
  try
    S.ExecQuery;
  except
    on E: Exception do
    begin
      Print(E.ClassName);
      Print(EIBError(E).SQLCode);
      Print(Pos('NO_SUCH_TABLE', E.Message) > 0);
    end;
  end;
  TR.Commit;
  Q.Free;
  S.Free;
  DB.DropDatabase;
  Print(DB.Connected);
  TR.Free;
  DB.Free;
end.
