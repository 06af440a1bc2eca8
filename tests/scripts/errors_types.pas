program ErrorsTypes;
const
  Limit = 10;
type
  TDay = (Mon, Tue);
  TOtherDay = TDay;
var
  I: Integer;
  S: String;
  C: Char;
  R: Double;
  B: Boolean;
  I: Integer;
  U: TUnknown;
  D: TOtherDay;

procedure Take(var N: Integer; T: String);
begin
end;

procedure Nothing;
begin
end;

procedure Fixed(const N: Integer);
begin
  N := 1;
end;

begin
  I := 'text';
  S := 'a' + 1;
  C := 'ab';
  I := R;
  if I then Print(I);
  while S do ;
  S++;
  B += True;
  Take(I + 1, 'x');
  Take(I, 5);
  Take(I);
  Take(I, 'a', 'b');
  I := Nothing;
  break;
  continue;
  B := [1.5] = [];
  D := Tue;
  I := -B;
  S := not S;
  I := Missing;
  I := I div 1.5;
  B := B and 1;
  Limit := 5;
  Print('not compiled');
end.
