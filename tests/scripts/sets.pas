program Sets;
type
  TColour = (Red, Green, Blue, White);
  TColours = set of TColour;
var
  A, B: set of 0..255;
  Cs: TColours;
  I, N: Integer;
  Ch: Char;
begin
  A := [1, 3, 5..7];
  B := [3, 4, 5];
  Print(5 in A);
  Print(4 in A);
  Print(300 in [44]);
  Print(6 in A * B);
  Print(5 in A * B);
  Print(4 in A + B);
  Print(5 in A - B);
  Print(1 in A - B);
  Print(A = B);
  Print(A <> B);
  Print([3, 5] <= A);
  Print(A >= [1, 6]);
  Print([] = []);
  { elements known only at run time }
  N := 9;
  A := [N, (N + 1), 2..(N - 6)];
  for I := 0 to 11 do
    if I in A then Print(I);
  A := [250..260];
  Print(3 in A);
  Print(5 in A);
  A := [5..3];
  Print(5 in A);
  Print(4 in A);
  Cs := [Red, Blue];
  Print(Blue in Cs);
  Print(Green in Cs);
  Cs += [Green];
  Cs -= [Red];
  Print(Green in Cs);
  Print(Red in Cs);
  Ch := 'b';
  Print(Ch in ['a'..'c']);
  Print('z' in ['a'..'c']);
  { a copy is a copy }
  A := [1];
  B := A;
  B := B + [2];
  Print(2 in A);
end.
