program GraphicsBitmap;
{ Drawing on a bitmap's canvas, saving it as PNG through a picture and reading
  the pixels back from the file; the colour conversions; copying between
  canvases by raster operation, and drawing one image on another. }
var
  FileName: string;
  B: TBitmap;
  C: TCanvas;
  P: TPicture;
  P1, P2: TPoint;
  Green: TBitmap;
begin
  { A file of its own, so that runs at the same time do not meet. }
  FileName := '/tmp/velko_graphics_bitmap_case ' + CreateStrGUID + '.png';
  Print(RGBToColor(255, 0, 0));
  Print(RGBToColor(0, 0, 255));
  Print(ColorToRGB($12345678));
  Print(cmSrcCopy = $CC0020);
  B := TBitmap.Create;
  B.Width := 8;
  B.Height := 6;
  Print(IntToStr(B.Width) + 'x' + IntToStr(B.Height));
  C := B.Canvas;
  C.Brush.Color := clRed;
  C.FillRect(0, 0, 4, 6);
  C.Pen.Color := clWhite;
  C.MoveTo(0, 1);
  C.LineTo(3, 1);
  C.Pixels[7, 5] := clLime;
  C.Brush.Color := clBlue;
  C.FloodFill(6, 0, clBlack, fsSurface);
  P1 := C.PenPos;
  P2 := C.PenPos;
  P2.X := 100;
  Print(IntToStr(P1.X) + ',' + IntToStr(P1.Y) + ' ' + IntToStr(C.PenPos.X));
  P := TPicture.Create;
  P.Graphic := B;
  P.SaveToFile(FileName);
  B.Free;
  P.Free;

  P := TPicture.Create;
  P.LoadFromFile(FileName);
  Print(P.Graphic.ClassName + ' ' + P.Graphic.MimeType);
  C := P.PNG.Canvas;
  Print(C.Pixels[1, 1] = clWhite);
  Print(C.Pixels[3, 1] = clRed);
  Print(C.Pixels[2, 4] = clRed);
  Print(C.Pixels[5, 2] = clBlue);
  Print(C.Pixels[7, 5] = clLime);
  P.Free;
  DeleteFile(FileName);

  Green := TBitmap.Create;
  Green.Width := 4;
  Green.Height := 4;
  Green.Canvas.Brush.Color := clLime;
  Green.Canvas.FillRect(0, 0, 4, 4);
  B := TBitmap.Create;
  B.Width := 4;
  B.Height := 4;
  C := B.Canvas;
  C.Brush.Color := clRed;
  C.FillRect(0, 0, 4, 4);
  C.CopyMode := cmSrcInvert;
  C.CopyRect(Rect(0, 0, 2, 2), Green.Canvas, Rect(0, 0, 2, 2));
  Print(C.Pixels[1, 1] = clYellow);
  Print(C.Pixels[3, 3] = clRed);
  C.CopyMode := cmBlackness;
  C.CopyRect(Rect(2, 2, 4, 4), Green.Canvas, Rect(0, 0, 2, 2));
  Print(C.Pixels[3, 3] = clBlack);
  C.Draw(3, 0, Green);
  Print(C.Pixels[3, 0] = clLime);
  B.Free;
  Green.Free;
end.
