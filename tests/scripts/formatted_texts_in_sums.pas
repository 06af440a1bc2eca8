program FormattedTextsInSums;
{ FormatFloat and FormatDateTime as operands of text sums: arguments held in
  variables or computed, results short and long, pictures that raise, and the
  texts the same as the calls give alone. }
var
  Start: TDateTime;
  X: Double;
  P, T: String;
  I: Integer;
begin
  Start := EncodeDate(2024, 1, 1);
  for I := 1 to 3 do
    Print(IntToStr(I) + ';' + FormatFloat('0.00', I / 7) + ';' +
          FormatDateTime('yyyy-mm-dd hh:nn:ss', Start + I / 1440));
  X := -1234567.891;
  P := '#,##0.00';
  Print('[' + FormatFloat(P, X) + '|' + FormatFloat('0.00;(0.00);zero', X) + '|' +
        FormatFloat('0.00;(0.00);zero', 0) + ']');
  { Longer than a short text: made the usual way, the same text. }
  T := 'big ' + FormatFloat('#,##0.0000000000', 123456789.125) + ' end';
  Print(T + ' ' + IntToStr(Length(T)));
  Print('general ' + FormatFloat('0.00', 1e20) + ' ' + FormatFloat('', 2.5));
  Print('long ' + FormatDateTime('dddd d mmmm yyyy "at" hh:nn:ss.zzz', Start + 0.5) + '.');
  Print('Дата: ' + FormatDateTime('dd.mm.yy', Start) + ', сумма ' + FormatFloat('0.0 "руб."', 12.25));
  Print('rounded ' + FormatFloat('0.00', 1.005) + ' ' + FormatFloat('0.00', 1.115) + ' ' +
        FormatFloat('0', 2.5) + ' ' + FormatFloat('0', -2.5));
  { A picture that raises inside a sum raises as the call does alone. }
  try
    T := 'x' + FormatDateTime('a', Start) + 'y';
    Print(T);
  except
    on E: Exception do Print('raised: ' + E.Message);
  end;
  try
    X := 0;
    T := 'x' + FormatFloat('0.00', X / X) + 'y';
    Print(T);
  except
    on E: Exception do Print('raised: ' + E.ClassName);
  end;
  try
    T := 'x' + FormatDateTime('yyyy', 1e10) + 'y';
    Print(T);
  except
    on E: Exception do Print('raised: ' + E.Message);
  end;
end.
