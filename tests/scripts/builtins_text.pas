program BuiltinsText;
{ Full names, number templates and name case. }
var
  Fam, Imja, Otch: string;
begin
  UnpackFIO('Иванов  Иван Иванович Младший', Fam, Imja, Otch);
  Print(Fam + '|' + Imja + '|' + Otch);
  UnpackFIO(' Иван Иванович', Fam, Imja, Otch);
  Print(Fam + '|' + Imja + '|' + Otch);
  UnpackFIO('', Fam, Imja, Otch);
  Print(Fam + '|' + Imja + '|' + Otch);
  Print(IntString('00000', 42));
  Print(IntString('ABCDE', 42));
  Print(IntString('00', 12345));
  Print(NameCase('иВАНОВ иван'));
  Print(NameCase('анна-мария'));
end.
