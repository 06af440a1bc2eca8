program LibsJson;
{ The JSON binding against the platform's JSON classes: float texts, the two
  float classes, CreateJSONArray's element types, FormatJSON's layouts,
  insertions, paths, extraction, and enumerator records kept over an object
  and an array after later Current calls. }
var
  D, V: TJSONData;
  A, B: TJSONArray;
  O: TJSONObject;
  En, En2: TBaseJSONEnumerator;
  First, Second, Item: TJSONEnum;
  I: Integer;
begin
  D := GetJSON('1.5');
  Print(D.AsString);
  Print(D.AsJSON);
  D.Free;
  D := GetJSON('[2.0, 2, 1e3]');
  Print(D.AsJSON);
  Print(D.Items[0].AsString);
  Print(D.Items[1].AsString);
  D.Free;
  D := CreateJSONFloat(1 / 3);
  Print(D.AsJSON);
  Print(D.ClassName);
  D.Free;
  D := TJSONFloatNumber.Create(2);
  Print(D.AsString);
  Print(D.ClassName);
  D.Free;
  D := TJSONFloatNum.Create(2);
  Print(D.AsString);
  Print(D.ClassName);
  D.Free;

  A := CreateJSONArray([1, 'x', True]);
  Print(A.Count);
  Print(JSONTypeName(A.Types[0]));
  Print(JSONTypeName(A.Types[1]));
  Print(JSONTypeName(A.Types[2]));
  Print(A.AsJSON);
  A.InsertItem(0, CreateJSONstring('front'));
  B := TJSONArray.Create;
  B.AddInteger(7);
  A.InsertArray(1, B);
  A.Add;
  A.InsertFloat(2, 0.25);
  Print(A.AsJSON);
  Print(A.Nulls[A.Count - 1]);
  Print(A.Arrays[1].Integers[0]);
  V := A.Extract(0);
  Print(V.AsString);
  V.Free;
  Print(A.IndexOf(B));
  A.Free;

  O := TJSONObject.Create;
  O.AddString('name', 'Анна');
  O.AddInteger('age', 30);
  O.AddFloat('pi', 3.25);
  O.AddBoolean('ok', True);
  O.Add('none');
  O.AddData('list', CreateJSONArray([1, 2]));
  O.AddData('sub', CreateJSONObject(['a', 1, 'b', 'two']));
  Print(O.AsJSON);
  Print(O.FormatJSON);
  Print(O.FormatJSON([foSingleLineArray, foSingleLineObject]));
  Print(O.FormatJSON([foDoNotQuoteMembers, foUseTabchar], 1));
  Print(O.FindPath('sub.b').AsString);
  Print(O.FindPath('list[1]').AsInteger);
  Print(O.FindPath('nothing') = nil);
  Print(O.Strings['name']);
  Print(O.Names[1]);
  Print(O.IndexOfName('AGE', True));
  Print(O.Get('age'));
  Print(O.GetInteger('missing', -1));
  O.Integers['age'] := 31;
  Print(O.Integers['age']);
  Print(O.Nulls['none']);
  D := O.Clone;
  O.Delete('list');
  Print(O.Count);
  Print(D.Count);
  D.Free;

  En := O.GetEnumerator;
  En.MoveNext;
  First := En.Current;
  En.MoveNext;
  Second := En.Current;
  A := CreateJSONArray(['p', 'q']);
  En2 := A.GetEnumerator;
  while En2.MoveNext do
    Item := En2.Current;
  Print(First.Key);
  Print(First.KeyNum);
  Print(First.Value.AsString);
  Print(Second.Key);
  Print(Second.Value.AsJSON);
  Print(Item.Key);
  Print(Item.KeyNum);
  Print(Item.Value.AsString);
  En2.Free;
  En.Free;
  A.Free;

  I := 0;
  try
    D := GetJSON('{"a": [1, 2 }');
    I := 1;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  Print(I);
  { A number beyond the range of a double has no value to read. }
  try
    D := GetJSON('[1e400, -1e400]');
    I := 1;
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  Print(I);
  O.Free;
end.
