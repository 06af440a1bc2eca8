program Procedural;
type
  TOperation = function(A, B: Integer): Integer;
  TSayProc = procedure(Text: String);
var
  Op: TOperation;
  Act: TSayProc;

function Add(A, B: Integer): Integer;
begin
  Result := A + B;
end;

function Mul(A, B: Integer): Integer;
begin
  Result := A * B;
end;

procedure Say(Text: String);
begin
  Print('say ' + Text);
end;

function Apply(F: TOperation; X, Y: Integer): Integer;
begin
  Result := F(X, Y);
end;

{ A procedural parameter keeps its routine across a recursive call. }
function Fold(F: TOperation; N: Integer): Integer;
begin
  if N = 0 then
    Result := 0
  else
    Result := F(Fold(@F, N - 1), N);
end;

begin
  Op := @Add;
  Print(Op(2, 3));
  Op := @Mul;
  Print(Op(2, 3));
  Print(Apply(@Add, 10, 20));
  Print(Apply(@Mul, 10, 20));
  Print(Fold(@Add, 4));
  Act := @Say;
  Act('hello');
  Act := nil;
  try
    Act('never');
  except
    Print('nil call');
  end;
  Act('again');
end.
