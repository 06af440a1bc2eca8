program ReportAztecRune;
{ An Aztec Rune view takes numbers up to 999, but a rune holds 0 to 255: a
  row whose number the symbol cannot hold leaves that view empty, and the
  report goes on with the rows after it. }
var
  D: TBufDataset;
  Source: TfrDBDataSet;
  R: TfrReport;
  X, L: TStringList;
  Dir: string;
  Preview: TfrPreview;
  N: Integer;

procedure Add(const Key, Value: string);
begin
  X.Add('<' + Key + ' Value="' + Value + '"/>');
end;

procedure AddView(N: Integer; const ClassName, Name: string; Left, Width: Integer; const Memo: string;
  Band: Integer);
begin
  X.Add('<Object' + IntToStr(N) + '>');
  Add('ClassName', ClassName);
  Add('Name', Name);
  X.Add('<Size>'); Add('Left', IntToStr(Left)); Add('Top', '40'); Add('Width', IntToStr(Width));
  Add('Height', '60'); X.Add('</Size>');
  Add('Memo', Memo);
  if Band >= 0 then
  begin
    Add('BandType', IntToStr(Band));
    Add('DataSet', 'Numbers');
  end;
  if ClassName = 'TfrBarCode2dView' then
  begin
    X.Add('<BarCode2>'); Add('BarType', 'bcAztecRune'); X.Add('</BarCode2>');
  end;
  X.Add('</Object' + IntToStr(N) + '>');
end;

begin
  Dir := '/tmp/velko_aztec_rune ' + CreateStrGUID;
  CreateDir(Dir);
  D := TBufDataset.Create(nil);
  D.FieldDefs.Add('N', ftInteger);
  D.CreateDataset;
  D.Append; D.FN('N').AsInteger := 12; D.Post;
  D.Append; D.FN('N').AsInteger := 500; D.Post;
  D.Append; D.FN('N').AsInteger := 255; D.Post;
  Source := TfrDBDataSet.Create(nil);
  Source.Name := 'Numbers';
  Source.DataSet := D;

  X := TStringList.Create;
  X.Add('<?xml version="1.0" encoding="UTF-8"?>');
  X.Add('<CONFIG>');
  X.Add('<Pages>');
  Add('Count', '1');
  X.Add('<Page1>');
  Add('Name', 'Page1');
  X.Add('<Objects>');
  Add('Count', '3');
  AddView(1, 'TfrBand', 'Rows', 0, 600, '', Ord(btMasterData));
  AddView(2, 'TfrMemoView', 'Number', 0, 100, 'Руна [N]', -1);
  AddView(3, 'TfrBarCode2dView', 'Rune', 200, 60, '[N]', -1);
  X.Add('</Objects>');
  X.Add('</Page1>');
  X.Add('</Pages>');
  X.Add('</CONFIG>');
  X.SaveToFile(Dir + '/runes.xml');

  R := TfrReport.Create(nil);
  R.LoadFromXMLFile(Dir + '/runes.xml');
  Print(R.PrepareReport);
  Print(R.EMFPages.Count);
  Preview := TfrPreview.Create(nil);
  Preview.Connect(R);
  Print(Preview.ExportTo(Dir + '/runes.txt'));
  Print(Preview.ExportTo(Dir + '/runes.png'));
  L := TStringList.Create;
  L.LoadFromFile(Dir + '/runes.txt');
  for N := 0 to L.Count - 1 do
    if Trim(L[N]) <> '' then
      Print(Trim(L[N]));
  Preview.Free;
  R.Free;
  Source.Free;
  D.Free;
  X.Free;
  L.Free;
  DeleteFile(Dir + '/runes.xml');
  DeleteFile(Dir + '/runes.txt');
  DeleteFile(Dir + '/runes.png');
  RemoveDir(Dir);
end.
