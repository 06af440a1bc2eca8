program CommonListView;
{ The list view from scripts: report columns and sub-items, Data and FindData,
  FindCaption, writing Count, both sort routes (the five-argument OnCompare and
  AlphaSort by a column), selection and GetNextItem by states, a hit test, the
  deletion event, an index out of range, a deleted item used later and the
  editing events. }
var
  F: TForm;
  LV: TListView;
  It, Del: TListItem;
  Col: TListColumn;
  I: Integer;
  Line: string;

procedure CompareItems(Sender: TObject; Item1: TListItem; Item2: TListItem; Data: Integer; var Compare: Integer);
begin
  { Descending by caption. }
  if Item1.Caption < Item2.Caption then Compare := 1
  else if Item1.Caption > Item2.Caption then Compare := -1
  else Compare := 0;
end;

procedure Deleted(Sender: TObject; Item: TListItem);
begin
  Print('deleting ' + Item.Caption);
end;

procedure SelectItem(Sender: TObject; Item: TListItem; Selected: Boolean);
begin
  if Selected then Print('selected ' + Item.Caption);
end;

procedure Editing(Sender: TObject; Item: TListItem; var AllowEdit: Boolean);
begin
  AllowEdit := False;
end;

procedure Edited(Sender: TObject; Item: TListItem; var AValue: string);
begin
  AValue := AValue + '!';
end;

procedure Show;
var
  K: Integer;
begin
  Line := '';
  for K := 0 to LV.Items.Count - 1 do Line := Line + LV.Items.Item[K].Caption + ' ';
  Print(Line);
end;

begin
  F := TForm.Create(nil);
  F.SetBounds(0, 0, 400, 300);
  LV := TListView.Create(F);
  LV.Parent := F;
  LV.SetBounds(0, 0, 300, 200);
  LV.ViewStyle := vsReport;
  Col := LV.Columns.Add;
  Col.Caption := 'Name';
  Col.Width := 100;
  Col := LV.Columns.Add;
  Col.Caption := 'Size';
  Print(LV.ColumnCount);
  Print(LV.Column[1].Caption);

  It := LV.Items.Add;
  It.Caption := 'pear';
  It.SubItems.Add('3');
  It := LV.Items.Add;
  It.Caption := 'apple';
  It.SubItems.Add('1');
  It.Data := 42;
  It := LV.Items.Add;
  It.Caption := 'cherry';
  It.SubItems.Add('2');
  Print(LV.Items.FindData(42).Caption);
  Print(LV.Items.FindData(7) = nil);
  Print(LV.Items.FindCaption(0, 'CH', True, True, False).Caption);
  Print(LV.Items.FindCaption(2, 'pe', True, False, True).Caption);
  Print(LV.Items.IndexOf(It));

  LV.OnCompare := @CompareItems;
  LV.AlphaSort;
  Show;
  LV.OnCompare := nil;
  LV.SortColumn := 1;
  LV.AlphaSort;
  Show;

  LV.OnSelectItem := @SelectItem;
  LV.Selected := LV.Items.Item[1];
  Print(LV.ItemIndex);
  LV.MultiSelect := True;
  LV.SelectAll;
  Print(LV.SelCount);
  Print(LV.GetNextItem(LV.Items.Item[0], sdAll, [lisSelected]).Caption);
  LV.ClearSelection;
  Print(LV.Selected = nil);
  Print(LV.GetNextItem(nil, sdAll, [lisSelected]) = nil);
  LV.OnSelectItem := nil;

  Print(LV.GetItemAt(5, LV.Items.Item[2].Top + 2).Caption);
  Print(LV.Items.Item[0].Top < LV.Items.Item[1].Top);

  LV.Checkboxes := True;
  LV.Items.Item[0].Checked := True;
  Print(LV.Items.Item[0].Checked);

  LV.OnDeletion := @Deleted;
  Del := LV.Items.Item[1];
  Del.Delete;
  Print(LV.Items.Count);
  try
    Print(Del.Caption);
  except
    on E: Exception do Print('deleted item refused');
  end;
  try
    It := LV.Items.Item[5];
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;
  LV.OnDeletion := nil;
  LV.Items.Count := 4;
  Print(LV.Items.Count);
  Print(LV.Items.Item[3].Caption = '');
  LV.OnEditing := @Editing;
  LV.OnEdited := @Edited;
  Print(LV.IsEditing);
  F.Free;
end.
