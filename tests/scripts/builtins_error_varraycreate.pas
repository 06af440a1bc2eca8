program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(ArrayLength(VarArrayCreate([0, 1, 2], varVariant)));
  Print('after');
end.
