program Records;
{ Native records (TPoint, TRect) and script records are values: assigning,
  passing and storing in arrays copies them; fields are written in place,
  through array elements and through with. }
type
  TPerson = record
    Name: String;
    Age: Integer;
  end;

var
  P, Q: TPoint;
  R: TRect;
  Points: array[0..1] of TPoint;
  A, B: TPerson;

procedure Shift(Pt: TPoint);
begin
  Pt.X := Pt.X + 100;
  Print(Pt.X);
end;

function Older(Person: TPerson): Integer;
begin
  Result := Person.Age + 1;
end;

begin
  P.X := 1;
  P.Y := 2;
  Q := P;
  Q.X := 5;
  Print(IntToStr(P.X) + ',' + IntToStr(Q.X));
  Shift(P);
  Print(P.X);
  Points[1] := Q;
  Points[1].Y := 9;
  Print(Points[1].Y);
  Print(Q.Y);
  with R do
  begin
    Left := 1; Top := 2; Right := 11; Bottom := 22;
  end;
  Print(R.Right - R.Left);
  A.Name := 'Ann';
  A.Age := 30;
  B := A;
  with B do Name := 'Bob';
  Print(A.Name + ' ' + B.Name);
  Print(Older(B));
end.
