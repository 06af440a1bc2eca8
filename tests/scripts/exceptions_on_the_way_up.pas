program ExceptionsOnTheWayUp;
{ An exception raised several calls deep reaches the nearest handler through
  call statements, assignments of calls, calls inside expressions and calls
  through procedural variables alike: a var parameter or a record's Self is
  not written back, a re-entered routine gets its locals back, finally parts
  run on the way and one that raises replaces the exception, and a loop around
  a handled exception goes on. }
type
  TCell = record
    N: Integer;
    procedure SetAndFail(V: Integer);
  end;
  TStep = procedure(N: Integer);

var
  Total, Kept: Integer;
  Cell: TCell;
  Step: TStep;
  Trace: String;

procedure TCell.SetAndFail(V: Integer);
begin
  N := V;
  RaiseException('cell ' + IntToStr(V));
end;

procedure Fail(N: Integer);
begin
  if N > 1 then
    Fail(N - 1)
  else
    RaiseException('deep ' + IntToStr(N));
end;

function Value(N: Integer): Integer;
begin
  if N > 1 then
    Result := Value(N - 1) + 1
  else
    Result := StrToInt('q' + IntToStr(N));
end;

procedure SetAndFail(var X: Integer);
begin
  X := 5;
  Fail(3);
end;

procedure Dive(N: Integer);
var
  Mine: Integer;
begin
  Mine := N * 100;
  try
    if N < 4 then Dive(N + 1) else Fail(2);
  finally
    Trace := Trace + IntToStr(Mine) + ' ';
  end;
end;

procedure Replaced;
begin
  try
    Fail(2);
  finally
    RaiseException('from finally');
  end;
end;

procedure ExitInFinally;
begin
  try
    Fail(1);
  finally
    Trace := Trace + 'exit ';
    Exit;
  end;
end;

procedure Stepped(N: Integer);
begin
  Fail(N);
end;

var
  I: Integer;
begin
  try
    Fail(5);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  Kept := 1;
  try
    Kept := Value(4);
  except
    on E1: Exception do Print(E1.ClassName + ': ' + E1.Message);
  end;
  Print(Kept);
  try
    Kept := 10 + Value(3) * 2;
  except
    on E2: Exception do Print(E2.Message);
  end;
  Print(Kept);
  try
    SetAndFail(Kept);
  except
    Print('var not written: ' + IntToStr(Kept));
  end;
  Cell.N := 1;
  try
    Cell.SetAndFail(9);
  except
    Print('cell kept: ' + IntToStr(Cell.N));
  end;
  Trace := '';
  try
    Dive(1);
  except
    on E3: Exception do Print(Trace + E3.Message);
  end;
  try
    Replaced;
  except
    on E4: Exception do Print(E4.Message);
  end;
  Trace := '';
  try
    ExitInFinally;
  except
    on E5: Exception do Print(Trace + E5.Message);
  end;
  Step := @Stepped;
  try
    Step(2);
  except
    on E6: Exception do Print('through a variable: ' + E6.Message);
  end;
  Total := 0;
  for I := 1 to 5 do
  begin
    try
      if I mod 2 = 0 then Fail(I) else Total := Total + I;
    except
      Total := Total + 100;
      if I = 4 then break;
    end;
    Total := Total + 1000;
  end;
  Print(Total);
  Fail(2);
  Print('not reached');
end.
