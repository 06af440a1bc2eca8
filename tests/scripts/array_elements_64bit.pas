program ArrayElements64;
{ Elements of integer, object and record arrays keep the whole value they
  were given: object references and integers are 64-bit. }
type
  TItem = class
  public
    Name: String;
  end;
  TPoint3 = record
    X, Y: Integer;
  end;
var
  C: array[1..3] of TStringList;
  M: array[1..2, 1..2] of TObject;
  Items: array[0..1] of TItem;
  RA: array[1..2] of TPoint3;
  GA: array[1..2] of Int64;
  IA: array[1..2] of Integer;
  Open: array of TStringList;
  X: TStringList;
  R: TPoint3;
  T: TItem;
  I: Integer;

procedure Renew(var L: TStringList);
begin
  L := TStringList.Create;
  L.Add('made');
end;

function CountAll(A: array of TStringList): Integer;
var
  K: Integer;
begin
  Result := 0;
  for K := 1 to 3 do
    if A[K] <> nil then Result := Result + A[K].Count;
end;

function Biggest(A: array of Int64): Int64;
begin
  Result := A[1];
  if A[2] > Result then Result := A[2];
end;

begin
  X := TStringList.Create;
  X.Add('one');
  X.Add('two');
  C[2] := X;
  Print(C[2] = X);
  Print(C[2].Count);
  Print(C[1] = nil);
  M[2, 1] := X;
  Print(M[2, 1] = X);
  Print(TStringList(M[2, 1]).Strings[1]);
  T := TItem.Create;
  T.Name := 'item';
  Items[1] := T;
  Print(Items[1].Name);
  R.X := 7;
  R.Y := 8;
  RA[1] := R;
  Print(RA[1].X + RA[1].Y);
  GA[1] := 9000000000;
  GA[2] := -9000000000;
  Print(GA[1]);
  Print(GA[2]);
  Print(GA[1] + GA[2]);
  IA[1] := 3000000000;
  Print(IA[1]);
  IA[2] := IA[1] * 2;
  Print(IA[2]);
  Open[0] := X;
  Print(Open[0].Strings[0]);
  Renew(C[3]);
  Print(C[3].Strings[0]);
  Print(CountAll(C));
  Print(Biggest(GA));
  for I := 1 to 3 do
    if C[I] <> nil then Print(C[I].Count);
end.
