program LibsRegexpReadOnly;
{ A property the regular-expression binding registers without a setter cannot
  be assigned. }
var
  R: TRegExpr;
begin
  R := TRegExpr.Create;
  R.SubExprMatchCount := 1;
end.
