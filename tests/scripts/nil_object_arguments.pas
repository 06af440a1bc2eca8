program NilObjectArguments;
{ A native routine or method given nil where it reads or fills an object
  raises an error naming it, which the script catches and goes on; parameters
  where nil means something (an owner, a list item's object, a tree's root)
  still take it. }
var
  R: TRegExpr;
  Ch: TChart;
  L: TStringList;
  M: TMemoryStream;
  Tree: TTreeView;
  F: TForm;
  Part: TMimePart;
  Mess: TMimeMess;

procedure Attempt(const What: string; Step: Integer);
begin
  try
    case Step of
      1: SplitRegExpr(',', 'a,b', nil);
      2: R.Split('a b', nil);
      3: RegExprSubExpressions('(a)', nil, False);
      4: Ch.PaintOnCanvas(nil, 0, 0, 10, 10);
      5: L.SaveToStream(nil);
      6: M.SaveToStream(nil);
      7: WriteXMLFile(nil, 'never.xml');
      8: Part.Assign(nil);
      9: Mess.AddPartText(nil, nil);
    end;
    Print(What + ': no error');
  except
    on E: Exception do Print(What + ': ' + E.Message);
  end;
end;

begin
  R := TRegExpr.Create;
  Ch := TChart.Create(nil);
  L := TStringList.Create;
  M := TMemoryStream.Create;
  Attempt('SplitRegExpr', 1);
  Attempt('Split', 2);
  Attempt('RegExprSubExpressions', 3);
  Attempt('PaintOnCanvas', 4);
  Attempt('Strings.SaveToStream', 5);
  Attempt('SaveToStream', 6);
  Part := TMimePart.Create;
  Mess := TMimeMess.Create;
  Attempt('WriteXMLFile', 7);
  Attempt('Assign', 8);
  Attempt('AddPartText', 9);
  { A message's first part has no parent part. }
  L.Add('text');
  Print(Mess.AddPartText(L, nil).ClassName);
  L.Clear;
  L.AddObject('x', nil);
  Print(L.Count);
  F := TForm.Create(nil);
  Tree := TTreeView.Create(F);
  Tree.Parent := F;
  Tree.Items.Add(nil, 'root');
  Tree.Items.AddChildObject(nil, 'second root', nil);
  Print(Tree.Items.Count);
  Tree.Free;
  F.Free;
  Mess.Free;
  Part.Free;
  M.Free;
  L.Free;
  Ch.Free;
  R.Free;
end.
