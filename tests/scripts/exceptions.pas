program Exceptions;
var
  I, Zero: Integer;
  E: Exception;

procedure Fail;
begin
  I := 10 div Zero;
end;

begin
  Zero := 0;
  try
    Print('body');
    I := 1 div Zero;
    Print('not reached');
  except
    Print('caught');
  end;
  try
    Fail;
  except
    on X: Exception do
      Print(X <> nil);
  end;
  try
    Print('guarded');
  finally
    Print('finally');
  end;
  for I := 1 to 3 do
    try
      if I = 2 then break;
      Print(I);
    finally
      Print('cleanup');
    end;
  try
    try
      Fail;
    finally
      Print('inner finally');
    end;
  except
    on E do Print('outer except');
  end;
  Print('after');
  Fail;
  Print('never');
end.
