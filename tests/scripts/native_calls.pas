program NativeCalls;
{ Native routines and methods get their arguments as the declared parameters
  take them, write var arguments back, and refuse an object once it is freed,
  however often it was reached before. }
var
  L: TStringList;
  Y, M, D: Word;
  I: Integer;
begin
  L := TStringList.Create;
  for I := 1 to 3 do
  begin
    L.Add(IntToStr(I * 10));
    Print(L.Count);
  end;
  Print(L.IndexOf('20'));
  DecodeDate(EncodeDate(2024, 2, 29), Y, M, D);
  Print(IntToStr(Y) + '-' + IntToStr(M) + '-' + IntToStr(D));
  Print(Pos('ц', 'абвц'));
  Print(Copy('привет', 2, 3));
  L.Free;
  try
    Print(L.Count);
  except
    on E: Exception do Print(E.Message);
  end;
end.
