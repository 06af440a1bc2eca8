program BuiltinsError;
{ An error of a core routine escapes the program. }
begin
  Print('before');
  Print(CopyFile('/nonexistent/нет.txt', '/tmp/x.txt', False));
  Print('after');
end.
