program BuiltinsObjects;
{ Core routines meeting objects and records: date texts read through a
  TFormatSet and through the current settings, rectangles, Assigned on
  objects, routine addresses and events, the default font quality, values as
  text, and raised exceptions caught by the script. }
var
  F: TFormatSet;
  D: TDateTime;
  R, R2: TRect;
  B: TButton;
  Fnt: TFont;
  V: Variant;
  P: TNotifyEvent;

procedure Clicked(Sender: TObject);
begin
end;

function NoFont: TFont;
begin
  Result := nil;
end;

begin
  D := EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 0, 0);
  F := TFormatSet.Create;
  F.DateSeparator := '/';
  F.ShortDateFormat := 'mm/dd/yyyy';
  F.TimeSeparator := '-';
  Print(StrToDate('02/29/2024', F) = Trunc(D));
  Print(StrToDateTime('02/29/2024 13-05', F) = D);
  Print(FormatDateTime('hh:nn', StrToTime('13-05', F)));
  Print(СтрокуВДату('02/29/2024', F) = Trunc(D));
  Print(СтрокуВДатуВремя('02/29/2024 13-05-00', F) = D);
  Print(StrToDate(DateToStr(D), nil) = Trunc(D));
  Print(StrToDateTime(DateTimeToStr(D), nil) = D);
  try
    D := StrToDate('29.02.2024', F);
  except
    on E1: Exception do Print(E1.ClassName + ': ' + E1.Message);
  end;
  try
    D := StrToDate('02/29/2024');
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;
  F.Free;

  R := Rect(1, 2, 3, 4);
  R2 := Bounds(10, 20, 30, 40);
  Print(IntToStr(R.Left) + ' ' + IntToStr(R.Top) + ' ' + IntToStr(R.Right) + ' ' + IntToStr(R.Bottom));
  Print(IntToStr(R2.Left) + ' ' + IntToStr(R2.Top) + ' ' + IntToStr(R2.Right) + ' ' + IntToStr(R2.Bottom));
  R2 := Bounds(-5, -5, 0, 0);
  Print(IntToStr(R2.Right) + ' ' + IntToStr(R2.Bottom));
  V := 'x';
  try
    R := Rect(V, 0, 0, 0);
  except
    on E3: Exception do Print(E3.ClassName);
  end;

  B := TButton.Create(nil);
  Print(Assigned(nil));
  Print(Assigned(B));
  Print(Assigned(B.OnClick));
  B.OnClick := Clicked;
  Print(Assigned(B.OnClick));
  B.OnClick := nil;
  Print(Assigned(B.OnClick));
  P := nil;
  Print(Assigned(P));
  P := @Clicked;
  Print(Assigned(P));
  B.Free;
  B := nil;
  Print(Assigned(B));
  V := Unassigned;
  Print(Assigned(V));
  Print(Assigned(NoFont));
  Print(Assigned(Application));
  Print(Assigned(Application.FindComponent('нет такого')));

  SetFontQuality(fqAntialiased);
  Fnt := TFont.Create;
  Print(Fnt.Quality = fqAntialiased);
  Print(Screen.HintFont.Quality = fqAntialiased);
  Fnt.Free;
  SetFontQuality(fqDefault);

  Print(VarToStr(42) + '|' + VarToStr(2.5) + '|' + VarToStr('текст') + '|' + VarToStr(True));
  Print('[' + VarToStr(Unassigned) + ']');
  Print(VarToStr(EncodeDate(2025, 1, 31) + 0.5));
  try
    Print(VarToStr(VarArrayOf([1, 2])));
  except
    on E9: Exception do Print(E9.ClassName + ': ' + E9.Message);
  end;
  Print(ВариантВСтроку(EncodeDate(2025, 1, 31)) = DateToStr(EncodeDate(2025, 1, 31)));

  try
    RaiseException('Своё исключение');
  except
    on E4: Exception do Print(E4.ClassName + ': ' + E4.Message);
  end;
  try
    V := GetActiveOleObject('Word.Application');
  except
    on E5: Exception do Print(E5.ClassName + ': ' + E5.Message);
  end;
end.
