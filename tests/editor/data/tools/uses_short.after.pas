program Demo;
uses Alpha, Beta, Unit3;
begin
end.
