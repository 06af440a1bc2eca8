program MemberReadsRepeated;
{ Members read over and over at one place in a loop, the object changing under
  them: a native method without parameters (Count), native properties whose
  getters a subclass overrides, an Int64 and a Boolean property, a getter that
  raises, a published Int64 property, and the properties of a script class
  read and written through a field of an ancestor, a Variant and an Int64
  field among them. Each read gives what the object it names gives now; nil,
  a freed object and a forged reference raise however often the place read an
  object before. }
type
  TTally = class(TObject)
  private
    FCount: Integer;
    FBig: Int64;
    FAny: Variant;
    function GetTwice: Integer;
  public
    property Count: Integer read FCount write FCount;
    property Big: Int64 read FBig write FBig;
    property Any: Variant read FAny write FAny;
    property Twice: Integer read GetTwice;
  end;

  TWideTally = class(TTally)
  public
    Extra: Integer;
  end;

  TLines = class(TStringList)
  public
    Tag2: Integer;
  end;

function TTally.GetTwice: Integer;
begin
  if FCount < 0 then
    RaiseException('negative tally');
  Result := 2 * FCount;
end;

procedure Report(E: Exception);
begin
  Print(E.ClassName + ': ' + E.Message);
end;

var
  L, M: TStringList;
  D: TJSONData;
  T: TTally;
  W: TWideTally;
  Lists: array[0..2] of TStringList;
  I, Total: Integer;
  Sum: Int64;
  Ref: Int64;
  V: Variant;
  Tallies: array[0..1] of TTally;
  Values: array[0..3] of TJSONData;
  J: Integer;
  Owner: TComponent;
begin
  // One place meets three lists in turn, one of a script subclass.
  Lists[0] := TStringList.Create;
  Lists[1] := TLines.Create;
  Lists[2] := TStringList.Create;
  for I := 0 to 2 do
    for J := 1 to I + 2 do
      Lists[I].Add(IntToStr(J));
  Total := 0;
  for I := 0 to 8 do
  begin
    L := Lists[I mod 3];
    Total := Total * 10 + L.Count;
  end;
  Print(Total);
  // Count as a statement is a call as before.
  L.Count;
  // A list freed since: the same place raises, then reads a new one.
  M := Lists[1];
  for I := 1 to 3 do
    Total := M.Count;
  M.Free;
  try
    Total := M.Count;
  except
    on E: Exception do Report(E);
  end;
  M := TStringList.Create;
  M.Add('x');
  Print(M.Count);
  M.Free;
  M := nil;
  try
    Total := M.Count;
  except
    on E: Exception do Report(E);
  end;
  // A reference made up from a live list's address.
  Ref := Int64(L) + 8;
  V := Ref;
  M := TStringList(V);
  try
    Total := M.Count;
  except
    on E: Exception do Report(E);
  end;

  // The getters of the JSON classes are overridden by each kind of value.
  Values[0] := GetJSON('7');
  Values[1] := GetJSON('2.75');
  Values[2] := GetJSON('5000000000');
  Values[3] := GetJSON('true');
  for I := 0 to 7 do
  begin
    D := Values[I mod 4];
    Sum := 0;
    for J := 1 to 2 do
      Sum := Sum + D.AsInt64;
    Print(D.AsString + ' ' + IntToStr(Sum) + ' ' + BoolToStr(D.AsBoolean));
  end;
  for I := 0 to 3 do
    Values[I].Free;
  // A getter that raises for the object it read before.
  D := GetJSON('"12"');
  for I := 1 to 2 do
  begin
    try
      Print(D.AsInteger);
    except
      on E: Exception do Report(E);
    end;
    D.AsString := 'x';
  end;
  D.Free;
  D := GetJSON('{"a": 1}');
  Print(D.Count);
  try
    Print(D.AsInteger);
  except
    on E: Exception do Report(E);
  end;
  D.Free;
  try
    Print(D.Count);
  except
    on E: Exception do Report(E);
  end;

  // Script properties over fields, read and written in loops, through an
  // object of the class and of a subclass.
  Tallies[0] := TTally.Create;
  W := TWideTally.Create;
  W.Extra := 1;
  Tallies[1] := W;
  for I := 0 to 1 do
    Tallies[I].Any := '';
  for I := 1 to 5 do
  begin
    T := Tallies[I mod 2];
    T.Count := T.Count + I;
    T.Big := T.Big * 100000 + T.Count;
    T.Any := T.Any + IntToStr(T.Count) + ';';
  end;
  Print(IntToStr(Tallies[0].Count) + ' ' + IntToStr(Tallies[0].Big) + ' ' + Tallies[0].Any);
  Print(IntToStr(T.Count) + ' ' + IntToStr(T.Big) + ' ' + T.Any);
  Print(T.Twice);
  T.Count := -1;
  try
    Print(T.Twice);
  except
    on E: Exception do Report(E);
  end;
  Tallies[0].Free;
  T.Free;
  try
    Print(T.Count);
  except
    on E: Exception do Report(E);
  end;
  T := nil;
  try
    T.Count := 3;
  except
    on E: Exception do Report(E);
  end;
  // A published Int64 property, inside and outside the Integer range.
  Owner := TComponent.Create(nil);
  Owner.Tag := -5;
  Sum := 0;
  for I := 1 to 2 do
  begin
    Sum := Sum + Owner.Tag;
    Owner.Tag := 5000000000;
  end;
  Print(Sum);
  Owner.Free;
  Lists[0].Free;
  Lists[2].Free;
end.
