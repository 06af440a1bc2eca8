program MethodCallObjects;
{ The object a method call names is the one it runs for, taken before the
  arguments: a method called on its own parameter while the callee takes new
  values for it, and a call on a global that an argument changes. }
type
  TNode = class(TObject)
  public
    Name: String;
    procedure Visit(Other: TNode; Depth: Integer);
    procedure Show(Tag: String);
  end;

var
  A, B, G: TNode;

procedure TNode.Visit(Other: TNode; Depth: Integer);
begin
  Print(Name + ' ' + IntToStr(Depth));
  if Depth > 0 then Other.Visit(Self, Depth - 1);
end;

procedure TNode.Show(Tag: String);
begin
  Print(Name + ' ' + Tag);
end;

function Retarget: String;
begin
  G := B;
  Result := 'after retarget';
end;

begin
  A := TNode.Create;
  A.Name := 'a';
  B := TNode.Create;
  B.Name := 'b';
  A.Visit(B, 3);
  G := A;
  G.Show(Retarget);
  G.Show('plain');
  A.Free;
  B.Free;
end.
