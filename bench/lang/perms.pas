program Permutations;
{ Every ordering of nine letters, made by taking each letter of the rest in
  turn after the prefix: the texts are cut with Copy and joined. }
var
  Count, Rising: Integer;
  Last: String;

procedure Permute(Prefix, Rest: String);
var
  I: Integer;
begin
  if Rest = '' then
  begin
    Count := Count + 1;
    if Prefix[1] < Prefix[9] then Rising := Rising + 1;
    Last := Prefix;
  end
  else
    for I := 1 to Length(Rest) do
      Permute(Prefix + Rest[I], Copy(Rest, 1, I - 1) + Copy(Rest, I + 1, Length(Rest)));
end;

begin
  Count := 0;
  Rising := 0;
  Permute('', 'abcdefghi');
  Print(Count);
  Print(Rising);
  Print(Last);
end.
