program BuiltinsConversions;
{ Value conversions of the core routine table, English names and Russian twins. }
var
  D: TDateTime;
begin
  Print(IntToStr(42) + '!');
  Print(FloatToStr(2.5));
  Print(BoolToStr(True));
  Print(BoolToStr(False));
  Print(StrToInt('-17') + 1);
  Print(StrToInt64('9000000000') + 1);
  Print(StrToFloat('2,5') * 2);
  Print(StrToFloat('2.5') * 2);
  Print(StrToBool('True'));
  Print(StrToCurr('1.25') * 4);
  Print(CurrToStr(StrToCurr('3.5')));
  D := EncodeDate(2024, 2, 29);
  Print(FormatDateTime('dd.mm.yyyy', D));
  Print(StrToDate(DateToStr(D)) = D);
  Print(StrToDateTime(DateTimeToStr(D)) = D);
  Print(FormatDateTime('hh:nn:ss', StrToTime('10:30:15')));
  Print(TimeToStr(EncodeTime(8, 5, 0, 0)));
  Print(FormatFloat('0.00', 3.14159));
  Print(FormatFloat('#,##0', 1234567));
  Print(FormatMaskText('000-000;0;_', '123456'));
  Print(Ord('A'));
  Print(Ord(True));
  Print(Chr(223));
  Print(Chr(321));
  Print(MD5String('abc'));
  Print(ЦелоеВСтроку(7) + ДробноеВСтроку(0.5));
  Print(ЛогическоеВСтроку(True));
  Print(СтрокуВЦелое('12') + СтрокуВЦелое64('30'));
  Print(СтрокуВДробное('1,5'));
  Print(СтрокуВЛогическое('False'));
  Print(ВариантВСтроку(12));
  Print(FormatDateTime('yyyy-mm-dd hh:nn', СтрокуВДатуВремя(ДатаВремяВСтроку(D))));
  Print(ДатаВСтроку(D) = DateToStr(D));
  Print(ВремяВСтроку(EncodeTime(8, 5, 0, 0)) = TimeToStr(EncodeTime(8, 5, 0, 0)));
  Print(FormatDateTime('hh:nn', СтрокуВоВремя('23:59')));
  Print(СтрокуВДату(DateToStr(D)) = D);
end.
