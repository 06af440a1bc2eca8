program Statements;
var
  I, J, N: Integer;
  S: String;
begin
  { if with and without else, nested }
  for I := 1 to 4 do
    if I mod 2 = 0 then
      if I = 4 then Print('four') else Print('even')
    else
      Print('odd');
  { case with several labels and else }
  for I := 0 to 5 do
    case I of
      0: Print('zero');
      1, 2: Print('one or two');
      3: begin Print('three'); Print('still three'); end;
    else
      Print('other');
    end;
  case 'b' of
    'a': Print('a');
    'b': Print('b');
  end;
  { loops }
  for I := 3 downto 1 do Print(I);
  Print(I);
  for I := 1 to 0 do Print('never');
  Print(I);
  I := 0;
  while I < 3 do I := I + 1;
  Print(I);
  repeat
    I := I - 1;
  until I = 0;
  Print(I);
  N := 0;
  for I := 1 to 10 do
  begin
    if I = 3 then continue;
    if I = 6 then break;
    N := N + I;
  end;
  Print(N);
  N := 0;
  I := 0;
  repeat
    I := I + 1;
    if I mod 2 = 1 then continue;
    N := N + I;
  until I >= 6;
  Print(N);
  { nested loops: break leaves only the inner one }
  N := 0;
  for I := 1 to 3 do
    for J := 1 to 3 do
    begin
      if J = 2 then break;
      N := N + 1;
    end;
  Print(N);
  { compound statements and empty statements }
  begin ; ; end;
  I := 1;
  I++;
  I++;
  I--;
  Print(I);
  I += 10;
  I -= 3;
  Print(I);
  S := 'ab';
  S += 'cd';
  Print(S);
end.
