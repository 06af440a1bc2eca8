program ErrorsProcedural;
type
  TFunc = function(A: Integer): Integer;
  TProc = procedure(A: Integer);
var
  F: TFunc;
  P: TProc;
  N: Integer;

function One(A: Integer): Integer; begin Result := A; end;
function Two(A, B: Integer): Integer; begin Result := A + B; end;
function Text(A: Integer): String; begin Result := 'x'; end;
function Named(A: String): Integer; begin Result := 0; end;
procedure Show(A: Integer); begin end;

begin
  F := @One;
  F := @Show;
  P := @One;
  F := @Two;
  F := @Text;
  F := @Named;
  F := @N;
  F(1, 2);
end.
