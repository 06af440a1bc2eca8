{$mode objfpc}{$IFDEF A}{$region /fold}
// a
// b
unit U; interface type TA = class strict private F: Integer; property X: Integer read F; end; TB = class of TA;
implementation
procedure P; begin if a then b else c; case x of 1: ; otherwise end; asm mov end; x := ^A + p^ + #$0D + %101 + &17; end;
{ a { b } c } (* d (* e *) *)
{$ENDIF}{$endregion}
end.
