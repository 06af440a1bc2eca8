program LibsReportRows;
{ The report binding's page and view members: a page built by hand in rows
  layout (cells across, a skipped cell, a row ended for a band across the
  page), views found by ID, the view format code through both file forms,
  query parameters filled from global variables before preparing (a SQLite
  query whose :Limit comes from frVariables), the barcode, check-box and
  rounded views of a report file, and the image and PostScript exports. }
var
  X: TStringList;
  R, R2: TfrReport;
  Page: TfrPage;
  View: TfrView;
  Preview: TfrPreview;
  Dir: string;
  N: Integer;
  C: TZConnection;
  Q: TZQuery;
  Source: TfrDBDataSet;
  L: TStringList;

procedure Add(const Key, Value: string);
begin
  X.Add('<' + Key + ' Value="' + Value + '"/>');
end;

procedure AddView(N: Integer; const ClassName, Name: string; Top, Height: Integer; const Memo, Extra: string);
begin
  X.Add('<Object' + IntToStr(N) + '>');
  Add('ClassName', ClassName);
  Add('Name', Name);
  X.Add('<Size>'); Add('Left', '0'); Add('Top', IntToStr(Top)); Add('Width', '300');
  Add('Height', IntToStr(Height)); X.Add('</Size>');
  Add('Memo', Memo);
  X.Add(Extra);
  X.Add('</Object' + IntToStr(N) + '>');
end;

{ Each cell shown moves on to the next one by itself, so AdvanceRow after the
  first cell of two skips the second and ends the row. }
procedure Build(Page: TfrPage);
begin
  Page.ShowBandByName('Cell');
  Print(Page.RowStarted);
  Print(Page.CurY);
  Print(Page.AdvanceRow(nil));
  Page.ShowBandByName('Cell');
  Print(Page.AdvanceRow(nil));
  Page.StartRowsLayoutNonDataBand(nil);
  Print(Page.RowStarted);
  Print(IntToStr(Page.CurY) + ' ' + IntToStr(Page.LastRowHeight));
  Page.ShowBandByName('Across');
  Print(Ord(Page.LastBandType));
end;

