program NativeMethodBody;
{ A body written for a method native code implements is compiled, local types
  included, and the native method still runs. }
procedure TStrings.Clear;
type
  TInner = (First, Second);
var
  K: TInner;
begin
  K := Second;
  Print('script body');
end;

var
  L: TStringList;
begin
  L := TStringList.Create;
  L.Add('x');
  L.Clear;
  Print(L.Count);
  L.Free;
end.
