program ErrorsConstantFolding;
{ Errors found while folding constants are compiler messages. }
const
  A = 1 div 0;
  B = 1 mod 0;
  C = 1 / 0;
  D = 0 / 0;
  E = 'text' * 2;
var
  X: Integer;
begin
  X := 5 div 0;
  Print('not run');
end.
