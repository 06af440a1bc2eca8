program ClassesThree;
{ One call site that meets objects of three classes in turn. }
type
  TFigure = class(TObject)
  public
    function Area: Integer;
  end;
  TSquare = class(TFigure)
  public
    Side: Integer;
    function Area: Integer;
  end;
  TBox = class(TFigure)
  public
    Width, Height: Integer;
    function Area: Integer;
  end;
  TTriangle = class(TFigure)
  public
    Base, Height: Integer;
    function Area: Integer;
  end;

function TFigure.Area: Integer;
begin
  Result := 0;
end;

function TSquare.Area: Integer;
begin
  Result := Side * Side;
end;

function TBox.Area: Integer;
begin
  Result := Width * Height;
end;

function TTriangle.Area: Integer;
begin
  Result := Base * Height div 2;
end;

var
  Figures: array[0..2] of TFigure;
  Square: TSquare;
  Box: TBox;
  Triangle: TTriangle;
  I, Total: Integer;
begin
  Square := TSquare.Create;
  Square.Side := 3;
  Box := TBox.Create;
  Box.Width := 4;
  Box.Height := 5;
  Triangle := TTriangle.Create;
  Triangle.Base := 6;
  Triangle.Height := 7;
  Figures[0] := Square;
  Figures[1] := Box;
  Figures[2] := Triangle;
  Total := 0;
  for I := 1 to 1500000 do
    Total := Total + Figures[I mod 3].Area;
  Print(Total);
  Square.Free;
  Box.Free;
  Triangle.Free;
end.
