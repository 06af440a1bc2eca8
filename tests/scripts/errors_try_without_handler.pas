program ErrorsTry;
begin
  try
    Print(1);
  end;
end.
