program NativeNoArguments;
{ A native method without arguments called on an object checks the object
  first: nil and an object of another class raise; an object of a derived
  class is taken. }
var
  L: TStringList;
  S: TStrings;
  C: TComponent;
begin
  L := nil;
  try
    Print(L.Count);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  C := TComponent.Create(nil);
  try
    Print(TStrings(C).Count);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  C.Free;
  L := TStringList.Create;
  S := L;
  L.Add('a');
  Print(S.Count);
  L.Add('b');
  Print(S.Количество);
  L.Free;
end.
