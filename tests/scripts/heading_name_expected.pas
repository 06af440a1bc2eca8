program 123;
begin
end.
