program ScriptObjectFields;
{ Fields of script objects of every kind start at their type's default and
  keep what is written to them, each object its own; a derived class sees its
  ancestor's fields where the ancestor's methods see them, and a field it
  declares under an ancestor's name is its own; many live objects keep their
  fields apart; a freed or forged object raises. }
type
  TColour = (Red, Green, Blue);
  TCell = record
    Depth: Integer;
    Tag: String;
  end;

  TBase = class(TObject)
  public
    Count: Integer;
    Text: String;
    Ratio: Double;
    Flag: Boolean;
    Colour: TColour;
    Seen: set of 0..31;
    Cell: TCell;
    Where: TPoint;
    Link: TBase;
    Any: Variant;
    Name: String;
    procedure Bump;
    function Describe: String;
  end;

  TDerived = class(TBase)
  public
    Name: Integer;
    Extra: String;
  end;

procedure TBase.Bump;
begin
  Count := Count + 1;
  Text := Text + '+';
  Name := Name + '!';
end;

function TBase.Describe: String;
begin
  Result := IntToStr(Count) + ' "' + Text + '" ' + FloatToStr(Ratio) + ' ' + BoolToStr(Flag) + ' ' +
    IntToStr(Ord(Colour)) + ' ' + BoolToStr(3 in Seen) + ' ' + IntToStr(Cell.Depth) + '"' + Cell.Tag + '" ' +
    IntToStr(Where.X) + ' ' + BoolToStr(Link = nil) + ' ' + IntToStr(VarType(Any)) + ' "' + Name + '"';
end;

var
  A, B: TBase;
  D: TDerived;
  V: Variant;
  Items: TList;
  I, Total: Integer;
begin
  A := TBase.Create;
  B := TBase.Create;
  Print(A.Describe);
  A.Count := 5;
  A.Text := 'a';
  A.Ratio := 0.25;
  A.Flag := True;
  A.Colour := Blue;
  A.Seen := [3, 4];
  A.Cell.Depth := 7;
  A.Cell.Tag := 'deep';
  A.Where.X := 9;
  A.Link := B;
  A.Any := 'x';
  A.Bump;
  Print(A.Describe);
  Print(B.Describe);

  D := TDerived.Create;
  D.Name := 42;
  D.Bump;
  D.Extra := 'e';
  Print(D.Describe + ' ' + IntToStr(D.Name) + ' ' + D.Extra);
  Print(TBase(D).Name);

  Items := TList.Create;
  for I := 1 to 1000 do
  begin
    B := TBase.Create;
    B.Count := I;
    B.Text := IntToStr(I);
    Items.Add(B);
  end;
  Total := 0;
  for I := 0 to Items.Count - 1 do
  begin
    B := TBase(Items[I]);
    if B.Text = IntToStr(B.Count) then Total := Total + B.Count;
    B.Free;
  end;
  Print(Total);
  Items.Free;

  A.Free;
  try
    A.Count := A.Count + 1;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    Print(A.Describe);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    V := 123456;
    Print(TBase(V).Text);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  D.Free;
end.
