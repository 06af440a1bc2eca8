program Demo;
uses Alpha, Beta;
begin
end.
