program Declarations;
const
  Size = 10;
  Half := Size div 2;
  Greeting = 'Hello, ' + 'world';
  Ratio = 3 / 4;
  Mask = $0F and 6;
  Flag = not False;
  Letters = ['a'..'c'];
  SizeCopy = Size;
type
  TDay = (Mon, Tue, Wed);
  TWeekday = TDay;
  TCount = Integer;
  TSmall = set of 0..31;
var
  D: TDay;
  W: TWeekday;
  N: TCount = 7;
  S: String = 'start';
  Small: TSmall;
  Unset: Integer;
  Txt: String;
  F: Double;
  B: Boolean;
begin
  Print(Size);
  Print(Half);
  Print(Greeting);
  Print(Ratio);
  Print(Mask);
  Print(Flag);
  Print('b' in Letters);
  Print(SizeCopy);
  D := Wed;
  Print(D);
  Print(Mon);
  Print(W);
  Print(N);
  Print(S);
  Small := [31];
  Print(31 in Small);
  Print(Unset);
  Print(Txt = '');
  Print(F);
  Print(B);
end.
