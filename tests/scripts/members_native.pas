program MembersNative;
{ Members of native objects: registered methods and properties, indexed
  properties and the default one, published properties by type information,
  chains, assignments, with over one and over several objects and over a
  computed object. }
var
  L, M: TStringList;
  C: TComponent;
begin
  L := TStringList.Create;
  L.Add('b');
  L.Add('a');
  L.Strings[0] := 'c';
  Print(L.Count);
  Print(L[0] + L[1]);
  L.Sort;
  Print(L[0]);
  M := TStringList.Create;
  with L: M do
  begin
    Add('x');
    Print(Count);
  end;
  Print(M.Count);
  { A computed with object is computed once. }
  with TStringList.Create do
  begin
    Add('one');
    Add('two');
    Print(Count);
    Free;
  end;
  C := TComponent.Create(nil);
  C.Name := 'Owner1';
  Print(C.Name);
  Print(C.ComponentCount);
  TComponent.Create(C).Name := 'Child';
  Print(C.Components[0].Name);
  Print(C.FindComponent('child').Owner.Name);
  C.Free;
  M.Free;
  L.Free;
  L.Add('gone');
end.
