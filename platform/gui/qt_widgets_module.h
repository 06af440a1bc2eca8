// The Qt side of the class library as a module of its own: programs that run
// scripts start without the Qt libraries and open libvelko_qt_widgets.so
// (beside the program) the first time a script makes a form, an image, a
// canvas or anything else that needs the toolkit. Such a program links small
// forwarders in place of the functions below; each calls through the table
// the module hands out. Programs that always show windows link the Qt side
// itself and never open the module.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/page_document.h"
#include "platform/gui/printers.h"
#include "platform/gui/shell_icons.h"
#include "platform/gui/theme_services.h"
#include "platform/gui/widget_set.h"

// Functions: the table member, then the function of the Qt side it holds.
// clang-format off
#define VELKO_QT_WIDGETS_FUNCTIONS(X) \
  X(WidgetSet, &::WidgetSet) \
  X(ThemeServices, &::ThemeServices) \
  X(ColorToRGB, &::ColorToRGB) \
  X(ShellIconList, &::ShellIconList) \
  X(ShellIconIndex, &::ShellIconIndex) \
  X(CreatePdfDocument, &::CreatePdfDocument) \
  X(LoadImageResource, &::LoadImageResource) \
  X(NewRasterImageData, &::NewRasterImageData) \
  X(FreeRasterImageData, &::FreeRasterImageData) \
  X(FreePrintJob, &::FreePrintJob)

