program NestedConstructors;
{ A constructor that builds objects of its own class in its body gets its
  Self and parameters back after each inner run, also when an inner run
  raises; a routine called through a procedural variable gets its argument. }
type
  TCounter = function(N: TObject): Integer;
  TNode = class(TObject)
  public
    Left, Right: TNode;
    Depth: Integer;
    constructor Create(D: Integer);
  end;

constructor TNode.Create(D: Integer);
begin
  Depth := D;
  if D = 3 then RaiseException('too deep');
  if D > 0 then
  begin
    Left := TNode.Create(D - 1);
    Right := TNode.Create(D - 1);
  end;
end;

function Count(N: TObject): Integer;
begin
  if N = nil then Result := 0
  else Result := 1 + Count(TNode(N).Left) + Count(TNode(N).Right);
end;

var
  Root: TNode;
  Handler: TCounter;
begin
  Root := TNode.Create(2);
  Print(Count(Root));
  Print(Root.Depth);
  Print(Root.Left.Depth);
  try
    Root := TNode.Create(4);
  except
    on E: Exception do Print(E.Message);
  end;
  Print(Root.Depth);
  Handler := @Count;
  Print(Handler(Root.Left));
end.
