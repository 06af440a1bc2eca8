program ReportBadBarcodes;
{ A Code 128 view over records whose texts are blank or hold characters the
  symbology lacks: those records get an empty view and the report goes on to
  the end, so it exports. A report whose preparation failed exports nothing. }
var
  D: TBufDataset;
  Source: TfrDBDataSet;
  R: TfrReport;
  X: TStringList;
  Dir: string;
  Preview: TfrPreview;

procedure Add(const Key, Value: string);
begin
  X.Add('<' + Key + ' Value="' + Value + '"/>');
end;

procedure AddView(N: Integer; const ClassName, Memo: string);
begin
  X.Add('<Object' + IntToStr(N) + '>');
  Add('ClassName', ClassName);
  Add('Name', 'View' + IntToStr(N));
  X.Add('<Size>'); Add('Left', '40'); Add('Top', '40'); Add('Width', '300');
  Add('Height', '60'); X.Add('</Size>');
  Add('Memo', Memo);
  if ClassName = 'TfrBand' then
  begin
    Add('BandType', IntToStr(Ord(btMasterData)));
    Add('DataSet', 'Codes');
  end;
  if ClassName = 'TfrBarcodeView' then
  begin
    X.Add('<Barcode>'); Add('BarType', 'bcCode128'); X.Add('</Barcode>');
  end;
  X.Add('</Object' + IntToStr(N) + '>');
end;

procedure Load(const Memo: string);
begin
  X.Clear;
  X.Add('<?xml version="1.0" encoding="UTF-8"?>');
  X.Add('<CONFIG><Pages><Count Value="1"/><Page1><Objects><Count Value="2"/>');
  AddView(1, 'TfrBand', '');
  AddView(2, 'TfrBarcodeView', Memo);
  X.Add('</Objects></Page1></Pages></CONFIG>');
  X.SaveToFile(Dir + '/codes.xml');
  R.LoadFromXMLFile(Dir + '/codes.xml');
end;

begin
  Dir := '/tmp/velko_bad_barcodes ' + CreateStrGUID;
  CreateDir(Dir);
  D := TBufDataset.Create(nil);
  D.FieldDefs.AddSize('CODE', ftString, 20);
  D.CreateDataset;
  D.Append; D.FN('CODE').AsString := 'Velko-1'; D.Post;
  D.Append; D.FN('CODE').AsString := ''; D.Post;
  D.Append; D.FN('CODE').AsString := 'Ёлка'; D.Post;
  D.Append; D.FN('CODE').AsString := 'ORDER-7'; D.Post;
  Source := TfrDBDataSet.Create(nil);
  Source.Name := 'Codes';
  Source.DataSet := D;
  X := TStringList.Create;
  R := TfrReport.Create(nil);
  Preview := TfrPreview.Create(nil);
  Preview.Connect(R);

  Load('[CODE]');
  Print(R.PrepareReport);
  Print(Preview.ExportTo(Dir + '/codes.pdf'));
  Print(FileExists(Dir + '/codes.pdf'));

  Load('[NOSUCH]');
  try
    R.PrepareReport;
  except
    on E: Exception do Print(E.Message);
  end;
  Print(Preview.ExportTo(Dir + '/failed.pdf'));
  Print(FileExists(Dir + '/failed.pdf'));

  Preview.Free;
  R.Free;
  Source.Free;
  D.Free;
  X.Free;
  DeleteFile(Dir + '/codes.xml');
  DeleteFile(Dir + '/codes.pdf');
  RemoveDir(Dir);
end.
