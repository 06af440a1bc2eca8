program BuiltinsExtraErrors;
{ The exceptions of the extra table, caught by class, and one that escapes. }
var
  U, V: Variant;
begin
  try
    V := FormatVar('%d', U);
  except
    on E1: Exception do Print(E1.ClassName + ': ' + E1.Message);
  end;
  try
    V := VarRangeMin(U);
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;
  try
    V := VarRangeMax(VarArrayOf([1]));
  except
    on E3: Exception do Print(E3.ClassName + ': ' + E3.Message);
  end;
  try
    V := RaiseLastOsError(0);
  except
    on E4: Exception do Print(E4.ClassName + ': ' + E4.Message);
  end;
  try
    V := RaiseLastOsError(2);
  except
    on E5: Exception do Print(E5.ClassName + ': ' + E5.Message);
  end;
  V := OrdVar(2.5);
end.
