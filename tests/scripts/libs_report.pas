program LibsReport;
{ The report binding: a report written in its XML form by the script, loaded,
  prepared over a memory dataset with script routines on its events (their
  order, a detail routine and a function routine that give values, one that
  leaves Val alone), the function library with no set-up, the global
  variables, report values, text and PDF exports through the preview, a print
  job to a file, the Frames set, views made from views, pages and their list,
  a page class the engine lacks, a bad expression naming its memo, and a save
  and load in both forms. }
var
  D: TBufDataset;
  Source: TfrDBDataSet;
  R, R2: TfrReport;
  X: TStringList;
  L: TStringList;
  Dir: string;
  V: Variant;
  View, Twin: TfrView;
  Page, P2: TfrPage;
  Value: TfrValue;
  Preview: TfrPreview;
  N: Integer;

procedure Add(const Key, Value: string);
begin
  X.Add('<' + Key + ' Value="' + Value + '"/>');
end;

{ A view of the report's XML form: nested elements, values in Value. }
procedure AddView(N: Integer; const ClassName, Name: string; Top, Height: Integer; const Memo: string;
  Band: Integer; const DataSet: string);
begin
  X.Add('<Object' + IntToStr(N) + '>');
  Add('ClassName', ClassName);
  Add('Name', Name);
  X.Add('<Size>'); Add('Left', '0'); Add('Top', IntToStr(Top)); Add('Width', '600');
  Add('Height', IntToStr(Height)); X.Add('</Size>');
  Add('Memo', Memo);
  if Band >= 0 then
  begin
    Add('BandType', IntToStr(Band));
    Add('DataSet', DataSet);
  end;
  X.Add('</Object' + IntToStr(N) + '>');
end;

procedure BeginDoc;
begin
  Print('begin doc');
end;

procedure EndDoc;
begin
  Print('end doc');
end;

procedure BeginPage(pgNo: Integer);
begin
  Print('begin page ' + IntToStr(pgNo));
end;

procedure BeginBand(Band: TfrBand);
begin
  Print('band ' + Band.Name + ' ' + IntToStr(Band.BandType));
end;

procedure EnterRect(Memo: TStringList; View: TfrView);
begin
  if View.Name = 'Title' then
    Memo[0] := Memo[0] + '!';
end;

procedure GetValue(const ParName: string; var ParValue: Variant);
begin
  if ParName = 'Extra' then
    ParValue := 'extra';
end;

procedure UserFunction(const AName: string; p1, p2, p3: Variant; var Val: Variant);
begin
  if AName = 'TWICE' then
    Val := p1 * 2;
end;

procedure Prepared(R: TfrReport);
begin
  R.PrepareReport;
  Print('pages ' + IntToStr(R.EMFPages.Count));
end;

begin
  Dir := '/tmp/velko_libs_report ' + CreateStrGUID;
  CreateDir(Dir);
  D := TBufDataset.Create(nil);
  D.FieldDefs.AddSize('NAME', ftString, 20);
  D.FieldDefs.Add('N', ftInteger);
  D.CreateDataset;
  D.Append; D.FN('NAME').AsString := 'Иван'; D.FN('N').AsInteger := 1; D.Post;
  D.Append; D.FN('NAME').AsString := 'Пётр'; D.FN('N').AsInteger := 2; D.Post;
  D.Append; D.FN('NAME').AsString := 'Мария'; D.FN('N').AsInteger := 3; D.Post;
  Source := TfrDBDataSet.Create(nil);
  Source.Name := 'People';
  Source.DataSet := D;

  X := TStringList.Create;
  X.Add('<?xml version="1.0" encoding="UTF-8"?>');
  X.Add('<CONFIG>');
  X.Add('<Report>'); Add('Subject', 'Люди'); X.Add('</Report>');
  X.Add('<Pages>');
  Add('Count', '1');
  X.Add('<Page1>');
  Add('Name', 'Page1');
  X.Add('<Objects>');
  Add('Count', '7');
  AddView(1, 'TfrBand', 'TitleBand', 0, 20, '', Ord(btReportTitle), '');
  AddView(2, 'TfrMemoView', 'Title', 0, 20, '[Company] [Extra]', -1, '');
  AddView(3, 'TfrBand', 'Rows', 40, 20, '', Ord(btMasterData), 'People');
  AddView(4, 'TfrMemoView', 'Row', 40, 20, '[LINE#] [NAME] [TWICE([N])] [Doubled]', -1, '');
  AddView(5, 'TfrBand', 'Summary', 80, 60, '', Ord(btReportSummary), '');
  AddView(6, 'TfrMemoView', 'Total', 80, 20, 'Итого [SUM([N])] [SUMPROP(1234.5, 0, 1)]', -1, '');
  AddView(7, 'TfrMemoView', 'Words', 100, 20, '[INTPROPIS(2012)] [CEIL(2.1)] [LOUD(1)]', -1, '');
  X.Add('</Objects>');
  X.Add('</Page1>');
  X.Add('</Pages>');
  X.Add('</CONFIG>');
  X.SaveToFile(Dir + '/people.xml');

  R := TfrReport.Create(nil);
  R.LoadFromXMLFile(Dir + '/people.xml');
  Print(R.Subject);
  Print(R.FileName = Dir + '/people.xml');
  Print(R.Pages.Count);
  Page := R.Pages.Pages[0];
  Print(Page.ColCount);
  Print(Page.LeftMargin);
  Page.Margins.Left := 10;
  Print(Page.LeftMargin);

  { Values: a report variable over an expression. }
  N := R.Values.AddValue;
  R.Values.Items[N] := 'Doubled';
  Value := R.Values.FindVariable('Doubled');
  Value.Typ := vtOther;
  Value.Field := '[N] * 10';
  Print(R.Values.Objects[N] = Value);
  Print(R.FindVariable('Doubled'));

  { Global variables. }
  frVariables.Variable['Company'] := 'ООО Ромашка';
  Print(frVariables.Count);
  Print(frVariables.Name[0]);
  Print(frVariables.Value[0] = frVariables.Variable[frVariables.Name[0]]);
  R.GetVariableValue('Company', V);
  Print(V);

  R.OnBeginDoc := @BeginDoc;
  R.OnEndDoc := @EndDoc;
  R.OnBeginPage := @BeginPage;
  R.OnBeginBand := @BeginBand;
  R.OnEnterRect := @EnterRect;
  R.OnGetValue := @GetValue;
  R.OnUserFunction := @UserFunction;
  Prepared(R);
  Print(Page.LastBandType = btReportSummary);

  { What was prepared, through the preview's exports, and a print job to a file. }
  Preview := TfrPreview.Create(nil);
  Preview.Connect(R);
  Print(Preview.AllPages);
  Print(Preview.ExportTo(Dir + '/people.txt'));
  L := TStringList.Create;
  L.LoadFromFile(Dir + '/people.txt');
  for N := 0 to L.Count - 1 do
    if Trim(L[N]) <> '' then
      Print(TrimRight(L[N]));
  Preview.Zoom := 50;
  Print(Preview.Zoom);
  Preview.Last;
  Preview.Next;
  Print(Preview.Page);
  try
    Preview.Page := 2;
  except
    on E0: Exception do Print(E0.ClassName + ': ' + E0.Message);
  end;
  Print(Preview.ExportTo(Dir + '/people.pdf'));
  Print(FileExists(Dir + '/people.pdf'));
  Prn.Printer.FileName := Dir + '/job.pdf';
  R.PrintPreparedReport('1', 1);
  Print(FileExists(Dir + '/job.pdf'));
  { The platform's printer drawn on by hand. }
  Prn.Printer.FileName := Dir + '/canvas.pdf';
  Prn.Printer.BeginDoc;
  Print(Prn.Printer.Printing);
  Prn.Printer.Canvas.TextOut(100, 100, 'Привет');
  Print(Prn.Printer.PageNumber);
  Prn.Printer.EndDoc;
  Print(Prn.Printer.Printing);
  Prn.Printer.FileName := '';
  Print(FileExists(Dir + '/canvas.pdf'));
  try
    Prn.Printer.EndDoc;
  except
    on E9: Exception do Print(E9.ClassName + ': ' + E9.Message);
  end;
  Preview.Free;

  { Frames travel as sets. }
  View := TfrView(R.FindObject('Title'));
  View.Frames := [frbLeft, frbTop];
  Print(View.Frames = [frbLeft, frbTop]);
  Print(frbRight in View.Frames);
  View.Frames := [];
  Print(View.Frames = []);

  { The memo as a string list writes back. }
  View.Memo.Text := 'Заголовок';
  Print(View.Memo.Count);
  Print(TfrView(R.FindObject('Title')).Memo[0]);

  { Create(From) always makes a plain view. }
  Twin := TfrMemoView.Create(View);
  Print(Twin.ClassName);
  Print(Twin.Memo[0]);
  Twin.Free;

  { Pages made by hand, and the list of pages. }
  P2 := TfrPage.Create(9, 794, 1123, poLandscape);
  Print(IntToStr(P2.pgSize) + ' ' + IntToStr(Ord(P2.Orientation)));
  Page := TfrPage.CreatePage;
  Print(P2 <> Page);
  Page.Free;
  P2.Free;
  R.Pages.Add;
  Print(R.Pages.Count);
  R.Pages.Delete(1);
  try
    R.Pages.Add('TfrPageDialog');
  except
    on E1: Exception do Print(E1.ClassName + ': ' + E1.Message);
  end;

  { A bad expression names its memo. }
  TfrView(R.FindObject('Words')).Memo.Text := '[1 +]';
  try
    R.PrepareReport;
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;

  { Both file forms. }
  R.SaveToFile(Dir + '/people.frf');
  R.SaveToXMLFile(Dir + '/people2.xml');
  R2 := TfrReport.Create(nil);
  R2.LoadFromFile(Dir + '/people.frf');
  Print(TfrView(R2.FindObject('Title')).Memo[0]);
  R2.LoadFromXMLFile(Dir + '/people2.xml');
  Print(R2.Pages.Pages[0].LeftMargin);
  try
    R2.LoadFromXMLFile(Dir + '/none.xml');
  except
    Print('no file');
  end;
  Print(R2.Subject);

  R2.Free;
  R.Free;
  Source.Free;
  D.Free;
  X.Free;
  DeleteFile(Dir + '/people.xml');
  DeleteFile(Dir + '/people2.xml');
  DeleteFile(Dir + '/people.frf');
  DeleteFile(Dir + '/people.txt');
  DeleteFile(Dir + '/people.pdf');
  DeleteFile(Dir + '/job.pdf');
  DeleteFile(Dir + '/canvas.pdf');
  L.Free;
  RemoveDir(Dir);
end.
