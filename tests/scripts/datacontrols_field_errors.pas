program DataControlsFieldErrors;
{ Field is read-only, and the navigator, the lookup controls, the grid and its
  column list have none. }
var
  E: TDBEdit;
  N: TDBNavigator;
  G: TDBGrid;
  LL: TDBLookupListBox;
  LC: TDBLookupComboBox;
begin
  E.Field := nil;
  Print(N.Field);
  Print(G.Field);
  Print(LL.Field);
  Print(LC.Field);
  Print(G.Columns.Field);
end.
