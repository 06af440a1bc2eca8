program LibsJsonReadOnly;
{ A property the JSON binding registers without a setter cannot be assigned. }
var
  A: TJSONArray;
begin
  A := TJSONArray.Create;
  A.Types[0] := jtNull;
end.
