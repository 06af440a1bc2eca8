// Forwarders to the Qt side for programs that open it as a module when first
// needed (see qt_widgets_module.h).
#include <atomic>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/program_modules.h"
#include "platform/gui/qt_widgets_module.h"
#include "platform/rtl/runtime_library.h"
#include "platform/rtl/sysutils_exceptions.h"

// The string is built once and lives in a function static, so the returned pointer stays valid
// after the call.
const char* QtWidgetsModulePath() {
  static const std::string path = ModuleBesideProgram("libvelko_qt_widgets.so");
  return path.c_str();
}

namespace {
// Kept apart from the table pointer so that WidgetSetOpened() can answer without going through
// qt(), which would open the module.
std::atomic<bool> opened{false};

// The module's table, the module opened on the first call; a failed open
// raises and is tried again by the next call. A program with an application
// starts the toolkit with the module, as a program that links it in starts it
// with the application.
const TQtWidgetsApi& qt() {
  // C++ runs the initialiser of a function static once, with other threads waiting for it, so
  // simultaneous first calls open the module a single time. Once it has succeeded, a call costs
  // only the check of the static.
  static const TQtWidgetsApi* api = [] {
    // The table pointer is used long after this local object is gone, so the module has to stay
    // loaded beyond the object's lifetime.
    const TRuntimeLibrary<EInvalidOperation> library(QtWidgetsModulePath());
    const TQtWidgetsApi* (*entry)() = nullptr;
    // This is the one symbol looked up by name here; the forwarders below reach everything else
    // through the table that it returns.
    library.Bind(entry, "VelkoQtWidgets");
    const TQtWidgetsApi* table = entry();
    // The call goes through table and not through the WidgetSet() forwarder. That one would enter
    // qt() again while its static is still being initialised, which is undefined behaviour in C++.
    if (Application) table->WidgetSet();
    // Set last, so an exception from any step above leaves the flag false. The release store pairs
    // with the acquire load in WidgetSetOpened(): a thread that reads true also sees the work done
    // before it.
    opened.store(true, std::memory_order_release);
    return table;
  }();
  return *api;
}
}  // namespace

bool WidgetSetOnDemand() { return true; }

// Asking does not open the module. True means that the table was obtained; if there was no
// Application at that moment, the toolkit was not started along with it.
bool WidgetSetOpened() { return opened.load(std::memory_order_acquire); }

// Here and in the forwarders below, the call to qt() comes first. Whichever runs first in the
// program therefore opens the module and may raise, even if it is only a colour conversion or a
// size query.
TWidgetSet& WidgetSet() { return qt().WidgetSet(); }
TThemeServices& ThemeServices() { return qt().ThemeServices(); }
std::int32_t ColorToRGB(TColor Color) { return qt().ColorToRGB(Color); }
TCustomImageList* ShellIconList(bool Large) { return qt().ShellIconList(Large); }
int ShellIconIndex(const std::string& Path, bool Folder) { return qt().ShellIconIndex(Path, Folder); }
// The document comes back in a unique_ptr, so the caller owns it and decides when it is destroyed.
std::unique_ptr<TPageDocument> CreatePdfDocument(const std::string& FileName, const std::string& Title) {
  return qt().CreatePdfDocument(FileName, Title);
}
bool LoadImageResource(TRasterImage* Image, const std::string& Name) { return qt().LoadImageResource(Image, Name); }
TRasterImageData* NewRasterImageData() { return qt().NewRasterImageData(); }
// Image data is both made and released through the table, so memory from NewRasterImageData() has
// to come back here and not be deleted by the caller.
void FreeRasterImageData(TRasterImageData* Data) { qt().FreeRasterImageData(Data); }
void FreePrintJob(TPrintJob* Job) { qt().FreePrintJob(Job); }

