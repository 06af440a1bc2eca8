program ExceptionHandlerNames;
{ Handlers of several try blocks in one routine may name their variable alike,
  with or without its type. }
procedure Twice;
begin
  try
    RaiseException('inner one');
  except
    on E: Exception do Print(E.Message);
  end;
  try
    RaiseException('inner two');
  except
    on E: Exception do Print(E.Message);
  end;
end;

begin
  try
    RaiseException('one');
  except
    on E: Exception do Print(E.Message);
  end;
  try
    RaiseException('two');
  except
    on E: Exception do Print(E.Message);
  end;
  try
    RaiseException('three');
  except
    on E do Print(E.Message);
  end;
  Twice;
end.
