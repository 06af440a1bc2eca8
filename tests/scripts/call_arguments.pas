program CallArguments;
{ Arguments reach parameters as the declared types take them: a text
  parameter makes text of a number; native routines named without an object
  write their var arguments back; mixed texts are counted in characters; a
  block of one statement still stops at break and exit. }
var
  S: String;
  V: Variant;

function Twice(T: String): String;
begin
  Result := T + T;
end;

procedure CountTo(Limit: Integer);
var
  I: Integer;
begin
  for I := 1 to 10 do
    if I > Limit then break else Print(I);
end;

function Quit(N: Integer): Integer;
begin
  Result := N;
  if N > 0 then exit;
  Result := -1;
end;

begin
  V := 5;
  Print(Twice(V) + '!');
  Print(Twice('ab'));
  S := 'abcdef';
  Delete(S, 2, 3);
  Print(S);
  Insert('XY', S, 2);
  Print(S);
  CountTo(2);
  Print(Quit(3));
  Print(Quit(0));
  Print(Length('aбc'));
  Print(Copy('aбcd', 2, 2));
  Print(Pos('c', 'aбc'));
  Print(Pos('б', 'abcб'));
end.
