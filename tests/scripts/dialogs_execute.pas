program DialogsExecute;
{ Every standard dialog's Execute goes to the dialog responder (which prints
  the dialog and gives its default answer); a file dialog's Files hold its
  answer (Files of a multiple selection are checked where a responder can give
  several), and its history list can be assigned. }
var
  O: TOpenDialog;
  S: TSaveDialog;
  C: TColorDialog;
  D: TSelectDirectoryDialog;
  Cal: TCalendarDialog;
  H: TStringList;
begin
  O := TOpenDialog.Create(nil);
  O.FileName := '/tmp/one.txt';
  Print(O.Execute);
  Print(O.Files.Count);
  Print(O.Files.Strings[0]);
  H := TStringList.Create;
  H.Add('/tmp/earlier.txt');
  O.HistoryList := H;
  Print(O.HistoryList.Strings[0]);
  S := TSaveDialog.Create(nil);
  S.FileName := 'out.csv';
  Print(S.Execute);
  Print(S.FileName);
  C := TColorDialog.Create(nil);
  C.Color := clRed;
  Print(C.Execute);
  Print(C.Color = clRed);
  D := TSelectDirectoryDialog.Create(nil);
  D.FileName := '/tmp';
  Print(D.Execute);
  Cal := TCalendarDialog.Create(nil);
  Cal.Date := EncodeDate(2024, 5, 17);
  Print(Cal.Execute);
  Print(fdEffects);
  Print(frReplaceAll);
  H.Free;
  O.Free;
  S.Free;
  C.Free;
  D.Free;
  Cal.Free;
end.
