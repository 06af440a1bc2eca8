program LibsSpreadsheetGrid;
{ The worksheet grid on a form: border lines on one cell and on a reversed
  rectangle, line colours and styles, range reads of differing cells, font
  names over a rectangle, header coordinates, the shared font object, set
  results kept apart, the palette and the linked source. }
var
  F: TForm;
  G: TsWorksheetGrid;
  Src: TsWorkbookSource;
  Ft1, Ft2: TFont;
  Kept: TsCellBorders;
  Pal: TsPalette;
  Combo: TsCellCombobox;
  L: TStringList;
begin
  F := TForm.Create(nil);
  G := TsWorksheetGrid.Create(F);
  G.Parent := F;
  Print(G.HeaderCount);
  Print(G.GetGridCol(0));
  Print(G.GetWorksheetCol(0));
  Print(G.GetWorksheetCol(3));
  Print(G.GetGridRow(4));

  // All four outer borders, then only north and south as thick lines.
  G.CellBorder[1, 1] := [cbNorth, cbWest, cbEast, cbSouth];
  G.CellLineColor[1, 1, cbNorth] := $0000FF;
  G.SetBorderLine(1, 1, [cbNorth, cbSouth], lsThick);
  Print(cbWest in G.CellBorder[1, 1]);
  Print(cbNorth in G.CellBorder[1, 1]);
  Print(G.CellLineStyle[1, 1, cbNorth] = lsThick);
  Print(G.CellLineStyle[1, 1, cbSouth] = lsThick);
  Print(G.CellLineColor[1, 1, cbNorth]);
  Print(G.CellLineStyle[1, 1, cbWest] = lsThin);
  G.SetBorderLine(1, 1, [], lsDotted);
  Print(cbNorth in G.CellBorder[1, 1]);
  Print(G.CellLineStyle[1, 1, cbNorth] = lsThick);

  // A reversed rectangle means the same cells.
  G.CellLineColor[2, 2, cbWest] := $00FF00;
  G.SetBorderLines(3, 5, 1, 2, [cbWest, cbSouth], lsDashed);
  Print(cbWest in G.CellBorders[1, 2, 3, 5]);
  Print(cbNorth in G.CellBorders[1, 2, 3, 5]);
  Print(G.CellLineStyles[1, 2, 3, 5, cbWest] = lsDashed);
  Print(G.CellLineStyles[1, 2, 3, 5, cbSouth] = lsDashed);
  Print(G.CellLineColor[2, 2, cbWest]);
  Kept := G.CellBorder[3, 5];
  G.CellBorder[4, 4] := [cbEast];
  Print(cbEast in G.CellBorders[4, 4, 4, 4]);
  Print(cbWest in Kept);
  Print(cbEast in Kept);

  // One border's colour alone; over a rectangle the style becomes common.
  G.CellLineStyle[6, 6, cbNorth] := lsDouble;
  G.CellLineColor[6, 6, cbNorth] := $FF0000;
  Print(G.CellLineStyle[6, 6, cbNorth] = lsDouble);
  G.CellLineColors[6, 6, 7, 6, cbNorth] := $00FFFF;
  Print(G.CellLineColor[7, 6, cbNorth]);
  Print(G.CellLineStyle[6, 6, cbNorth] = lsThin);

  G.BackgroundColor[1, 8] := $FF0000;
  G.BackgroundColor[2, 8] := $00FF00;
  Print(G.BackgroundColors[1, 8, 2, 8]);
  G.BackgroundColors[1, 9, 2, 9] := $0000FF;
  Print(G.BackgroundColors[1, 9, 2, 9]);

  G.CellFontNames[1, 1, 2, 2] := 'Courier New';
  Print(G.CellFontName[1, 1] + ' ' + G.CellFontName[2, 1] + ' ' + G.CellFontName[1, 2] + ' ' + G.CellFontName[2, 2]);
  Print(G.CellFontName[3, 3] <> 'Courier New');
  G.CellFontColor[5, 5] := $123456;
  Print(G.CellFontColor[5, 5] = G.CellFontColors[5, 5, 5, 5]);
  G.CellFontStyle[5, 5] := [fssBold];
  Print(fssBold in G.CellFontStyles[5, 5, 5, 5]);
  G.CellFontSize[5, 5] := 14;
  Print(G.CellFontSize[5, 5]);

  // The font object is the grid's own, refilled on each read.
  Ft1 := G.CellFont[5, 5];
  Ft2 := G.CellFont[1, 1];
  Print(Ft1 = Ft2);
  Print(Ft1.Name);
  // The range form: the font the cells share, in either corner order; the
  // default font when they differ, though the first cell has its own.
  Print(G.CellFonts[2, 2, 1, 1].Name);
  Print(G.CellFonts[1, 1, 3, 3].Name);
  Print(G.CellFonts[1, 1, 3, 3] = Ft1);

  G.Cells[1, 1] := 2.5;
  G.Cells[2, 1] := 'text';
  G.Cells[3, 1] := '=A1*2';
  Print(G.Cells[1, 1]);
  Print(G.Cells[3, 1]);
  Print(G.Worksheet.ReadAsUTF8Text(0, 1));
  G.NumberFormat[1, 1] := '0.00';
  Print(G.Worksheet.ReadAsUTF8Text(0, 0));
  G.HorAlignment[1, 1] := haCenter;
  Print(G.HorAlignments[1, 1, 2, 1] = haDefault);
  G.Wordwrap[1, 1] := True;
  Print(G.Wordwraps[1, 1, 1, 1]);
  G.CellComment[1, 1] := 'заметка';
  Print(G.Worksheet.ReadComment(0, 0));

  G.SetSelection(2, 3, 4, 5);
  Print(IntToStr(G.SelectionLeft) + ' ' + IntToStr(G.SelectionTop) + ' ' + IntToStr(G.SelectionRight) + ' ' +
    IntToStr(G.SelectionBottom));
  G.ZoomFactor := 2;
  Print(G.ZoomFactor);

  // A source shared with the grid; the grid shows the source's sheets.
  Src := TsWorkbookSource.Create(F);
  Src.Workbook.GetFirstWorksheet.WriteUTF8Text(0, 0, 'из источника');
  Src.Workbook.AddWorksheet('Второй');
  G.WorkbookSource := Src;
  Print(G.Cells[1, 1]);
  L := TStringList.Create;
  G.GetSheets(L);
  Print(L.Text);
  G.SelectSheetByIndex(1);
  Print(Src.Worksheet = Src.Workbook.GetWorksheetByIndex(1));
  G.RemoveWorkbookSource;
  Print(G.Workbook = Src.Workbook);

  Pal := TsPalette.Create;
  Pal.AddExcelColors;
  Print(Pal.Count);
  Print(Pal.FindColor($0000FF));
  Print(Pal.FindClosestColorIndex($0101FE));
  Pal.Colors[0] := $123456;
  Print(Pal.Colors[0]);
  Pal.Free;

  Combo := TsCellCombobox.Create(F);
  Combo.Parent := F;
  Combo.AddColor($0000FF, 'красный');
  Print(Combo.Items.Count);
  L.Free;
  F.Free;
end.
