program TextToIntegerCuts;
{ StrToInt of a part Copy cuts: digits, signs, a hexadecimal number, a part
  too long to spell, texts that are no number (junk, an overflow, Cyrillic)
  with the messages they raise, and an argument of Copy that raises. }
var
  Line, S: String;
  P, I, N, Total: Integer;

function Fails: Integer;
begin
  RaiseException('no position');
  Result := 1;
end;

procedure Show(const Text: String);
begin
  try
    Print(StrToInt(Copy(Text, 2, Length(Text) - 2)));
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end;

begin
  Line := '12;-45;+7;$1F;0';
  Total := 0;
  for I := 1 to 4 do
  begin
    P := Pos(';', Line);
    N := StrToInt(Copy(Line, 1, P - 1));
    Total := Total * 10 + N;
    Print(N);
    Line := Copy(Line, P + 1, Length(Line));
  end;
  Print(Total);
  // Every argument read where it lives.
  S := '[314]';
  I := 2;
  N := 3;
  Print(StrToInt(Copy(S, I, N)) + StrToInt(Copy(S, I + 1, N - 1)));

  Show('[2147483647]');
  Show('[-2147483648]');
  Show('[2147483648]');
  Show('[99999999999]');
  Show('[12a]');
  Show('[]');
  Show('[ 5]');
  Show('[число]');
  Show('[٣]');
  // Longer than a spelled part: the text is made.
  Show('[' + StringOfChar('0', 40) + '42]');
  Show('[' + StringOfChar('0', 40) + 'x]');

  try
    Print(StrToInt(Copy(Line, Fails, 2)));
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end.
