program ErrorsCaseRange;
var
  I: Integer;
begin
  case I of
    1..3: Print('small');
  end;
end.
