program Recursion;
var
  Zero: Integer;

{ Every activation runs its statements after the recursive call, with its own locals. }
function Sum(N: Integer): Integer;
var
  Here: Integer;
begin
  Here := N;
  if N = 0 then
    Result := 0
  else
    Result := Sum(N - 1) + Here;
  Print(Here);
end;

{ An exception that leaves inner activations finds the outer locals as they were. }
procedure Dive(N: Integer);
var
  Kept: Integer;
begin
  Kept := N * 100;
  if N < 3 then
  begin
    try
      Dive(N + 1);
    except
      Print(N);
      Print(Kept);
      if N = 2 then Kept := 1 div Zero;
    end;
  end
  else
    Kept := 1 div Zero;
end;

function Depth(N: Integer): Integer;
begin
  if N = 100000 then
    Result := N
  else
    Result := Depth(N + 1);
end;

begin
  Zero := 0;
  Print(Sum(3));
  Dive(1);
  try
    Print(Depth(1));
  except
    Print('stack overflow caught');
  end;
  Print(Depth(99990));
end.