// From here on, members of classes declared elsewhere get their definitions. The table's entries
// take the object as their first argument, so each method passes this ahead of its own parameters.
// A member may have only one definition in a program, so this code cannot be linked together with
// another implementation of the same methods.
void TCanvas::SetDevice(TCanvasDevice* Device) { qt().CanvasSetDevice(this, Device); }
std::uint32_t TCanvas::Handle() { return qt().CanvasHandle(this); }
void TCanvas::SetHandle(std::uint32_t Value) { qt().CanvasSetHandle(this, Value); }
int TCanvas::Width() { return qt().CanvasWidth(this); }
int TCanvas::Height() { return qt().CanvasHeight(this); }
void TCanvas::LineTo(int X, int Y) { qt().CanvasLineTo(this, X, Y); }
void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) { qt().CanvasRectangle(this, X1, Y1, X2, Y2); }
void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) { qt().CanvasEllipse(this, X1, Y1, X2, Y2); }
void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int RX, int RY) {
  qt().CanvasRoundRect(this, X1, Y1, X2, Y2, RX, RY);
}
// The eight coordinates are all ints passed by position, so a swapped pair would still compile;
// the same holds for Chord() and Pie().
void TCanvas::Arc(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  qt().CanvasArc(this, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TCanvas::Chord(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  qt().CanvasChord(this, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TCanvas::Pie(int X1, int Y1, int X2, int Y2, int X3, int Y3, int X4, int Y4) {
  qt().CanvasPie(this, X1, Y1, X2, Y2, X3, Y3, X4, Y4);
}
void TCanvas::FillRect(const TRect& R) { qt().CanvasFillRect(this, R); }
// This has an entry of its own that is handed the doubles as they are, so fractional edges are not
// rounded to a TRect on the way.
void TCanvas::FillRectF(double Left, double Top, double Right, double Bottom) {
  qt().CanvasFillRectF(this, Left, Top, Right, Bottom);
}
void TCanvas::FrameRect(const TRect& R) { qt().CanvasFrameRect(this, R); }
void TCanvas::DrawFocusRect(const TRect& R) { qt().CanvasDrawFocusRect(this, R); }
void TCanvas::FloodFill(int X, int Y, TColor Color, TGraphicsFillStyle FillStyle) {
  qt().CanvasFloodFill(this, X, Y, Color, FillStyle);
}
void TCanvas::TextOut(int X, int Y, const std::string& Text) { qt().CanvasTextOut(this, X, Y, Text); }
void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text) {
  qt().CanvasTextRect(this, R, X, Y, Text);
}
// The two overloads use separate table entries: the plain one goes to CanvasTextRect, this one to
// CanvasTextRectStyled.
void TCanvas::TextRect(const TRect& R, int X, int Y, const std::string& Text, const TTextStyle& Style) {
  qt().CanvasTextRectStyled(this, R, X, Y, Text, Style);
}
void TCanvas::Polygon(const std::vector<TPoint>& Points, bool Winding) { qt().CanvasPolygon(this, Points, Winding); }
void TCanvas::Polyline(const std::vector<TPoint>& Points) { qt().CanvasPolyline(this, Points); }
// Measuring needs the module as much as drawing does, so a label working out its preferred size
// can be what opens it.
int TCanvas::TextWidth(const std::string& Text) { return qt().CanvasTextWidth(this, Text); }
int TCanvas::TextHeight(const std::string& Text) { return qt().CanvasTextHeight(this, Text); }
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) { qt().CanvasDraw(this, X, Y, Graphic); }
void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) { qt().CanvasStretchDraw(this, R, Graphic); }
void TCanvas::CopyRect(const TRect& Dest, TCanvas* Source, const TRect& SourceRect) {
  qt().CanvasCopyRect(this, Dest, Source, SourceRect);
}
TColor TCanvas::Pixels(int X, int Y) { return qt().CanvasPixels(this, X, Y); }
void TCanvas::SetPixels(int X, int Y, TColor Color) { qt().CanvasSetPixels(this, X, Y, Color); }
// The whole list crosses in one call with one colour, where SetPixels() makes a call for each
// point.
void TCanvas::SetPixelList(const std::vector<TPoint>& Points, TColor Color) {
  qt().CanvasSetPixelList(this, Points, Color);
}
void TCanvas::Refresh() { qt().CanvasRefresh(this); }
void TCanvas::SaveHandleState() { qt().CanvasSaveHandleState(this); }
void TCanvas::RestoreHandleState() { qt().CanvasRestoreHandleState(this); }
void TCanvas::MoveOrigin(int DX, int DY) { qt().CanvasMoveOrigin(this, DX, DY); }
TRect TCanvas::ClipRect() { return qt().CanvasClipRect(this); }
void TCanvas::SetClipRect(const TRect& R) { qt().CanvasSetClipRect(this, R); }
bool TCanvas::Clipping() { return qt().CanvasClipping(this); }
void TCanvas::SetClipping(bool Value) { qt().CanvasSetClipping(this, Value); }
void TCanvas::IntersectClipRect(const TRect& R) { qt().CanvasIntersectClipRect(this, R); }
// In the const methods this is a pointer to const, so their table entries have to accept a const
// image. Being const does not keep them from opening the module.
bool TRasterImage::Empty() const { return qt().ImageEmpty(this); }
int TRasterImage::Width() const { return qt().ImageWidth(this); }
int TRasterImage::Height() const { return qt().ImageHeight(this); }
void TRasterImage::SetWidth(int Value) { qt().ImageSetWidth(this, Value); }
void TRasterImage::SetHeight(int Value) { qt().ImageSetHeight(this, Value); }
void TRasterImage::SetSize(int AWidth, int AHeight) { qt().ImageSetSize(this, AWidth, AHeight); }
std::string TRasterImage::MimeType() const { return qt().ImageMimeType(this); }
std::string TRasterImage::DefaultFileExt() const { return qt().ImageDefaultFileExt(this); }
void TRasterImage::LoadFromStream(TStream* Stream) { qt().ImageLoadFromStream(this, Stream); }
void TRasterImage::SaveToStream(TStream* Stream) { qt().ImageSaveToStream(this, Stream); }
void TRasterImage::Draw(TCanvas* ACanvas, const TRect& Rect) { qt().ImageDraw(this, ACanvas, Rect); }
TCanvas* TRasterImage::Canvas() { return qt().ImageCanvas(this); }
void TRasterImage::Mask(TColor ATransparentColor) { qt().ImageMask(this, ATransparentColor); }
void TRasterImage::FreeImage() { qt().ImageFreeImage(this); }
TColor TRasterImage::TransparentColor() const { return qt().ImageTransparentColor(this); }
void TRasterImage::SetTransparentColor(TColor Value) { qt().ImageSetTransparentColor(this, Value); }
void TRasterImage::SetTransparentMode(TTransparentMode Value) { qt().ImageSetTransparentMode(this, Value); }
void TRasterImage::Assign(TPersistent* Source) { qt().ImageAssign(this, Source); }
int TCustomIcon::Count() const { return qt().IconCount(this); }
void TCustomIcon::SetCurrent(int Index) { qt().IconSetCurrent(this, Index); }
void TCustomIcon::Add(TRasterImage* Image) { qt().IconAdd(this, Image); }
void TCustomIcon::Delete(int Index) { qt().IconDelete(this, Index); }
void TCustomIcon::Clear() { qt().IconClear(this); }
// Assign and the stream methods of icons have Icon entries of their own, so a change behind the
// Image entries does not reach icons through these forwarders.
void TCustomIcon::Assign(TPersistent* Source) { qt().IconAssign(this, Source); }
void TCustomIcon::LoadFromStream(TStream* Stream) { qt().IconLoadFromStream(this, Stream); }
void TCustomIcon::SaveToStream(TStream* Stream) { qt().IconSaveToStream(this, Stream); }
void TCustomIcon::ReadData(TStream* Stream) { qt().IconReadData(this, Stream); }
void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
  qt().ImageListDraw(this, Canvas, X, Y, Index, Enabled);
}
void TCustomImageList::DrawEffect(TCanvas* ACanvas, int AX, int AY, int AIndex, TGraphicsDrawEffect ADrawEffect) {
  qt().ImageListDrawEffect(this, ACanvas, AX, AY, AIndex, ADrawEffect);
}
void TCustomImageList::GetBitmap(int Index, TCustomBitmap* Image) { qt().ImageListGetBitmap(this, Index, Image); }
std::string TCustomImageList::SaveImagesData() const { return qt().ImageListSaveImagesData(this); }
void TCustomImageList::LoadImagesData(const std::string& Bytes) { qt().ImageListLoadImagesData(this, Bytes); }
// The new bitmap belongs to the caller through the unique_ptr, as does each element that
// cutImages() returns.
std::unique_ptr<TBitmap> TCustomImageList::cutImage(TCustomBitmap* source, int sourceX, TCustomBitmap* mask,
                                                    TColor maskColor) {
  return qt().ImageListCutImage(this, source, sourceX, mask, maskColor);
}
std::vector<std::unique_ptr<TBitmap>> TCustomImageList::cutImages(TCustomBitmap* source, TCustomBitmap* mask,
                                                                  TColor maskColor) {
  return qt().ImageListCutImages(this, source, mask, maskColor);
}
// Printing shares the table with the widgets, so merely asking for the printers opens the widget
// module and, in a program with an Application, starts the toolkit.
TStrings* TPrinter::Printers() { return qt().PrinterPrinters(this); }
void TPrinter::Refresh() { qt().PrinterRefresh(this); }
void TPrinter::SetPrinterIndex(int Value) { qt().PrinterSetPrinterIndex(this, Value); }
void TPrinter::SetPrinter(const std::string& aName) { qt().PrinterSetPrinter(this, aName); }
std::string TPrinter::PrinterName() { return qt().PrinterPrinterName(this); }
bool TPrinter::CanPrint() { return qt().PrinterCanPrint(this); }
TStrings* TPrinter::Fonts() { return qt().PrinterFonts(this); }
void TPrinter::SetPaperSize(int Width, int Height) { qt().PrinterSetPaperSize(this, Width, Height); }
// No state of a print job is kept on this side; BeginDoc(), NewPage(), EndDoc() and Abort() pass
// straight through in the order the program calls them.
void TPrinter::BeginDoc() { qt().PrinterBeginDoc(this); }
void TPrinter::NewPage() { qt().PrinterNewPage(this); }
void TPrinter::EndDoc() { qt().PrinterEndDoc(this); }
void TPrinter::Abort() { qt().PrinterAbort(this); }