// Member functions: the table member, the result, the class, the function, the
// parameters with the object first, the arguments. The table holds a function
// that calls the Qt side's own definition (a virtual function called through
// the object would come back to the program's forwarder).
#define VELKO_QT_WIDGETS_METHODS(M) \
  M(CanvasSetDevice, void, TCanvas, SetDevice, (TCanvas* Self, TCanvasDevice* Device), (Device)) \
  M(CanvasHandle, std::uint32_t, TCanvas, Handle, (TCanvas* Self), ()) \
  M(CanvasSetHandle, void, TCanvas, SetHandle, (TCanvas* Self, std::uint32_t Value), (Value)) \
  M(CanvasWidth, int, TCanvas, Width, (TCanvas* Self), ()) \
  M(CanvasHeight, int, TCanvas, Height, (TCanvas* Self), ()) \
  M(CanvasLineTo, void, TCanvas, LineTo, (TCanvas* Self, int X, int Y), (X, Y)) \
  M(CanvasRectangle, void, TCanvas, Rectangle, (TCanvas* Self, int X1, int Y1, int X2, int Y2), (X1, Y1, X2, Y2)) \
  M(CanvasEllipse, void, TCanvas, Ellipse, (TCanvas* Self, int X1, int Y1, int X2, int Y2), (X1, Y1, X2, Y2)) \
  M(CanvasRoundRect, void, TCanvas, RoundRect, (TCanvas* Self, int X1, int Y1, int X2, int Y2, int RX, int RY), (X1, Y1, X2, Y2, RX, RY)) \
  M(CanvasArc, void, TCanvas, Arc, (TCanvas* Self, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4), (X1, Y1, X2, Y2, X3, Y3, X4, Y4)) \
  M(CanvasChord, void, TCanvas, Chord, (TCanvas* Self, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4), (X1, Y1, X2, Y2, X3, Y3, X4, Y4)) \
  M(CanvasPie, void, TCanvas, Pie, (TCanvas* Self, int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4), (X1, Y1, X2, Y2, X3, Y3, X4, Y4)) \
  M(CanvasFillRect, void, TCanvas, FillRect, (TCanvas* Self, const TRect& R), (R)) \
  M(CanvasFillRectF, void, TCanvas, FillRectF, (TCanvas* Self, double Left, double Top, double Right, double Bottom), (Left, Top, Right, Bottom)) \
  M(CanvasFrameRect, void, TCanvas, FrameRect, (TCanvas* Self, const TRect& R), (R)) \
  M(CanvasDrawFocusRect, void, TCanvas, DrawFocusRect, (TCanvas* Self, const TRect& R), (R)) \
  M(CanvasFloodFill, void, TCanvas, FloodFill, (TCanvas* Self, int X, int Y, TColor Color, TGraphicsFillStyle FillStyle), (X, Y, Color, FillStyle)) \
  M(CanvasTextOut, void, TCanvas, TextOut, (TCanvas* Self, int X, int Y, const std::string& Text), (X, Y, Text)) \
  M(CanvasTextRect, void, TCanvas, TextRect, (TCanvas* Self, const TRect& R, int X, int Y, const std::string& Text), (R, X, Y, Text)) \
  M(CanvasTextRectStyled, void, TCanvas, TextRect, (TCanvas* Self, const TRect& R, int X, int Y, const std::string& Text, const TTextStyle& Style), (R, X, Y, Text, Style)) \
  M(CanvasPolygon, void, TCanvas, Polygon, (TCanvas* Self, const std::vector<TPoint>& Points, bool Winding), (Points, Winding)) \
  M(CanvasPolyline, void, TCanvas, Polyline, (TCanvas* Self, const std::vector<TPoint>& Points), (Points)) \
  M(CanvasTextWidth, int, TCanvas, TextWidth, (TCanvas* Self, const std::string& Text), (Text)) \
  M(CanvasTextHeight, int, TCanvas, TextHeight, (TCanvas* Self, const std::string& Text), (Text)) \
  M(CanvasDraw, void, TCanvas, Draw, (TCanvas* Self, int X, int Y, TGraphic* Graphic), (X, Y, Graphic)) \
  M(CanvasStretchDraw, void, TCanvas, StretchDraw, (TCanvas* Self, const TRect& R, TGraphic* Graphic), (R, Graphic)) \
  M(CanvasCopyRect, void, TCanvas, CopyRect, (TCanvas* Self, const TRect& Dest, TCanvas* Source, const TRect& SourceRect), (Dest, Source, SourceRect)) \
  M(CanvasPixels, TColor, TCanvas, Pixels, (TCanvas* Self, int X, int Y), (X, Y)) \
  M(CanvasSetPixels, void, TCanvas, SetPixels, (TCanvas* Self, int X, int Y, TColor Color), (X, Y, Color)) \
  M(CanvasSetPixelList, void, TCanvas, SetPixelList, (TCanvas* Self, const std::vector<TPoint>& Points, TColor Color), (Points, Color)) \
  M(CanvasRefresh, void, TCanvas, Refresh, (TCanvas* Self), ()) \
  M(CanvasSaveHandleState, void, TCanvas, SaveHandleState, (TCanvas* Self), ()) \
  M(CanvasRestoreHandleState, void, TCanvas, RestoreHandleState, (TCanvas* Self), ()) \
  M(CanvasMoveOrigin, void, TCanvas, MoveOrigin, (TCanvas* Self, int DX, int DY), (DX, DY)) \
  M(CanvasClipRect, TRect, TCanvas, ClipRect, (TCanvas* Self), ()) \
  M(CanvasSetClipRect, void, TCanvas, SetClipRect, (TCanvas* Self, const TRect& R), (R)) \
  M(CanvasClipping, bool, TCanvas, Clipping, (TCanvas* Self), ()) \
  M(CanvasSetClipping, void, TCanvas, SetClipping, (TCanvas* Self, bool Value), (Value)) \
  M(CanvasIntersectClipRect, void, TCanvas, IntersectClipRect, (TCanvas* Self, const TRect& R), (R)) \
  M(ImageEmpty, bool, TRasterImage, Empty, (const TRasterImage* Self), ()) \
  M(ImageWidth, int, TRasterImage, Width, (const TRasterImage* Self), ()) \
  M(ImageHeight, int, TRasterImage, Height, (const TRasterImage* Self), ()) \
  M(ImageSetWidth, void, TRasterImage, SetWidth, (TRasterImage* Self, int Value), (Value)) \
  M(ImageSetHeight, void, TRasterImage, SetHeight, (TRasterImage* Self, int Value), (Value)) \
  M(ImageSetSize, void, TRasterImage, SetSize, (TRasterImage* Self, int AWidth, int AHeight), (AWidth, AHeight)) \
  M(ImageMimeType, std::string, TRasterImage, MimeType, (const TRasterImage* Self), ()) \
  M(ImageDefaultFileExt, std::string, TRasterImage, DefaultFileExt, (const TRasterImage* Self), ()) \
  M(ImageLoadFromStream, void, TRasterImage, LoadFromStream, (TRasterImage* Self, TStream* Stream), (Stream)) \
  M(ImageSaveToStream, void, TRasterImage, SaveToStream, (TRasterImage* Self, TStream* Stream), (Stream)) \
  M(ImageDraw, void, TRasterImage, Draw, (TRasterImage* Self, TCanvas* ACanvas, const TRect& Rect), (ACanvas, Rect)) \
  M(ImageCanvas, TCanvas*, TRasterImage, Canvas, (TRasterImage* Self), ()) \
  M(ImageMask, void, TRasterImage, Mask, (TRasterImage* Self, TColor ATransparentColor), (ATransparentColor)) \
  M(ImageFreeImage, void, TRasterImage, FreeImage, (TRasterImage* Self), ()) \
  M(ImageTransparentColor, TColor, TRasterImage, TransparentColor, (const TRasterImage* Self), ()) \
  M(ImageSetTransparentColor, void, TRasterImage, SetTransparentColor, (TRasterImage* Self, TColor Value), (Value)) \
  M(ImageSetTransparentMode, void, TRasterImage, SetTransparentMode, (TRasterImage* Self, TTransparentMode Value), (Value)) \
  M(ImageAssign, void, TRasterImage, Assign, (TRasterImage* Self, TPersistent* Source), (Source)) \
  M(IconCount, int, TCustomIcon, Count, (const TCustomIcon* Self), ()) \
  M(IconSetCurrent, void, TCustomIcon, SetCurrent, (TCustomIcon* Self, int Index), (Index)) \
  M(IconAdd, void, TCustomIcon, Add, (TCustomIcon* Self, TRasterImage* Image), (Image)) \
  M(IconDelete, void, TCustomIcon, Delete, (TCustomIcon* Self, int Index), (Index)) \
  M(IconClear, void, TCustomIcon, Clear, (TCustomIcon* Self), ()) \
  M(IconAssign, void, TCustomIcon, Assign, (TCustomIcon* Self, TPersistent* Source), (Source)) \
  M(IconLoadFromStream, void, TCustomIcon, LoadFromStream, (TCustomIcon* Self, TStream* Stream), (Stream)) \
  M(IconSaveToStream, void, TCustomIcon, SaveToStream, (TCustomIcon* Self, TStream* Stream), (Stream)) \
  M(IconReadData, void, TCustomIcon, ReadData, (TCustomIcon* Self, TStream* Stream), (Stream)) \
  M(ImageListDraw, void, TCustomImageList, Draw, (TCustomImageList* Self, TCanvas* Canvas, int X, int Y, int Index, bool Enabled), (Canvas, X, Y, Index, Enabled)) \
  M(ImageListDrawEffect, void, TCustomImageList, DrawEffect, (TCustomImageList* Self, TCanvas* ACanvas, int AX, int AY, int AIndex, TGraphicsDrawEffect ADrawEffect), (ACanvas, AX, AY, AIndex, ADrawEffect)) \
  M(ImageListGetBitmap, void, TCustomImageList, GetBitmap, (TCustomImageList* Self, int Index, TCustomBitmap* Image), (Index, Image)) \
  M(ImageListSaveImagesData, std::string, TCustomImageList, SaveImagesData, (const TCustomImageList* Self), ()) \
  M(ImageListLoadImagesData, void, TCustomImageList, LoadImagesData, (TCustomImageList* Self, const std::string& Bytes), (Bytes)) \
  M(ImageListCutImage, std::unique_ptr<TBitmap>, TCustomImageList, cutImage, (TCustomImageList* Self, TCustomBitmap* source, int sourceX, TCustomBitmap* mask, TColor maskColor), (source, sourceX, mask, maskColor)) \
  M(ImageListCutImages, std::vector<std::unique_ptr<TBitmap>>, TCustomImageList, cutImages, (TCustomImageList* Self, TCustomBitmap* source, TCustomBitmap* mask, TColor maskColor), (source, mask, maskColor)) \
  M(PrinterPrinters, TStrings*, TPrinter, Printers, (TPrinter* Self), ()) \
  M(PrinterRefresh, void, TPrinter, Refresh, (TPrinter* Self), ()) \
  M(PrinterSetPrinterIndex, void, TPrinter, SetPrinterIndex, (TPrinter* Self, int Value), (Value)) \
  M(PrinterSetPrinter, void, TPrinter, SetPrinter, (TPrinter* Self, const std::string& aName), (aName)) \
  M(PrinterPrinterName, std::string, TPrinter, PrinterName, (TPrinter* Self), ()) \
  M(PrinterCanPrint, bool, TPrinter, CanPrint, (TPrinter* Self), ()) \
  M(PrinterFonts, TStrings*, TPrinter, Fonts, (TPrinter* Self), ()) \
  M(PrinterSetPaperSize, void, TPrinter, SetPaperSize, (TPrinter* Self, int Width, int Height), (Width, Height)) \
  M(PrinterBeginDoc, void, TPrinter, BeginDoc, (TPrinter* Self), ()) \
  M(PrinterNewPage, void, TPrinter, NewPage, (TPrinter* Self), ()) \
  M(PrinterEndDoc, void, TPrinter, EndDoc, (TPrinter* Self), ()) \
  M(PrinterAbort, void, TPrinter, Abort, (TPrinter* Self), ())
