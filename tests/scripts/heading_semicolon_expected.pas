program Head
begin
end.
