program CharPropertyAnsi;
{ A Char property given a character beyond ASCII takes its code in the
  selected ANSI code page, as Ord and indexing a string give it; a character
  the code page lacks is refused with a message that names it, and the
  property keeps its value. }
var
  E: TEdit;
  S: string;
begin
  E := TEdit.Create(nil);
  S := 'Я';
  E.PasswordChar := S;
  Print(Ord(E.PasswordChar));
  Print(Ord(S[1]));
  E.PasswordChar := 'Ж';
  Print(Ord(E.PasswordChar));
  try
    E.PasswordChar := '中';
  except
    on X: Exception do Print(X.Message);
  end;
  Print(Ord(E.PasswordChar));
  E.Free;
end.