begin
  Dir := '/tmp/velko_libs_report_rows ' + CreateStrGUID;
  CreateDir(Dir);
  X := TStringList.Create;
  X.Add('<?xml version="1.0" encoding="UTF-8"?>');
  X.Add('<CONFIG>');
  X.Add('<Pages>');
  Add('Count', '1');
  X.Add('<Page1>');
  Add('Name', 'Page1');
  X.Add('<Objects>');
  Add('Count', '7');
  AddView(1, 'TfrBand', 'Cell', 0, 30, '', '<BandType Value="5"/>');
  AddView(2, 'TfrRoundRectView', 'Rounded', 0, 20, 'cell [PAGE#]', '<RoundRect><Curve Value="6"/></RoundRect>');
  AddView(3, 'TfrBand', 'Across', 40, 60, '', '<BandType Value="1"/>');
  AddView(4, 'TfrBarcodeView', 'Bar', 40, 40, '590123412345',
    '<Barcode><BarType Value="bcCodeEAN13"/><ShowText Value="False"/></Barcode>');
  AddView(5, 'TfrCheckBoxView', 'Box', 80, 16, '[PAGE#] = 1', '');
  AddView(6, 'TfrMemoView', 'Words', 80, 16, 'Итого', '<WordBreak Value="True"/>');
  AddView(7, 'TfrMemoView', 'Plain', 96, 4, '', '');
  X.Add('</Objects>');
  X.Add('</Page1>');
  X.Add('</Pages>');
  X.Add('</CONFIG>');
  X.SaveToFile(Dir + '/rows.xml');

  R := TfrReport.Create(nil);
  R.LoadFromXMLFile(Dir + '/rows.xml');
  Page := R.Pages.Pages[0];
  Page.ColCount := 2;
  Page.ColWidth := 300;
  Page.LayoutOrder := loRows;
  Print(Page.RowsLayout);
  Print(R.FindObject('Bar').ClassName);
  Print(R.FindObject('Box').ClassName);
  Print(R.FindObject('Rounded').ClassName);
  Print(TfrBarcodeView(R.FindObject('Bar')).ShowText);
  Print(TfrMemoView(R.FindObject('Words')).WordBreak);

  { Views by ID: the index in the page's list. }
  View := TfrView(R.FindObject('Box'));
  Print(Page.FindObjectByID(View.ID));
  Print(Page.FindObjectByID(-1));

  { The format code, through both file forms. }
  View.Format := 7;
  R.SaveToFile(Dir + '/rows.frf');
  R.SaveToXMLFile(Dir + '/rows2.xml');
  R2 := TfrReport.Create(nil);
  R2.LoadFromFile(Dir + '/rows.frf');
  Print(TfrView(R2.FindObject('Box')).Format);
  R2.LoadFromXMLFile(Dir + '/rows2.xml');
  Print(TfrView(R2.FindObject('Box')).Format);
  Print(R2.Pages.Pages[0].RowsLayout);
  R2.Free;

  { Outside preparing, the rows members have no page to move. }
  try
    Page.AdvanceRow(nil);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;

  R.FillQueryParams;
  R.OnManualBuild := @Build;
  Print(R.PrepareReport);
  Print(R.EMFPages.Count);

  Preview := TfrPreview.Create(nil);
  Preview.Connect(R);
  for N := 0 to 2 do
  begin
    Print(Preview.ExportTo(Dir + '/rows' + IntToStr(N) + '.' + Copy('pngsvgps', 1 + N * 3, 3)));
  end;
  Print(FileExists(Dir + '/rows0.png'));
  Print(FileExists(Dir + '/rows1.svg'));
  Print(FileExists(Dir + '/rows2.ps'));
  Preview.Free;

  { A query's parameter takes the global variable of its name. }
  C := TZConnection.Create(nil);
  C.Protocol := 'sqlite-3';
  C.Database := Dir + '/numbers.db';
  C.Connect;
  C.ExecuteDirect('CREATE TABLE t (n INTEGER)');
  C.ExecuteDirect('INSERT INTO t VALUES (1), (2), (3), (4)');
  Q := TZQuery.Create(nil);
  Q.Connection := C;
  Q.SQL.Text := 'SELECT n FROM t WHERE n > :Limit ORDER BY n';
  Source := TfrDBDataSet.Create(nil);
  Source.Name := 'Numbers';
  Source.DataSet := Q;
  X.Clear;
  X.Add('<?xml version="1.0" encoding="UTF-8"?>');
  X.Add('<CONFIG><Pages><Count Value="1"/><Page1><Objects><Count Value="2"/>');
  AddView(1, 'TfrBand', 'Rows', 0, 20, '', '<BandType Value="5"/><DataSet Value="Numbers"/>');
  AddView(2, 'TfrMemoView', 'Number', 0, 20, 'n = [n]', '');
  X.Add('</Objects></Page1></Pages></CONFIG>');
  X.SaveToFile(Dir + '/numbers.xml');
  R.OnManualBuild := nil;
  R.LoadFromXMLFile(Dir + '/numbers.xml');
  frVariables.Variable['Limit'] := 2;
  R.PrepareReport;
  Print(Q.ParamByName('Limit').AsInteger);
  Preview := TfrPreview.Create(nil);
  Preview.Connect(R);
  Preview.ExportTo(Dir + '/numbers.txt');
  Preview.Free;
  L := TStringList.Create;
  L.LoadFromFile(Dir + '/numbers.txt');
  for N := 0 to L.Count - 1 do
    if Trim(L[N]) <> '' then
      Print(Trim(L[N]));
  L.Free;
  Source.Free;
  Q.Free;
  C.Free;
  frVariables.Delete(frVariables.IndexOf('Limit'));

  R.Free;
  X.Free;
  DeleteFile(Dir + '/rows.xml');
  DeleteFile(Dir + '/rows2.xml');
  DeleteFile(Dir + '/rows.frf');
  DeleteFile(Dir + '/rows0.png');
  DeleteFile(Dir + '/rows1.svg');
  DeleteFile(Dir + '/rows2.ps');
  DeleteFile(Dir + '/numbers.db');
  DeleteFile(Dir + '/numbers.xml');
  DeleteFile(Dir + '/numbers.txt');
  RemoveDir(Dir);
end.
