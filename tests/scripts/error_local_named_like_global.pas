program LocalLikeGlobal;

procedure Paint;
var
  clRed: Integer;
begin
  clRed := 1;
  Print(clRed);
end;

begin
  Paint;
  Print('never runs');
end.
