program ObjectsPooled;
{ Objects built inside a constructor's own body keep each activation's Self;
  fields that convert what they are given; one field read meeting objects of
  several classes; references to freed objects and made-up ones raise. }
type
  TTree = class(TObject)
  public
    Kids: array of TTree;
    Left, Right: TTree;
    Depth: Integer;
    Name: String;
    constructor Create(ADepth: Integer; AName: String);
    function Count: Integer;
  end;

  TWide = class(TTree)
  public
    Extra: Integer;
  end;

  TOther = class(TObject)
  public
    A, B, Left: Integer;
    constructor Create(X: Integer);
  end;

constructor TTree.Create(ADepth: Integer; AName: String);
begin
  Depth := ADepth;
  Name := AName;
  if ADepth > 0 then
  begin
    Left := TTree.Create(ADepth - 1, AName + 'L');
    Right := TWide.Create(ADepth - 1, AName + 'R');
  end;
end;

function TTree.Count: Integer;
begin
  Result := 1;
  if Left <> nil then Result := Result + Left.Count + Right.Count;
end;

constructor TOther.Create(X: Integer);
begin
  Left := X;
end;

function DepthOf(T: TTree): Integer;
begin
  Result := T.Depth;
end;

procedure FreeAll(T: TTree);
begin
  if T.Left <> nil then
  begin
    FreeAll(T.Left);
    FreeAll(T.Right);
  end;
  T.Free;
end;

var
  Root, Kept, Fake: TTree;
  W: TWide;
  V: Variant;
  O: TOther;
  S: String;
  P: Int64;
begin
  Root := TTree.Create(3, 'r');
  Print(IntToStr(Root.Count) + ' ' + Root.Name + ' ' + Root.Left.Name + ' ' + Root.Right.Right.Left.Name);
  Print(IntToStr(DepthOf(Root)) + IntToStr(DepthOf(Root.Right)) + IntToStr(DepthOf(Root.Right.Left)) + IntToStr(DepthOf(Root.Left.Left.Left)));
  { conversions on write: a text into an Integer field, a number into a text field }
  W := TWide.Create(0, 'w');
  V := '42';
  W.Depth := V;
  V := 7;
  W.Name := V;
  W.Extra := 5;
  Print(IntToStr(W.Depth + 1) + ' ' + W.Name + '!' + ' ' + IntToStr(W.Extra));
  O := TOther.Create(9);
  Print(O.Left);
  Kept := Root.Right.Left;
  FreeAll(Root.Left);
  try
    Print(Root.Left.Name);
  except
    on E: Exception do Print('freed: ' + E.Message);
  end;
  try
    Root.Left.Depth := 1;
  except
    on E: Exception do Print('freed write: ' + E.Message);
  end;
  Print(Kept.Name + ' ' + IntToStr(DepthOf(Kept)));
  P := Int64(Kept);
  try
    V := P + 8;
    Fake := TTree(V);
    Print(DepthOf(Fake));
  except
    on E: Exception do Print('made up: ' + E.Message);
  end;
  try
    V := P - 64;
    Fake := TTree(V);
    Print(Fake.Name);
  except
    on E: Exception do Print('made up: ' + E.Message);
  end;
  FreeAll(Root.Right);
  Root.Free;
  try
    Print(DepthOf(Kept));
  except
    on E: Exception do Print('freed: ' + E.Message);
  end;
  W.Free;
  O.Free;
end.
