program SumOfTwoCalls;
{ A sum whose operands are both calls: the right-hand call runs first, two
  Integers add at once, and every other pair of values adds as any sum does. }
var
  Trail: String;
  Zero: Integer;

function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

function Tagged(Tag: String; V: Integer): Integer;
begin
  Trail := Trail + Tag;
  Result := V;
end;

function Big(V: Integer): Int64;
begin
  Result := V;
  Result := Result * 1000000000;
end;

function Half(V: Integer): Double;
begin
  Result := V / 2;
end;

function Word(S: String): String;
begin
  Result := S + '!';
end;

function Any(K: Integer): Variant;
begin
  if K = 0 then Result := 7 else Result := '8';
end;

function Fails(V: Integer): Integer;
begin
  Result := V div Zero;
end;

var
  I: Int64;
  D: Double;
  S: String;
  V: Variant;
begin
  Print(Fib(20));
  Trail := '';
  Print(Tagged('L', 1) + Tagged('R', 2));
  Print(Trail);
  { Two Integers past the Integer range, and Int64 results. }
  I := Tagged('a', 2000000000) + Tagged('b', 2000000000);
  Print(I);
  I := Big(3) + Big(4);
  Print(I);
  D := Half(3) + Half(4);
  Print(D);
  D := Half(3) + Tagged('c', 1);
  Print(D);
  S := Word('ab') + Word('вг');
  Print(S);
  V := Any(0) + Any(0);
  Print(V);
  V := Any(1) + Any(1);
  Print(V);
  Trail := '';
  try
    Print(Tagged('L', 1) + Fails(1));
  except
    Print('raised');
  end;
  Print(Trail);
  Trail := '';
  try
    Print(Fails(1) + Tagged('R', 1));
  except
    Print('raised');
  end;
  Print(Trail);
end.
