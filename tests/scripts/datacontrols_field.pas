program DataControlsField;
{ Field of each data-aware control and of a grid column is the dataset field
  the control is bound to, nil while it has none (no source, no field name, a
  name the dataset lacks, a closed dataset); the navigator's button types are
  constants and sets; the grid's click events run script routines. }
var
  F: TForm;
  M: TMemDataset;
  S: TDataSource;
  E: TDBEdit;
  Tx: TDBText;
  C: TDBCheckBox;
  Co: TDBComboBox;
  L: TDBListBox;
  R: TDBRadioGroup;
  Me: TDBMemo;
  I: TDBImage;
  Ca: TDBCalendar;
  Gb: TDBGroupBox;
  G: TDBGrid;
  Col: TColumn;
  N: TDBNavigator;

procedure TitleClicked(Column: TColumn);
begin
  Print('title ' + Column.FieldName);
end;

begin
  F := TForm.Create(nil);
  M := TMemDataset.Create(F);
  M.FieldDefs.AddSize('NAME', ftString, 20);
  M.FieldDefs.Add('DONE', ftBoolean);
  M.FieldDefs.Add('DAY', ftDate);
  M.CreateTable;
  M.Open;
  M.Append;
  M.FieldByName('NAME').AsString := 'Anna';
  M.Post;
  S := TDataSource.Create(F);
  S.DataSet := M;

  E := TDBEdit.Create(F);
  E.Parent := F;
  Print(E.Field = nil);
  E.DataSource := S;
  Print(E.Field = nil);
  E.DataField := 'NAME';
  Print(E.Field = M.FieldByName('NAME'));
  Print(E.Field.AsString);
  E.DataField := 'MISSING';
  Print(E.Field = nil);

  Tx := TDBText.Create(F);
  Tx.DataSource := S; Tx.DataField := 'NAME';
  C := TDBCheckBox.Create(F);
  C.DataSource := S; C.DataField := 'DONE';
  Co := TDBComboBox.Create(F);
  Co.DataSource := S; Co.DataField := 'NAME';
  L := TDBListBox.Create(F);
  L.DataSource := S; L.DataField := 'NAME';
  R := TDBRadioGroup.Create(F);
  R.DataSource := S; R.DataField := 'NAME';
  Me := TDBMemo.Create(F);
  Me.DataSource := S; Me.DataField := 'NAME';
  I := TDBImage.Create(F);
  I.DataSource := S; I.DataField := 'NAME';
  Ca := TDBCalendar.Create(F);
  Ca.DataSource := S; Ca.DataField := 'DAY';
  Print(Tx.Field.FieldName + ' ' + C.Field.FieldName + ' ' + Co.Field.FieldName + ' ' + L.Field.FieldName + ' ' +
        R.Field.FieldName + ' ' + Me.Field.FieldName + ' ' + I.Field.FieldName + ' ' + Ca.Field.FieldName);
  Print(Tx.Caption);
  Gb := TDBGroupBox.Create(F);
  Gb.DataSource := S; Gb.DataField := 'NAME';
  Print(Gb.Field.FieldName + ' ' + Gb.Caption);

  G := TDBGrid.Create(F);
  G.Parent := F;
  Col := TColumn(G.Columns.Add);
  Print(Col.Field = nil);
  Col.FieldName := 'DONE';
  G.DataSource := S;
  Print(G.Columns.Count);
  Print(Col.Field = M.FieldByName('DONE'));
  G.OnTitleClick := @TitleClicked;

  M.Close;
  Print(Col.Field = nil);
  Print(Tx.Field = nil);
  M.Open;
  Print(Tx.Field = M.FieldByName('NAME'));

  N := TDBNavigator.Create(F);
  N.DataSource := S;
  Print(nbRefresh);
  N.VisibleButtons := [nbFirst, nbLast];
  Print(nbLast in N.VisibleButtons);
  Print(nbNext in N.VisibleButtons);
  F.Free;
end.
