program AccumulateFields;
{ F := F + X on a field of a script object adds where the field lives: every
  pair of lines prints the same value and type as the same sum computed into a
  variable first. The right operand runs before the field is read, another
  object's field is left alone, and a nil or freed object raises. }
type
  THolder = class(TObject)
  public
    FInt: Integer;
    FBig: Int64;
    FVar: Variant;
    FText: String;
    function Bump: Integer;
    procedure AddAll(N: Integer);
  end;

function THolder.Bump: Integer;
begin
  FInt := FInt + 10;
  Result := 1;
end;

procedure THolder.AddAll(N: Integer);
var
  Sum: Variant;
begin
  FInt := 2147483647;
  Sum := FInt + N;
  FInt := FInt + N;
  Print(IntToStr(FInt) + ' ' + IntToStr(VarType(FInt)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  FVar := 2147483647;
  Sum := FVar + N;
  FVar := FVar + N;
  Print(IntToStr(FVar) + ' ' + IntToStr(VarType(FVar)) + ' / ' + IntToStr(Sum) + ' ' + IntToStr(VarType(Sum)));
  FVar := 1.5;
  FVar := FVar + N;
  Print(FloatToStr(FVar) + ' ' + IntToStr(VarType(FVar)));
  FBig := 9223372036854775807;
  try
    FBig := FBig + N;
  except
    on E: Exception do Print(E.Message);
  end;
  Print(FBig);
  FText := 'ab';
  FText := FText + FText;
  FText := FText + IntToStr(N);
  Print(FText);
  FInt := 5;
  FInt := FInt + Bump;
  Print(FInt);
end;

var
  H, G, Nobody: THolder;
begin
  H := THolder.Create;
  H.AddAll(1);
  G := THolder.Create;
  G.FInt := 100;
  H.FInt := 1;
  H.FInt := H.FInt + 2;
  G.FInt := H.FInt + 2;
  Print(IntToStr(H.FInt) + ' ' + IntToStr(G.FInt));
  { Several operands added to another object's field: all of them run first,
    right to left, then the field is read; a call converting its argument
    runs as written. }
  H.FText := 'x';
  H.FText := H.FText + IntToStr(H.FInt) + ';' + H.FText;
  H.FInt := H.FInt + 1 + H.Bump;
  H.FVar := '7';
  H.FText := H.FText + IntToStr(H.FVar) + '.';
  H.FVar := 2147483647;
  H.FVar := H.FVar + 1 + IntToStr(2);
  Print(H.FText + ' ' + IntToStr(H.FInt) + ' ' + VarToStr(H.FVar) + ' ' + IntToStr(VarType(H.FVar)));
  Nobody := nil;
  try
    Nobody.FInt := Nobody.FInt + 1;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  G.Free;
  try
    G.FInt := G.FInt + 1;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  H.Free;
end.
