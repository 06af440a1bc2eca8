select a.b, 'it''s' from t -- c
/* open
 still */ x<>1 0x1F 1.5e+3 @v :p #h `q` "d""q"
	REM x
