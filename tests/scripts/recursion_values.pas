program RecursionValues;
{ A routine entered again while it runs gets back the contents of its set,
  native-record and script-record locals when the inner run ends, also when
  an exception ends it. }
type
  TCell = record
    Depth: Integer;
    Tag: String;
  end;

procedure Dive(N: Integer);
var
  Seen: set of 0..31;
  Where: TPoint;
  Cell: TCell;
begin
  Seen := [N];
  Where.X := N;
  Cell.Depth := N;
  Cell.Tag := 'level ' + IntToStr(N);
  if N = 3 then RaiseException('bottom');
  try
    Dive(N + 1);
  except
    Print('caught at ' + IntToStr(N));
  end;
  Print(Cell.Tag + ': ' + IntToStr(Where.X) + ' ' + IntToStr(Cell.Depth));
  Print(N in Seen);
end;

begin
  Dive(1);
end.
