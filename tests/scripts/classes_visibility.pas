program ClassesVisibility;
{ A private field is reached from the class's own methods but not from a
  routine outside the class. }
type
  TBox = class
  private
    FSize: Integer;
  public
    function Size: Integer;
  end;

function TBox.Size: Integer;
begin
  Result := FSize;
end;

var
  B: TBox;
begin
  Print(B.FSize);
end.
