program TextsSpeltIntoVariables;
{ A text variable given the value of Copy, IntToStr or FormatFloat: the cut
  of its own text, a text another variable shares, a part too long to keep on
  the stack, a Variant holding a number, Cyrillic, and a call whose argument
  raises, which leaves the variable as it was. }
var
  Line, Name, Kept, Long: String;
  P, I: Integer;
  V: Variant;

function Fails: Integer;
begin
  RaiseException('no position');
  Result := 1;
end;

begin
  Line := '12;abc;7;3.50';
  Kept := Line;
  P := Pos(';', Line);
  Line := Copy(Line, P + 1, Length(Line));
  P := Pos(';', Line);
  Name := Copy(Line, 1, P - 1);
  Line := Copy(Line, P + 1, Length(Line));
  Print(Line + '|' + Name + '|' + Kept);

  // The same variable cut again and again, as a loop over fields does.
  Line := 'a;b;c;d';
  for I := 1 to 3 do
  begin
    Name := Copy(Line, 1, Pos(';', Line) - 1);
    Line := Copy(Line, Pos(';', Line) + 1, Length(Line));
  end;
  Print(Name + '|' + Line + '|' + IntToStr(Length(Line)));

  // Cyrillic parts, counted and cut by character.
  Line := 'имя;ёжик;x';
  Name := Copy(Line, 5, 4);
  Line := Copy(Line, 4, 6);
  Print(Name + '|' + Line + '|' + IntToStr(Length(Name)) + ' ' + IntToStr(Pos('ж', Line)));

  // Longer than a spelled text: made the general way.
  Long := StringOfChar('q', 40) + ';' + StringOfChar('r', 40);
  Line := Copy(Long, 1, 39) + 'z';
  Line := Copy(Line, 2, 39);
  Print(Line + ' ' + IntToStr(Length(Line)));

  // Numbers as text, into a text and into a Variant holding a number.
  Name := IntToStr(-42);
  V := 3;
  V := IntToStr(P * 100);
  Kept := FormatFloat('0.00', 2.5);
  Print(Name + ' ' + V + ' ' + Kept + ' ' + IntToStr(Length(V)));

  // An argument that raises: the variable keeps its text.
  Name := 'kept';
  try
    Name := Copy(Line, Fails, 2);
  except
    on E: Exception do Print(E.Message);
  end;
  Print(Name);
end.
