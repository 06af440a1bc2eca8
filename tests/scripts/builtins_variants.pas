program BuiltinsVariants;
{ Variant tests and arrays built by constructors and by VarArrayCreate. }
var
  V, A: Variant;
begin
  Print(VarIsEmpty(V));
  Print(VarIsClear(V));
  Print(VarIsNull(V));
  Print(VarType(12));
  Print(VarType('x'));
  V := Unassigned;
  Print(VarIsEmpty(V));
  A := VarArrayOf([1, 'два', 3.5]);
  Print(ArrayLength(A));
  Print(A[1]);
  A := VarArrayCreate([0, 9], varVariant);
  Print(ArrayLength(A));
  SetArrayLength(A, 4);
  Print(ArrayLength(A));
  SetArrayLength(A, -1);
  Print(ArrayLength(A));
  V := 5;
  try
    SetArrayLength(V, 3);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    Print(ArrayLength(V));
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;
end.
