program MethodCallsRepeated;
{ A call written once meets many objects: each runs the method its own class
  declares and reads its own fields; an object freed since the last call
  raises however often the call reached it before, and an object made after
  it is seen as what it is. The same holds for a native method. }
type
  TFigure = class(TObject)
  public
    Name: String;
    Hits: Integer;
    function Describe: String;
    procedure Hit(N: Integer);
  end;

  TRing = class(TFigure)
  public
    Radius: Integer;
    function Describe: String;
  end;

function TFigure.Describe: String;
begin
  Result := Name + ' hit ' + IntToStr(Hits);
end;

procedure TFigure.Hit(N: Integer);
begin
  Hits := Hits + N;
end;

function TRing.Describe: String;
begin
  Result := 'ring ' + Name + ' r' + IntToStr(Radius) + ' hit ' + IntToStr(Hits);
end;

function Make(AName: String; Round: Boolean): TFigure;
var
  C: TRing;
begin
  if Round then
  begin
    C := TRing.Create;
    C.Radius := Length(AName);
    Result := C;
  end
  else
    Result := TFigure.Create;
  Result.Name := AName;
end;

procedure Visit(S: TFigure; N: Integer);
begin
  try
    S.Hit(N);
    Print(S.Describe);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end;

procedure ShowCount(S: TStringList);
begin
  try
    Print(S.Count);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
end;

var
  A, B, C: TFigure;
  L, M: TStringList;
  I: Integer;
begin
  A := Make('a', False);
  B := Make('bb', True);
  for I := 1 to 3 do
  begin
    Visit(A, I);
    Visit(B, 10 * I);
  end;
  B.Free;
  Visit(B, 1);
  C := Make('ccc', True);
  Visit(C, 5);
  A.Free;
  Visit(A, 1);
  A := Make('dddd', False);
  Visit(A, 2);
  Visit(nil, 1);
  L := TStringList.Create;
  L.Add('x');
  M := TStringList.Create;
  ShowCount(L);
  ShowCount(M);
  ShowCount(L);
  L.Free;
  ShowCount(L);
  ShowCount(M);
  M.Free;
  C.Free;
  A.Free;
end.
