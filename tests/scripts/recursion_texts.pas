program RecursionTexts;
{ A re-entered routine's text local: the inner run starts from the outer run's
  text and may append to it, and the outer run gets its own text back; the next
  call starts from the text the last run ended with. }
function Build(N: Integer): String;
var
  S: String;
begin
  S := S + IntToStr(N);
  if N > 0 then Build(N - 1);
  S := S + '.';
  Result := S;
end;

begin
  Print(Build(3));
  Print(Build(0));
end.
