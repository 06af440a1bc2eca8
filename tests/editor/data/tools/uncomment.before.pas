begin
  //A := 1;

    // B := 2;
end.
