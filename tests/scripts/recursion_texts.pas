program RecursionTexts;
{ A re-entered routine's text local: the inner run starts from the outer run's
  text and may append to it, and the outer run gets its own text back; the next
  call starts from the text the last run ended with. A routine that calls
  itself with texts cut from its own (every ordering of the letters of a
  text) gets each text whole, Cyrillic letters too. }
var
  Count: Integer;
  Seen, Long: String;

function Build(N: Integer): String;
var
  S: String;
begin
  S := S + IntToStr(N);
  if N > 0 then Build(N - 1);
  S := S + '.';
  Result := S;
end;

procedure Permute(Prefix, Rest: String);
var
  I: Integer;
begin
  if Rest = '' then
  begin
    Count := Count + 1;
    if Count <= 4 then Seen := Seen + ' ' + Prefix;
  end
  else
    for I := 1 to Length(Rest) do
      Permute(Prefix + Rest[I], Copy(Rest, 1, I - 1) + Copy(Rest, I + 1, Length(Rest)));
end;

begin
  Print(Build(3));
  Print(Build(0));
  Count := 0;
  Seen := '';
  Permute('', 'aбcd');
  Print(IntToStr(Count) + Seen);
  Long := 'abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ';
  Print(Copy(Long, 2, Length(Long)) + Copy(Long, 1, 1) + Copy(Long, Length(Long) - 1, 1));
end.
