program BuiltinsDates;
{ Date arithmetic at month ends and in leap years, distances, starts and ends. }
var
  D: TDateTime;
  Y, M, Dd: Integer;
  H, Mi, Se, Ms: Word;
function F(V: TDateTime): string;
begin
  Result := FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', V);
end;
begin
  D := EncodeDate(2024, 2, 29) + EncodeTime(13, 14, 15, 16);
  DecodeDate(D, Y, M, Dd);
  Print(IntToStr(Y) + '/' + IntToStr(M) + '/' + IntToStr(Dd));
  DecodeTime(D, H, Mi, Se, Ms);
  Print(IntToStr(H) + ':' + IntToStr(Mi) + ':' + IntToStr(Se) + '.' + IntToStr(Ms));
  Print(F(IncYear(D)));
  Print(F(IncYear(D, 4)));
  Print(F(IncMonth(EncodeDate(2025, 1, 31))));
  Print(F(IncMonth(EncodeDate(2025, 3, 31), -1)));
  Print(F(IncMonth(EncodeDate(2024, 1, 31))));
  Print(F(IncDay(EncodeDate(2024, 2, 28))));
  Print(F(IncDay(EncodeDate(2023, 2, 28))));
  Print(F(IncWeek(EncodeDate(2024, 12, 30))));
  Print(F(IncMinute(EncodeDate(2024, 12, 31), -1)));
  Print(F(IncSecond(EncodeDate(2024, 1, 1), 3661)));
  Print(F(IncMilliSecond(EncodeDate(2024, 1, 1), 1500)));
  Print(DayOfWeek(EncodeDate(2025, 6, 15)));
  Print(IsLeapYear(2024));
  Print(IsLeapYear(1900));
  Print(IsLeapYear(2000));
  Print(DaysInMonth(EncodeDate(2024, 2, 1)));
  Print(DaysInMonth(EncodeDate(2023, 2, 1)));
  Print(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)));
  Print(MonthsBetween(EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 31)));
  Print(MonthsBetween(EncodeDate(2025, 1, 1), EncodeDate(2025, 2, 1)));
  Print(YearsBetween(EncodeDate(2024, 2, 29), EncodeDate(2025, 2, 28)));
  Print(WeeksBetween(EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 15)));
  Print(F(StartOfTheDay(D)));
  Print(F(EndOfTheDay(D)));
  Print(F(StartOfTheMonth(D)));
  Print(F(EndOfTheMonth(D)));
  Print(F(StartOfTheWeek(EncodeDate(2025, 6, 15))));
  Print(F(EndOfTheWeek(EncodeDate(2025, 6, 15))));
  Print(F(StartOfTheYear(D)));
  Print(F(EndOfTheYear(D)));
  Print(MonthOfTheYear(D));
  Print(DateTimeToUnix(25569.0));
  Print(DateTimeToUnix(EncodeDate(2000, 1, 1)));
  Print(F(UnixToDateTime(86400)));
  Print(IsLeapYear(2100));
  Print(DaysInMonth(EncodeDate(2100, 2, 1)));
  Print(F(EndOfTheMonth(EncodeDate(2100, 2, 3))));
  Print(F(IncMonth(EncodeDate(2024, 3, 31), -13)));
  Print(F(IncMonth(EncodeDate(2024, 12, 31), 2)));
  Print(F(IncYear(EncodeDate(2024, 2, 29), -4)));
  Print(F(IncWeek(EncodeDate(2024, 2, 22))));
  Print(F(IncDay(EncodeDate(2024, 12, 31) + EncodeTime(23, 0, 0, 0))));
  Print(DaysBetween(EncodeDate(2024, 2, 28), EncodeDate(2024, 3, 1)));
  Print(DaysBetween(EncodeDate(2023, 2, 28), EncodeDate(2023, 3, 1)));
  Print(DateTimeToUnix(EncodeDate(1970, 1, 1) + EncodeTime(0, 0, 0, 500)));
  Print(DateTimeToUnix(EncodeDate(1970, 1, 1) + EncodeTime(0, 0, 1, 500)));
  try
    D := EncodeTime(24, 0, 0, 0);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    D := EncodeDate(2024, 13, 1);
  except
    on E2: Exception do Print(E2.ClassName + ': ' + E2.Message);
  end;
  Print(Date = Trunc(Now));
  Print(Time < 1);
  Print(Now > EncodeDate(2020, 1, 1));
end.
