program CharPropertyText;
{ A Char property takes a text as well as a Char: its first character, or
  character 0 for an empty text. The serial port's registered properties and
  a control's published one alike. }
var
  P: TBlockSerial;
  E: TEdit;
  S: string;
begin
  P := TBlockSerial.Create;
  S := '';
  P.DCB_XonChar := S;
  Print(Ord(P.DCB_XonChar));
  S := 'QZ';
  P.DCB_XoffChar := S;
  Print(P.DCB_XoffChar);
  P.DCB_EofChar := S + 'W';
  Print(P.DCB_EofChar);
  P.DCB_ErrorChar := 'R';
  Print(P.DCB_ErrorChar);
  P.Free;

  E := TEdit.Create(nil);
  S := '*#';
  E.PasswordChar := S;
  Print(Ord(E.PasswordChar));
  S := '';
  E.PasswordChar := S;
  Print(Ord(E.PasswordChar));
  E.Free;
end.
