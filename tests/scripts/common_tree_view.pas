program CommonTreeView;
{ The tree view from scripts: nodes with entity data and plain data, parents,
  states, HasAsParent, the compare event, changing refused, the defaults of
  Select, ClearSelection and the move methods, an index out of range; and the
  image list's GetBitmap. }
var
  F: TForm;
  TV: TTreeView;
  Root, Child, Other, N: TTreeNode;
  Obj: TObject;
  IL: TImageList;
  Img: TBitmap;
  Refuse: Boolean;

procedure CompareNodes(Sender: TObject; Node1: TTreeNode; Node2: TTreeNode; var Compare: Integer);
begin
  { Descending order. }
  if Node1.Text < Node2.Text then Compare := 1
  else if Node1.Text > Node2.Text then Compare := -1
  else Compare := 0;
end;

procedure Changing(Sender: TObject; Node: TTreeNode; var AllowChange: Boolean);
begin
  if Refuse then AllowChange := False;
end;

begin
  F := TForm.Create(nil);
  TV := TTreeView.Create(F);
  TV.Parent := F;
  Obj := TObject.Create;
  Root := TV.Items.AddChildObject(nil, 'root', @Obj);
  Print(Root.Data <> 0);
  Print(TV.Items.FindNodeWithData(@Obj).Text);
  Child := TV.Items.AddChild(Root, 'b');
  Other := TV.Items.AddChild(Root, 'a');
  Print(Root.Parent = nil);
  Print(Child.Parent.Text);
  Print(Child.HasAsParent(Root));
  Print(Root.HasAsParent(Child));
  Print(nsExpanded in Root.States);
  Root.Expand(False);
  Print(nsExpanded in Root.States);
  Root.Collapse(False);
  Print(nsExpanded in Root.States);
  Other.Data := 42;
  Print(Other.Data);

  TV.OnCompare := @CompareNodes;
  TV.AlphaSort;
  Print(Root.GetFirstChild.Text + ' ' + Root.GetLastChild.Text);

  TV.Select(Child);
  Print(TV.Selected.Text);
  TV.OnChanging := @Changing;
  Refuse := True;
  TV.Selected := Other;
  Print(TV.Selected.Text);
  Refuse := False;
  TV.ClearSelection;
  Print(TV.Selected = nil);
  TV.MoveHome;
  Print(TV.Selected.Text);
  TV.FullExpand;
  TV.MoveToNextNode;
  Print(TV.Selected.Text);

  try
    N := TV.Items.Item[10];
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  Child.Delete;
  try
    Print(Child.Text);
  except
    on E2: Exception do Print('deleted node refused');
  end;
  Print(TV.Items.Count);

  IL := TImageList.Create(F);
  Img := TBitmap.Create;
  Print(IL.Count);
  Print(IL.GetBitmap(0, Img));
  Print(Img.Width);
  Img.Free;
  Obj.Free;
  F.Free;
end.