// clang-format on

#define VELKO_QT_WIDGETS_ENTRY(Name, Function) decltype(Function) Name = nullptr;
// Turns one row of the method list into a plain function pointer, so the CanvasWidth row becomes
// int(*CanvasWidth)(TCanvas* Self) = nullptr. Class, Function and Arguments are ignored here;
// Make() uses them to build a lambda from the same row. That lambda captures nothing, which is
// what lets it convert to this pointer type. Parameters carries its own parentheses because its
// commas would otherwise split the macro's arguments, and for the same reason a Result type must
// not contain a bare comma.
#define VELKO_QT_WIDGETS_METHOD(Name, Result, Class, Function, Parameters, Arguments) \
  Result(*Name) Parameters = nullptr;
// The members follow the order of the two lists, functions first and then methods, so adding,
// removing or moving a row shifts the entries after it. The program and the module must therefore
// be built from the same lists. Strings, vectors and unique_ptrs also cross the table as C++
// objects, so both sides need the same standard library layout. Overloads need separate member
// names: TextRect appears as CanvasTextRect and CanvasTextRectStyled, and the arguments in each
// row select the overload.
struct TQtWidgetsApi {
  // The type of each of these entries is taken from the function's own declaration by decltype, so
  // a changed signature carries over without editing the list. This works only for functions that
  // are not overloaded, since the address of an overloaded name has no single type. Entries start
  // as null, and Make() expands the same two lists to fill them, so a new row is declared and
  // filled together. A member name must be unique across both lists, because they share this
  // struct.
  VELKO_QT_WIDGETS_FUNCTIONS(VELKO_QT_WIDGETS_ENTRY)
  VELKO_QT_WIDGETS_METHODS(VELKO_QT_WIDGETS_METHOD)
  // Fills every entry (on the Qt side).
  static TQtWidgetsApi Make();
};
#undef VELKO_QT_WIDGETS_ENTRY
#undef VELKO_QT_WIDGETS_METHOD

// The module's one exported function: the table, made on the first call.
extern "C" VELKO_SHARED const TQtWidgetsApi* VelkoQtWidgets();

// The module's file: beside the running program.
const char* QtWidgetsModulePath();

// Whether this program opens the toolkit when first needed (else it is linked
// in and started with the application), and whether it has opened it.
bool WidgetSetOnDemand();
bool WidgetSetOpened();
