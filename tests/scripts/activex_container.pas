program ActiveXContainer;
{ The ActiveX container keeps its properties, but activating it raises: COM
  objects cannot be made here. }
var
  F: TForm;
  A: TActiveXContainer;
begin
  F := TForm.Create(nil);
  A := TActiveXContainer.Create(F);
  A.Parent := F;
  A.OleClassName := 'Shell.Explorer';
  Print(A.OleClassName);
  try
    A.Active := True;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  Print(A.Active);
  A.Active := False;
  F.Free;
end.
