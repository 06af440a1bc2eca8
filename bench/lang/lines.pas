program FormattedLines;
{ Lines of an integer, a formatted number and a date and time, collected and
  written to a file. }
var
  Lines: TStringList;
  Start: TDateTime;
  I: Integer;
begin
  Lines := TStringList.Create;
  Start := EncodeDate(2024, 1, 1);
  for I := 1 to 200000 do
    Lines.Add(IntToStr(I) + ';' + FormatFloat('0.00', I / 7) + ';' +
              FormatDateTime('yyyy-mm-dd hh:nn:ss', Start + I / 1440));
  Lines.SaveToFile(GetEnvironmentVariable('BENCH_LANG_OUT'));
  Print(Lines.Count);
  Print(Lines[Lines.Count - 1]);
  Lines.Free;
end.
