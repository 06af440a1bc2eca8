program FieldArguments;
{ Fields of script objects handed to routines and assigned: a recursive
  routine given a field of its own parameter, a walk that steps a variable
  to a field of its own object, a nil or freed object met while an argument
  is read (the caller keeps its parameter), and a field whose object the
  callee changes before it returns. }
type
  TNode = class(TObject)
  public
    Left, Right: TNode;
    Tag: Integer;
    constructor Create(ALeft, ARight: TNode; ATag: Integer);
  end;

constructor TNode.Create(ALeft, ARight: TNode; ATag: Integer);
begin
  Left := ALeft;
  Right := ARight;
  Tag := ATag;
end;

function Sum(N: TNode): Integer;
begin
  if N.Left = nil then
    Result := N.Tag
  else
    Result := N.Tag + Sum(N.Left) + Sum(N.Right);
end;

function Depth(N: TNode): Integer;
begin
  Result := 0;
  while N <> nil do
  begin
    N := N.Left;
    Result := Result + 1;
  end;
end;

function Below(N: TNode): Integer;
begin
  try
    Result := Below(N.Left.Left) + 1;
  except
    on E: Exception do
    begin
      Print('stopped at ' + IntToStr(N.Tag) + ': ' + E.Message);
      Result := 0;
    end;
  end;
end;

function Swapped(N: TNode): Integer;
begin
  Result := N.Tag;
  N.Tag := N.Tag * 100;
end;

var
  Root, Gone: TNode;
begin
  Root := TNode.Create(TNode.Create(TNode.Create(nil, nil, 4), TNode.Create(nil, nil, 5), 2),
                       TNode.Create(nil, nil, 3), 1);
  Print(Sum(Root));
  Print(Depth(Root));
  Print(Below(Root));
  Print(Swapped(Root.Left) + Root.Left.Tag);
  Gone := Root.Right;
  Gone.Free;
  try
    Print(Sum(Root));
  except
    on E: Exception do Print('freed: ' + E.ClassName);
  end;
  Print(Root.Tag);
end.
