program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(VarIsEmpty(CreateOleObject('Excel.Application')));
  Print('after');
end.
