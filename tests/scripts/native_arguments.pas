program NativeArguments;
{ Native routines get each call's own arguments: the variables passed keep
  their values, defaults apply again whenever an argument is left out, var
  arguments are written back, and variables of other types are converted to
  the parameters' types. }
var
  S, T: String;
  D: TDateTime;
  I, N: Integer;
  V, X: Variant;
begin
  N := 12;
  V := N;
  X := '2';
  Print(Pos(V, 'a12b'));
  V := 98765;
  Print(Copy(V, X, N));
  Print(Copy(S, X, N) + '|');
  Print(V + 1);
  S := 'hello';
  for I := 1 to 2 do
  begin
    Print(Copy(S, 2, 3) + ' ' + IntToStr(Pos('l', S)) + ' ' + S);
    Print(Length(S));
  end;
  D := EncodeDate(2024, 1, 10);
  Print(Round(IncDay(D, 5) - D));
  Print(Round(IncDay(D) - D));
  Print(Round(IncDay(D) - D));
  T := 'a-b-c';
  RemoveChar(T, '-');
  Print(T);
  RemoveChar(T, 'b');
  Print(T);
end.
