program LibsSpreadsheetFiles;
{ Spreadsheet files from scripts: xlsx and ods written and read back, a
  refused overwrite that leaves the file, streams, formats that are not
  written, a file of no known format, and the workbook source. }
var
  B, Back: TsWorkbook;
  S: TsWorksheet;
  Src: TsWorkbookSource;
  M: TMemoryStream;
  Dir: string;
begin
  Dir := '/tmp/velko_sheet_case ' + CreateStrGUID;
  CreateDir(Dir);
  B := TsWorkbook.Create;
  S := B.AddWorksheet('Итоги');
  S.WriteUTF8Text(0, 0, 'Сумма');
  S.WriteNumber(0, 1, 12.5);
  S.WriteFormula(1, 1, 'B1*4');
  S.MergeCells(2, 0, 3, 1);
  S.WriteComment(0, 0, 'комментарий');
  B.WriteToFile(Dir + '/book.xlsx');
  B.WriteToFileFormat(Dir + '/book.ods', sfOpenDocument);

  Back := TsWorkbook.Create;
  Back.ReadFromFile(Dir + '/book.xlsx');
  S := Back.GetFirstWorksheet;
  Print(S.ReadAsUTF8Text(0, 0) + ' ' + S.ReadAsUTF8Text(0, 1) + ' ' + S.ReadAsUTF8Text(1, 1));
  Print(S.ReadFormulaAsString(1, 1));
  Print(S.IsMerged(3, 1));
  Print(S.ReadComment(0, 0));
  Back.ReadFromFileFormat(Dir + '/book.ods', sfOpenDocument);
  Print(Back.GetFirstWorksheet.ReadAsNumber(1, 1));

  try
    B.WriteToFile(Dir + '/book.xlsx');
  except
    on E: Exception do Print(E.ClassName);
  end;
  B.GetFirstWorksheet.WriteNumber(0, 1, 1);
  B.WriteToFile(Dir + '/book.xlsx', True);
  Back.ReadFromFile(Dir + '/book.xlsx');
  Print(Back.GetFirstWorksheet.ReadAsNumber(1, 1));

  try
    B.WriteToFileFormat(Dir + '/book.xls', sfExcel8, True);
  except
    on E: Exception do Print(E.Message);
  end;
  Print(FileExists(Dir + '/book.xls'));

  M := TMemoryStream.Create;
  B.WriteToStream(M, sfCSV);
  M.Position := 0;
  Back.ReadFromStream(M, sfCSV);
  Print(Back.GetFirstWorksheet.ReadAsUTF8Text(0, 0) + ' ' + Back.GetFirstWorksheet.ReadAsUTF8Text(1, 1));
  M.Free;

  Src := TsWorkbookSource.Create(nil);
  Src.LoadFromSpreadsheetFile(Dir + '/book.ods');
  Print(Src.Worksheet = Src.Workbook.GetWorksheetByName('Итоги'));
  Src.Worksheet.WriteUTF8Text(5, 5, 'новое');
  Src.SaveToSpreadsheetFile(Dir + '/copy.xlsx');
  Back.ReadFromFile(Dir + '/copy.xlsx');
  Print(Back.GetFirstWorksheet.ReadAsUTF8Text(5, 5));
  Src.LoadFromWorkbook(TsWorkbook.Create);
  Print(Src.Workbook.GetWorksheetCount);
  Src.Free;

  try
    Back.ReadFromFile(Dir + '/missing.xlsx');
  except
    on E: Exception do Print(E.ClassName);
  end;
  B.WriteToFileFormat(Dir + '/table.html', sfHTML);
  try
    Back.ReadFromFile(Dir + '/table.html');
  except
    on E: Exception do Print(E.Message);
  end;
  B.Free;
  Back.Free;
  DeleteFile(Dir + '/book.xlsx');
  DeleteFile(Dir + '/book.ods');
  DeleteFile(Dir + '/copy.xlsx');
  DeleteFile(Dir + '/table.html');
  RemoveDir(Dir);
end.
