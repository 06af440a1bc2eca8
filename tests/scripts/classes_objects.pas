program ClassesObjects;
{ Native objects made and freed from a script: objects, string lists, lists,
  streams, components with their owner, exceptions, the clipboard and the
  constants; a freed object raises an exception the script can catch. }
var
  O: TObject;
  S: TStringList;
  L: TList;
  M: TMemoryStream;
  T: TStringStream;
  Owner, C: TComponent;
  I: Integer;
  V: Variant;
begin
  O := TObject.Create;
  Print(O.ClassName);
  Print(O.ClassNameIs('tobject'));
  O.Free;

  S := TStringList.Create;
  S.Add('pear');
  S.Add('apple');
  S.Append('fig');
  S.Sort;
  Print(S.CommaText);
  S.Sorted := True;
  Print(S.Find('fig', I));
  Print(I);
  S.Values['colour'] := 'red';
  Print(S.Values['colour']);
  S.Delimeter := ';';
  Print(S.DelimetedText);
  Print(S.IndexOf('pear'));
  S.Clear;
  Print(S.Count);

  L := TList.Create;
  L.Add(S);
  L.Add(nil);
  Print(L.Count);
  Print(L.IndexOf(S));
  L.Delete(1);
  Print(L.Count);
  L.Free;
  S.Free;

  M := TMemoryStream.Create;
  V := 'abc';
  Print(M.Write(V, 3));
  M.Position := 0;
  V := '';
  Print(M.Read(V, 2));
  Print(V);
  Print(M.Size);
  T := TStringStream.Create('');
  T.WriteString('hello');
  T.Position := 0;
  Print(T.ReadString(4));
  Print(T.DataString);
  M.Position := 0;
  T.CopyFrom(M, 3);
  Print(T.DataString);
  T.Free;
  M.Free;

  Owner := TComponent.Create(nil);
  Owner.Name := 'Root';
  C := TComponent.Create(Owner);
  C.Name := 'First';
  TComponent.Create(Owner).Name := 'Second';
  Print(Owner.ComponentCount);
  Print(Owner.Components[1].Name);
  Print(Owner.FindComponent('FIRST') = C);
  Print(Owner.FindComponent('none') = nil);
  Print(C.Owner.Name);
  Print(C.ComponentIndex);

  O := Exception.Create('broken');
  Print(O.ClassName + ': ' + Exception(O).Message);
  O.Free;
  try
    RaiseException('raised');
  except
    on E: Exception do
      Print(E.Message);
  end;

  Clipboard.AsText := 'copied';
  Print(Clipboard.AsText);
  Print(MB_YESNO + MB_ICONQUESTION);
  Print(IDYES);
  Print(VK_RETURN);
  Print(OS_UNIX);

  Owner.Free;
  try
    Print(C.Name);
  except
    on Gone: Exception do
      Print('freed: ' + Gone.ClassName);
  end;
end.
