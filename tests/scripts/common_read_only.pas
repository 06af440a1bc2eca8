program CommonReadOnly;
{ Read-only members of the common controls refuse writes when compiled; the
  count of a list view's items takes one. }
var
  TV: TTreeView;
  LV: TListView;
  PC: TPageControl;
  S: TTabSheet;
begin
  TV.Items.Item[0] := nil;
  S.TabIndex := 1;
  LV.Column[0] := nil;
  PC.Page[0] := nil;
  LV.Items.Count := 3;
end.
