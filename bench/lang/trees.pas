program BinaryTrees;
const
  TreeDepth = 19;
type
  TNode = class(TObject)
  public
    Left, Right: TNode;
    constructor Create(ALeft, ARight: TNode);
  end;

constructor TNode.Create(ALeft, ARight: TNode);
begin
  Left := ALeft;
  Right := ARight;
end;

function Build(Depth: Integer): TNode;
begin
  if Depth = 0 then
    Result := TNode.Create(nil, nil)
  else
    Result := TNode.Create(Build(Depth - 1), Build(Depth - 1));
end;

function Check(N: TNode): Integer;
begin
  if N.Left = nil then
    Result := 1
  else
    Result := 1 + Check(N.Left) + Check(N.Right);
end;

procedure FreeTree(N: TNode);
begin
  if N.Left <> nil then
  begin
    FreeTree(N.Left);
    FreeTree(N.Right);
  end;
  N.Free;
end;

var
  Root: TNode;
begin
  Root := Build(TreeDepth);
  Print(Check(Root));
  FreeTree(Root);
end.
