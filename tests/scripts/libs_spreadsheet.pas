program LibsSpreadsheet;
{ The spreadsheet binding's workbook and worksheet members: column letters,
  reads that add cells, numbers, currency, decimals, formulas, set results,
  options, page fitting, sizes, merged ranges and a loose worksheet. }
var
  B: TsWorkbook;
  S, Loose: TsWorksheet;
  U1, U2: TsUsedFormattingFields;
  O: TsSheetOptions;
  D: TDateTime;
  R1, C1, R2, C2: Cardinal;
begin
  Print(GetColString(0) + ' ' + GetColString(25) + ' ' + GetColString(26) + ' ' + GetColString(701) + ' ' +
    GetColString(702) + ' [' + GetColString(-1) + ']');
  B := TsWorkbook.Create;
  S := B.AddWorksheet('Лист1');
  Print(S.CellPosToText(0, 0) + ' ' + S.CellPosToText(9, 27));
  Print(B.GetWorksheetCount);
  Print(S.Workbook = B);

  // Reads through a found-or-created cell add one; plain reads do not.
  Print(S.GetCellCount);
  S.HasComment(1, 1);
  S.IsMerged(1, 2);
  S.ReadBackgroundColor(1, 3);
  S.ReadHyperlink(1, 4);
  Print(S.GetCellCount);
  S.ReadComment(5, 5);
  S.ReadAsUTF8Text(5, 6);
  S.ReadAsNumber(5, 7);
  Print(S.GetCellCount);

  S.WriteUTF8Text(0, 0, 'Текст');
  Print(S.ReadAsNumber(0, 0));
  Print(S.ReadAsUTF8Text(0, 0));
  S.WriteCurrency(0, 1, 1.23456);
  Print(S.ReadAsNumber(0, 1));
  S.WriteCurrencyF(0, 2, 1.23456, nfCurrency, '0.00000');
  Print(S.ReadAsNumber(0, 2));
  S.WriteNumber(0, 3, 2.5);
  S.WriteDecimals(0, 3, 3);
  Print(S.ReadAsUTF8Text(0, 3));
  S.WriteNumberF(0, 4, 0.125, nfPercentage, '0.0%');
  Print(S.ReadAsUTF8Text(0, 4));
  S.WriteNumberFormat(0, 3, nfFixed);
  Print(S.ReadAsUTF8Text(0, 3));
  S.WriteBoolValue(0, 5, True);
  Print(S.ReadAsUTF8Text(0, 5));
  S.WriteCellValueAsString(0, 6, '42');
  Print(S.ReadAsNumber(0, 6) + 1);
  S.WriteDateTimeF(0, 7, EncodeDate(2024, 3, 9), 'dd.mm.yyyy');
  Print(S.ReadAsDateTime(0, 7, D));
  Print(DateToStr(D));
  Print(S.ReadAsUTF8Text(0, 7));
  D := 1;
  Print(S.ReadAsDateTime(0, 0, D));
  Print(D);

  // Formulas: plain and localized, omitted flags, calculated values.
  S.WriteFormula(2, 0, 'SUM(D1,G1)*2');
  Print(S.ReadFormulaAsString(2, 0));
  Print(S.ReadFormulaAsString(2, 0, True));
  Print(S.ReadAsNumber(2, 0));
  S.WriteFormula(2, 1, '=IF(F1,"да","нет")', True);
  Print(S.ReadAsUTF8Text(2, 1));
  try
    S.WriteFormula(2, 2, 'SUM(A1');
  except
    Print('formula refused');
  end;

  // Set results are values of their own.
  S.WriteFont(3, 0, 0);
  S.WriteWordwrap(3, 0, True);
  U1 := S.ReadUsedFormatting(3, 0);
  S.WriteBackgroundColor(3, 1, $0000FF);
  U2 := S.ReadUsedFormatting(3, 1);
  Print(uffWordWrap in U1);
  Print(uffBackground in U1);
  Print(uffBackground in U2);
  Print(uffWordWrap in S.ReadUsedFormatting(3, 0));
  Print(S.ReadBackgroundColor(3, 1));

  // Fonts by name, size, style and colour; the index of the cell's font.
  Print(S.WriteFontF(4, 0, 'Courier New', 12, [fssBold], scBlack));
  Print(S.WriteFontColor(4, 0, $FF0000));
  Print(S.WriteFontSize(4, 1, 20));
  Print(B.GetFontCount);
  Print(B.FindFont('Courier New', 12, [fssBold], scBlack));
  Print(B.FindFont('Courier New', 13, [fssBold], scBlack));

  S.WriteHyperlink(5, 0, 'https://example.org/');
  Print(S.HasHyperlink(5, 0));
  Print(S.ReadHyperlink(5, 0));
  S.RemoveHyperlink(5, 0);
  Print(S.HasHyperlink(5, 0));
  S.WriteComment(5, 1, 'заметка');
  Print(S.ReadComment(5, 1));

  O := [soShowHeaders, soHidden];
  S.Options := O;
  Print(soHidden in S.Options);
  Print(soShowGridLines in S.Options);
  S.Options := [];
  Print(soShowHeaders in S.Options);

  S.FitWidthToPages := 2;
  S.FitHeightToPages := 3;
  Print(IntToStr(S.FitWidthToPages) + ' ' + IntToStr(S.FitHeightToPages));
  S.Orientation := spoLandscape;
  Print(S.Orientation = spoLandscape);
  S.LeftMargin := 12.5;
  Print(S.LeftMargin);

  S.WriteColWidth(1, 10);
  Print(S.GetColWidth(1));
  S.WriteRowHeight(1, 2);
  Print(S.GetRowHeight(1));

  S.MergeCells(6, 1, 7, 3);
  Print(S.FindMergedRange(7, 2, R1, C1, R2, C2));
  Print(IntToStr(R1) + ' ' + IntToStr(C1) + ' ' + IntToStr(R2) + ' ' + IntToStr(C2));
  Print(S.FindMergedRange(9, 9, R1, C1, R2, C2));
  S.MergeCellsRange('A20:B21');
  Print(S.IsMerged(20, 1));

  Loose := TsWorksheet.Create;
  Print(Loose.Workbook = nil);
  Loose.WriteNumber(0, 0, 7);
  Print(Loose.ReadAsNumber(0, 0));
  Loose.Free;

  Print(B.GetWorksheetByName('лист1') = S);
  Print(B.GetNextWorksheet(S) = nil);
  try
    B.AddWorksheet('Лист1');
  except
    Print('duplicate sheet refused');
  end;
  // A sheet freed by the script leaves its workbook.
  Loose := B.AddWorksheet('Временный');
  Loose.Free;
  Print(B.GetWorksheetCount);
  B.Free;
end.
