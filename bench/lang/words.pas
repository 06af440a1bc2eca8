program CountWords;
var
  Lines, Words: TStringList;
  S, W, C: String;
  I, N, Total: Integer;
begin
  Lines := TStringList.Create;
  Lines.LoadFromFile(GetEnvironmentVariable('BENCH_LANG_TEXT'));
  S := Lines.Text;
  Lines.Free;
  Words := TStringList.Create;
  Words.Sorted := True;
  Total := 0;
  W := '';
  N := Length(S);
  for I := 1 to N do
  begin
    C := S[I];
    if (C = ' ') or (C = ',') or (C = '.') or (C = #10) then
    begin
      if W <> '' then
      begin
        Total := Total + 1;
        Words.Add(W);
        W := '';
      end;
    end
    else
      W := W + C;
  end;
  Print(Total);
  Print(Words.Count);
  Print(Words[0] + ' ' + Words[Words.Count - 1]);
  Words.Free;
end.
