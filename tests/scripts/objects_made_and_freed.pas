program ObjectsMadeAndFreed;
{ Objects of script classes made by constructors that call no inherited one,
  over TObject and over a native list; Free runs the destructor the object's
  own class declares or inherits, whichever class was freed before; a freed
  object's fields and Free raise. }
type
  TNode = class(TObject)
  public
    Left, Right: TNode;
    Tag: Integer;
    constructor Create(ALeft, ARight: TNode; ATag: Integer);
    destructor Destroy;
  end;

  TLeaf = class(TNode)
  end;

  TMarked = class(TNode)
  public
    destructor Destroy;
  end;

  TNames = class(TStringList)
  public
    Owner: String;
    constructor Make(AOwner: String);
    destructor Destroy;
  end;

constructor TNode.Create(ALeft, ARight: TNode; ATag: Integer);
begin
  Left := ALeft;
  Right := ARight;
  Tag := ATag;
end;

destructor TNode.Destroy;
begin
  Print('node ' + IntToStr(Tag));
end;

destructor TMarked.Destroy;
begin
  Print('marked ' + IntToStr(Tag));
  inherited Destroy;
end;

constructor TNames.Make(AOwner: String);
begin
  Owner := AOwner;
  Add(AOwner);
end;

destructor TNames.Destroy;
begin
  Print('names of ' + Owner + ': ' + IntToStr(Count));
end;

var
  A, B, Root: TNode;
  L: TLeaf;
  M: TMarked;
  N: TNames;
  I: Integer;
begin
  A := TLeaf.Create(nil, nil, 1);
  B := TMarked.Create(nil, nil, 2);
  Root := TNode.Create(A, B, 3);
  Print(IntToStr(Root.Left.Tag) + ' ' + IntToStr(Root.Right.Tag) + ' ' + BoolToStr(Root.Left <> Root.Right));
  Print(BoolToStr(A is TLeaf) + ' ' + BoolToStr(B is TMarked) + ' ' + BoolToStr(Root is TLeaf));
  { each class's destructor, in turns }
  for I := 1 to 2 do
  begin
    L := TLeaf.Create(nil, nil, 10 + I);
    M := TMarked.Create(L, nil, 20 + I);
    M.Free;
    L.Free;
  end;
  Root.Free;
  A.Free;
  B.Free;
  try
    Print(Root.Tag);
  except
    on E: Exception do Print('read: ' + E.Message);
  end;
  try
    A.Free;
  except
    on E: Exception do Print('free: ' + E.Message);
  end;
  N := TNames.Make('ann');
  N.Add('bob');
  Print(N.Owner + ' ' + N.Text);
  N.Free;
end.
