program SetsExtremeElements;
{ Elements and ranges at the ends of Int64: an element sets the bit of its low
  8 bits, a range of 256 or more values sets every bit, and neither folding
  constants nor building the set at run time runs past the end. }
const
  Top = 9223372036854775807;
var
  S: set of 0..255;
  High, Below, Bottom, Small: Int64;
  I, Count: Integer;
begin
  S := [9223372036854775807];
  Print(255 in S);
  Print(254 in S);
  S := [(-9223372036854775807 - 1)];
  Print(0 in S);
  S := [(Top - 1) .. Top];
  Print(254 in S);
  Print(255 in S);
  Print(0 in S);
  High := Top;
  Below := High - 1;
  Bottom := -High - 1;
  Small := 3;
  S := [High];
  Print(255 in S);
  S := [Below .. High];
  Print(254 in S);
  Print(255 in S);
  Print(0 in S);
  S := [Bottom .. High];
  Count := 0;
  for I := 0 to 255 do
    if I in S then Count := Count + 1;
  Print(Count);
  S := [Small .. (Small + 255)];
  Count := 0;
  for I := 0 to 255 do
    if I in S then Count := Count + 1;
  Print(Count);
  S := [Small .. (Small + 254)];
  Print(2 in S);
  Print(3 in S);
  S := [High .. Bottom];
  Print(255 in S);
  Print(0 in S);
end.
