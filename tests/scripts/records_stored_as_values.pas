program RecordsStoredAsValues;
{ A script record stored anywhere a value is stored (an array element, a
  Variant, an object's field, a record's field, a parameter) is a copy: the
  record it came from can change afterwards without the stored one changing,
  and the other way round. An element of a record array that was never
  assigned reads as an empty record and becomes one when a field is written. }
type
  TInner = record
    N: Integer;
  end;
  TItem = record
    X: Integer;
    Name: String;
    Inner: TInner;
  end;
  TBox = class
  public
    Item: TItem;
    Items: array[0..1] of TItem;
  end;

var
  R, Q: TItem;
  A, B: array[0..3] of TItem;
  V: Variant;
  Box: TBox;
  I: Integer;
  Line: String;

function Made(N: Integer): TItem;
begin
  Result.X := N;
  Result.Name := 'm' + IntToStr(N);
end;

procedure Change(P: TItem);
begin
  P.X := 99;
  P.Inner.N := 99;
end;

procedure ChangeVar(var P: TItem);
begin
  P.X := 77;
end;

begin
  R.X := 5;
  A[0] := R;
  R.X := 6;
  Print(A[0].X);
  A[0].X := 7;
  Print(R.X);

  // A temporary filled in a loop gives every element its own record.
  for I := 0 to 2 do
  begin
    Q.X := I;
    Q.Name := 'q' + IntToStr(I);
    B[I] := Q;
  end;
  Line := '';
  for I := 0 to 2 do
    Line := Line + IntToStr(B[I].X) + B[I].Name + ' ';
  Print(Line);

  // Elements never assigned read as empty records; writing a field makes one.
  Print(A[3].X);
  Print('[' + A[3].Name + ']');
  Print(A[3].Inner.N);
  A[2].Inner.N := 4;
  Print(IntToStr(A[2].Inner.N) + ' ' + IntToStr(A[2].X));
  Q := A[1];
  Print(Q.X);

  // A function's result stored in elements, one call after the other.
  for I := 0 to 2 do
    A[I] := Made(I);
  Print(IntToStr(A[0].X) + A[0].Name + ' ' + IntToStr(A[2].X) + A[2].Name);

  // Whole arrays copy their records.
  B := A;
  B[0].X := 100;
  Print(IntToStr(A[0].X) + ' ' + IntToStr(B[0].X));

  // A Variant holds a copy.
  R.X := 1;
  V := R;
  R.X := 2;
  Q := TItem(V);
  Print(Q.X);

  // Nested records and fields of objects.
  R.Inner.N := 1;
  A[1] := R;
  R.Inner.N := 2;
  Print(A[1].Inner.N);
  Box := TBox.Create;
  Box.Item := R;
  R.X := 3;
  Print(Box.Item.X);
  Box.Item.X := 8;
  Box.Items[1] := Box.Item;
  Box.Item.Inner.N := 9;
  Print(IntToStr(Box.Item.X) + ' ' + IntToStr(Box.Items[1].Inner.N) + ' ' + IntToStr(R.X));
  Box.Free;

  // Parameters by value get a copy; var parameters write back.
  R.X := 4;
  R.Inner.N := 4;
  Change(R);
  Print(IntToStr(R.X) + ' ' + IntToStr(R.Inner.N));
  ChangeVar(A[1]);
  Print(A[1].X);

  // with on an element changes the element.
  with A[0] do
  begin
    X := 11;
    Name := 'w';
  end;
  Print(IntToStr(A[0].X) + A[0].Name);
end.
