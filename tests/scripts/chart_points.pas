program ChartPoints;
{ Points of chart series and list sources from scripts: where Add, AddY, AddX
  and AddNull put their points, the list-source operations, the error of a
  series drawing from a source that is not a list, and series that are not in
  the chart. }
var
  Ch, Other: TChart;
  S: TLineSeries;
  B: TBarSeries;
  LS: TListChartSource;
  DS: TDbChartSource;

procedure ShowPoints(ASeries: TChartSeries);
var
  K: Integer;
  Line: string;
begin
  Line := '';
  for K := 0 to ASeries.Count - 1 do
    Line := Line + FloatToStr(ASeries.XValue[K]) + ':' + FloatToStr(ASeries.YValue[K]) + ' ';
  Print(Line);
end;

begin
  Ch := TChart.Create(nil);
  S := TLineSeries.Create(Ch);
  Ch.AddSeries(S);
  Print(S.LastValueIndex);
  Print(S.IsEmpty);
  Print(S.Add(5));
  Print(S.AddY(7, 'seven'));
  Print(S.AddX(10));
  S.Add(3);
  Print(S.AddNull('gap'));
  ShowPoints(S);
  Print(S.Count);
  Print(S.LastValueIndex);
  S.SetText(0, 'five');
  Print(S.ListSource.FormatItem('%2:s=%0:g', 0, 0));
  S.XValue[0] := 0.5;
  S.YValue[0] := 6;
  Print(S.FormattedMark(0));
  Print(S.FormattedMark(1, '%2:s %1:.1f%%'));
  Print(FloatToStr(S.MinXValue) + '..' + FloatToStr(S.MaxXValue) + ' ' + FloatToStr(S.MinYValue) + '..' +
        FloatToStr(S.MaxYValue));
  S.Delete(4);
  S.Delete(2);
  ShowPoints(S);

  LS := TListChartSource.Create(nil);
  Print(LS.Add(3, 1, 'c'));
  Print(LS.Add(1, 4, 'a'));
  Print(LS.Add(2, 4, 'b'));
  Print(FloatToStr(LS.XOfMax) + ' ' + FloatToStr(LS.XOfMin));
  Print(LS.FormatItemXYText('%4:g|%0:g|%1:.2f|%2:s|%3:g', 2, 3, 'lbl'));
  LS.Sorted := True;
  Print(LS.FormatItem('%2:s', 0, 0) + LS.FormatItem('%2:s', 1, 0) + LS.FormatItem('%2:s', 2, 0));
  Print(LS.SetXValue(0, 9));
  Print(LS.Add(1.5, 0));
  LS.SetYValue(0, 8);
  Print(LS.FormatItem('%4:g:%0:g', 0, 0));
  B := TBarSeries.Create(Ch);
  B.ListSource.CopyFrom(LS);
  Print(B.Count);
  LS.Clear;
  Print(LS.Count);
  LS.Clear;
  Print(LS.Count);
  Print(TListChartSource.Create(nil).XOfMax);

  DS := TDbChartSource.Create(nil);
  B.Source := DS;
  Print(B.Count);
  try
    B.Add(1);
  except
    on E: Exception do Print(E.ClassName + ': ' + E.Message);
  end;
  try
    B.SetText(0, 'x');
  except
    on E: Exception do Print(E.Message);
  end;
  try
    B.XValue[0] := 1;
  except
    on E: Exception do Print(E.Message);
  end;
  try
    B.YValue[0] := 1;
  except
    on E: Exception do Print(E.Message);
  end;
  B.Source := nil;
  Print(B.Count);

  Other := TChart.Create(nil);
  Other.RemoveSeries(S);
  Other.DeleteSeries(S);
  Print(Ch.Series.Count);
  Ch.AddSeries(B);
  Ch.DeleteSeries(S);
  Print(Ch.Series.Count);
  Print(Ch.Series.Items[0] = B);
  Ch.DisableRedrawing;
  Ch.EnableRedrawing;
  Ch.ClearSeries;
  Print(Ch.Series.Count);
  try
    B.Count;
  except
    on E: Exception do Print('freed: ' + E.ClassName);
  end;
  S.Free;
  try
    LS.Delete(5);
  except
    on E: Exception do Print(E.Message);
  end;
  Other.Free;
  Ch.Free;
end.
