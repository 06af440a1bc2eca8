program ChartPaint;
{ Drawing a chart into a bitmap: the series' colours where their points fall,
  a transform whose event leaves its result alone, the mark-text event seeing
  and replacing the text of a mark, and a reversed rectangle. }
var
  Ch: TChart;
  Line, Top: TLineSeries;
  Area: TAreaSeries;
  Bmp: TBitmap;
  T: TChartAxisTransformations;
  U: TUserDefinedAxisTransform;
  Seen: string;

procedure KeepValue(AX: Double; out AT: Double);
begin
  if AX < -1000 then AT := 0;
end;

procedure MarkText(var AText: String; AMark: Double);
begin
  if AMark = 5 then
  begin
    Seen := AText + ' at ' + FloatToStr(AMark);
    AText := 'five';
  end;
end;

{ The graph lies 4 pixels inside the bitmap: X 0..10 runs over columns 4..195,
  Y 0..10 over rows 145..4. }
procedure ShowPixels;
begin
  Print(Bmp.Canvas.Pixels[100, 32] = clRed);
  Print(Bmp.Canvas.Pixels[100, 100] = clYellow);
  Print(Bmp.Canvas.Pixels[100, 60] = clWhite);
end;

begin
  Ch := TChart.Create(nil);
  Ch.LeftAxis.Visible := False;
  Ch.BottomAxis.Visible := False;
  Ch.Frame := False;
  Area := TAreaSeries.Create(Ch);
  Area.SeriesColor := clYellow;
  Area.ListSource.Add(0, 4);
  Area.ListSource.Add(10, 4);
  Line := TLineSeries.Create(Ch);
  Line.SeriesColor := clRed;
  Line.ListSource.Add(0, 8);
  Line.ListSource.Add(10, 8);
  Line.LinePen.Width := 5;
  { A point at the top, so the values run from 0 to 10. }
  Top := TLineSeries.Create(Ch);
  Top.ListSource.Add(5, 10);
  Ch.AddSeries(Top);
  Ch.AddSeries(Area);
  Ch.AddSeries(Line);
  Bmp := TBitmap.Create;
  Bmp.Width := 200;
  Bmp.Height := 150;
  Ch.PaintOnCanvas(Bmp.Canvas, 0, 0, 200, 150);
  ShowPixels;

  T := TChartAxisTransformations.Create(nil);
  U := TUserDefinedAxisTransform.Create(T);
  U.Transformations := T;
  U.OnAxisToGraph := @KeepValue;
  Ch.LeftAxis.Transformations := T;
  Ch.PaintOnCanvas(Bmp.Canvas, 0, 0, 200, 150);
  ShowPixels;

  Ch.LeftAxis.Visible := True;
  Ch.LeftAxis.OnMarkToText := @MarkText;
  Ch.PaintOnCanvas(Bmp.Canvas, 0, 0, 200, 150);
  Print(Seen);

  Bmp.Canvas.Brush.Color := clWhite;
  Bmp.Canvas.FillRect(0, 0, 200, 150);
  Ch.PaintOnCanvas(Bmp.Canvas, 200, 150, 0, 0);
  Print(Bmp.Canvas.Pixels[100, 30] = clWhite);
  Ch.Free;
  T.Free;
  Bmp.Free;
end.
