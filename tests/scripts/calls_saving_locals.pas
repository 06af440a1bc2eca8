program CallsSavingLocals;
{ A routine that calls itself with several value parameters: the parameters
  its arguments go into as they are, those whose arguments convert (an Integer
  into a Double, an Int64 into an Integer, a Variant into either) and its
  other locals all come back after the inner run, also when converting an
  argument raises before the inner run starts. }
var
  Trace: String;

procedure Walk(Tag: String; X: Double; N: Integer);
var
  Seen: String;
  Big: Int64;
  V: Variant;
begin
  Seen := Seen + Tag;
  Big := N;
  if N > 0 then
  begin
    Walk(Tag + 'x', N, Big - 1);
    Trace := Trace + ' ' + Tag + ':' + FloatToStr(X) + ':' + IntToStr(N) + ':' + Seen;
  end;
  if N = 2 then
  begin
    V := 'ы';
    try
      Walk('bad', 1, V);
    except
      Trace := Trace + ' caught ' + Tag + ':' + FloatToStr(X) + ':' + IntToStr(N);
    end;
    V := 7;
    Walk(Tag + 'v', V, 0);
    Trace := Trace + ' after ' + Tag + ':' + FloatToStr(X) + ':' + IntToStr(N);
  end;
end;

begin
  Walk('a', 2.5, 2);
  Print(Trace);
  Trace := '';
  Walk('b', -1, 1);
  Print(Trace);
end.
