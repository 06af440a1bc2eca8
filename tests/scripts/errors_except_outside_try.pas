program ErrorsExcept;
begin
  Print(1);
except
  Print(2);
end.
