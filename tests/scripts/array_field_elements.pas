program ArrayFields;
{ An index into an array field of a script class or record gives the
  element type: elements add, multiply and reach their members. }
type
  TBox = class
  public
    Items: array[1..3] of Integer;
    Objs: array[1..2] of TStringList;
    Names: array[0..1] of String;
  end;
  TVals = record
    Vals: array[1..2] of Integer;
  end;
var
  B: TBox;
  R: TVals;
  H: TBox;
begin
  B := TBox.Create;
  B.Items[1] := 4;
  B.Items[1] := B.Items[1] + 1;
  Print(B.Items[1]);
  B.Items[2] := 3000000000;
  Print(B.Items[2] * 2);
  R.Vals[1] := 6;
  R.Vals[2] := 7;
  Print(R.Vals[1] * R.Vals[2]);
  H := B;
  H.Objs[1] := TStringList.Create;
  H.Objs[1].Add('x');
  Print(H.Objs[1].Count);
  B.Names[0] := 'ab';
  Print(B.Names[0] + 'cd');
  Print(Length(B.Names[0]));
end.
