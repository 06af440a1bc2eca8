program LibsRegexp;
{ The regular-expression binding against the platform's matcher: groups,
  Substitute, ExecPos = ExecOffset, Cyrillic positions in characters, Split
  appending to the list, the routines, and a bad pattern's error. }
var
  R: TRegExpr;
  L: TStringList;
begin
  R := TRegExpr.Create;
  R.Expression := '(\w+)@(\w+)\.com';
  Print(R.Exec('mail ann@site.com and bob@host.com'));
  Print(R.SubExprMatchCount);
  Print(R.Match[0]);
  Print(R.MatchPos[1]);
  Print(R.MatchLen[2]);
  Print(R.Substitute('$2/$1 [$0]'));
  Print(R.ExecNext);
  Print(R.Match[1]);
  Print(R.ExecNext);
  Print(R.ExecPos(10));
  Print(R.MatchPos[0]);
  Print(R.ExecOffset(10));
  Print(R.MatchPos[0]);
  Print(R.ModifierStr);
  Print(R.InputString);

  R.Expression := 'мир';
  Print(R.Exec('Привет, мир!'));
  Print(R.MatchPos[0]);
  Print(R.MatchLen[0]);
  R.ModifierI := True;
  R.Expression := '[а-я]+';
  Print(R.Exec('12 ЖИК ёлка'));
  Print(R.Match[0]);
  Print(R.ExecNext);
  Print(R.Match[0]);
  R.ModifierI := False;
  R.ModifierR := False;
  Print(R.Exec('12 ЖИК ёлка'));
  Print(R.Match[0]);
  Print(R.MatchPos[0]);
  R.ModifierR := True;

  L := TStringList.Create;
  L.Add('first');
  R.Expression := '\s*,\s*';
  R.Split('a, b ,c', L);
  Print(L.CommaText);
  SplitRegExpr(';', 'x;y;', L);
  Print(L.CommaText);
  Print(R.Replace('a, b ,c', '|', False));
  R.Expression := '(\d+)';
  Print(R.Replace('a1b22', '<$1>', True));
  Print(ReplaceRegExpr('(\d+)', 'a1b22', '<$1>', True));
  Print(ReplaceRegExpr('(\d+)', 'a1b22', '<$1>', False));
  Print(ExecRegExpr('^\d+$', '123'));
  Print(ExecRegExpr('^\d+$', '12a'));
  Print(RegExprSubExpressions('(a)(b(c))', L, False));
  Print(L.Count);
  Print(L[0]);
  Print(L[2]);

  R.ModifierX := True;
  R.Expression := 'a b  c';
  Print(R.Exec('xabc'));
  Print(R.ModifierStr);
  R.ModifierX := False;

  R.Expression := 'a(b';
  try
    R.Exec('ab');
  except
    on E: Exception do Print(E.Message);
  end;
  Print(R.CompilerErrorPos);
  Print(R.LastError);
  Print(R.LastError);
  L.Free;
  R.Free;
end.
