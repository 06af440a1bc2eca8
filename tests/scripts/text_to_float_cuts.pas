program TextToFloatCuts;
{ StrToFloat of a part Copy cuts: decimals with either separator, signs, an
  exponent, a part too long to spell, texts that are no number (junk, empty,
  Cyrillic) with the messages they raise, and an argument of Copy that raises. }
var
  Line: String;
  P, I: Integer;
  Sum: Double;

function Fails: Integer;
begin
  RaiseException('no position');
  Result := 1;
end;

procedure Show(const Text: String);
begin
  try
    Print(StrToFloat(Copy(Text, 2, Length(Text) - 2)));
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end;

begin
  Line := '12.5;-0,25;+7;1e3;0.1';
  Sum := 0;
  for I := 1 to 4 do
  begin
    P := Pos(';', Line);
    Sum := Sum + StrToFloat(Copy(Line, 1, P - 1));
    Line := Copy(Line, P + 1, Length(Line));
  end;
  Print(Sum);
  Print(Round(StrToFloat(Copy(Line, 1, Length(Line))) * 100) * 3);

  Show('[3.14159]');
  Show('[-1.5E-3]');
  Show('[12a]');
  Show('[]');
  Show('[ 5]');
  Show('[число]');
  Show('[1.2.3]');
  // Longer than a spelled part: the text is made.
  Show('[' + StringOfChar('0', 40) + '2.75]');
  Show('[' + StringOfChar('0', 40) + 'x]');

  try
    Print(StrToFloat(Copy(Line, Fails, 2)));
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end.
