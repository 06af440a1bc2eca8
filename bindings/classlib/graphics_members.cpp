// Members of TGraphic, TBrush, TCanvas, TRasterImage, TIcon and TPicture.
#include "bindings/classlib/graphics_members.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/type_descriptors.h"
#include "platform/classes/streams.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"

namespace {

// K counts the script's arguments from 0, in the order of the declaration text.
int intArg(const Variant& Params, int K) { return Params.at(K).toInt32(); }

// The rectangle Left, Top, Right, Bottom from the first four arguments.
TRect rectArg(const Variant& Params) {
  // Uses up elements 0 to 3, so a wrapper with further parameters reads them from index 4 on.
  return Rect(intArg(Params, 0), intArg(Params, 1), intArg(Params, 2), intArg(Params, 3));
}

using TCanvasRectProc = void (TCanvas::*)(const TRect&);
// Bridges a difference in shape: the script passes four integers where the native method takes one
// TRect. Native cannot do this, as it converts one array element for one C++ parameter.
// FillRect(10, 20, 110, 70) thus arrives as a single rectangle with Left 10, Top 20, Right 110 and
// Bottom 70.
TCallNativeMethod rectProc(TCanvasRectProc Fn) {
  return ArgProcedure<TCanvas>([Fn](TCanvas* c, const Variant& p) { (c->*Fn)(rectArg(p)); });
}

}  // namespace

void ImportGraphicMembers(TVpType* AType) {
  // Native takes the number and types of the arguments from the C++ signature, not from the text.
  // The compiler does not compare the two, so a change to either must be carried over to the other
  // by hand.
  AType->AddTypeMethod("procedure LoadFromFile(FileName: string)", Native<TGraphic>(&TGraphic::LoadFromFile));
  AType->AddTypeMethod("procedure SaveToFile(FileName: string)", Native<TGraphic>(&TGraphic::SaveToFile));
  // Not wrapped in TakingNil, so the call refuses a nil stream instead of passing it on.
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<TGraphic>(&TGraphic::SaveToStream));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<TGraphic>(&TGraphic::LoadFromStream));
  AddAccessorProperty<&TGraphic::Height, &TGraphic::SetHeight>(AType, {{"Height", "Integer"}});
  AddAccessorProperty<&TGraphic::Width, &TGraphic::SetWidth>(AType, {{"Width", "Integer"}});
  AddAccessorProperty<&TGraphic::Transparent, &TGraphic::SetTransparent>(AType, {{"Transparent", "Boolean"}});
  // With no second accessor the setter stays empty and the property can be read but not written.
  AddAccessorProperty<&TGraphic::MimeType>(AType, {{"MimeType", "string"}});
}

void ImportBrushMembers(TVpType* AType) {
  AddAccessorProperty<&TBrush::Bitmap, &TBrush::SetBitmap>(AType, {{"Bitmap", "TBitmap"}});
}

void ImportCanvasMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer)", Native<TCanvas>(&TCanvas::Arc));
  AType->AddTypeMethod("procedure Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer)", Native<TCanvas>(&TCanvas::Chord));
  // Here the script passes whole TRect records, so the plain binding fits: element 0 is Dest, 1
  // the source canvas and 2 Source, the records being copied out of their values.
  AType->AddTypeMethod("procedure CopyRect(const Dest: TRect; Canvas: TCanvas; const Source: TRect)",
                       Native<TCanvas>(&TCanvas::CopyRect));
  AType->AddTypeMethod("procedure Draw(X, Y: Integer; Graphic: TGraphic)", Native<TCanvas>(&TCanvas::Draw));
  AType->AddTypeMethod("procedure FillRect(Left, Top, Right, Bottom: Integer)", rectProc(&TCanvas::FillRect));
  AType->AddTypeMethod("procedure DrawFocusRect(Left, Top, Right, Bottom: Integer)",
                       rectProc(&TCanvas::DrawFocusRect));
  AType->AddTypeMethod("procedure Ellipse(X1, Y1, X2, Y2: Integer)", Native<TCanvas>(&TCanvas::Ellipse));
  // The type name TFillStyle resolves through the alias in kTypes of the graphics importer;
  // without that entry this declaration would name an unknown type. The style itself arrives as an
  // integer and is cast to the native enumeration.
  AType->AddTypeMethod("procedure FloodFill(X, Y: Integer; Color: TColor; FillStyle: TFillStyle)",
                       Native<TCanvas>(&TCanvas::FloodFill));
  AType->AddTypeMethod("procedure FrameRect(Left, Top, Right, Bottom: Integer)", rectProc(&TCanvas::FrameRect));
  AType->AddTypeMethod("procedure LineTo(X, Y: Integer)", Native<TCanvas>(&TCanvas::LineTo));
  AType->AddTypeMethod("procedure MoveTo(X, Y: Integer)", Native<TCanvas>(&TCanvas::MoveTo));
  AType->AddTypeMethod("procedure Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer)", Native<TCanvas>(&TCanvas::Pie));
  AType->AddTypeMethod("procedure Rectangle(X1, Y1, X2, Y2: Integer)", Native<TCanvas>(&TCanvas::Rectangle));
  // A method without parameters is bound as TNativeWithoutParams, so the call hands over the
  // object and no argument array.
  AType->AddTypeMethod("procedure Refresh", Native<TCanvas>(&TCanvas::Refresh));
  AType->AddTypeMethod("procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", Native<TCanvas>(&TCanvas::RoundRect));
  AType->AddTypeMethod("procedure StretchDraw(Left, Top, Right, Bottom: Integer; Graphic: TGraphic)",
                       ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         // Elements 0 to 3 make the rectangle and element 4 is the graphic,
                         // matching the five parameters in the text.
                         c->StretchDraw(rectArg(p), ObjectArg<TGraphic>(p.at(4)));
                       }));
  AType->AddTypeMethod("procedure TextOut(X, Y: Integer; const Text: string)", Native<TCanvas>(&TCanvas::TextOut));
  AType->AddTypeMethod(
      "procedure TextRect(RectLeft, RectTop, RectRight, RectBottom, X, Y: Integer; const Text: string)",
      ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
        // Seven script arguments become four native ones: 0 to 3 the rectangle, 4 and 5 the text
        // position X and Y, 6 the text.
        c->TextRect(rectArg(p), intArg(p, 4), intArg(p, 5), p.at(6).toString());
      }));
  AType->AddTypeMethod("function TextHeight(const Text: string): Integer", Native<TCanvas>(&TCanvas::TextHeight));
  AType->AddTypeMethod("function TextWidth(const Text: string): Integer", Native<TCanvas>(&TCanvas::TextWidth));
  // Each read is a copy of the pen position, held by the value itself.
  AType->AddProperty(
      "PenPos", "TPoint", [](TObject* i) { return RecordResult(As<TCanvas>(i)->PenPos()); },
      [](TObject* i, const Variant& v) { As<TCanvas>(i)->SetPenPos(RecordArg<TPoint>(v)); });
  // Read as a 64-bit integer, the widest the Variant takes here. On writing, the cast to 32 bits
  // drops the higher ones, so 4294967301 (2 to the 32nd plus 5) would set handle 5.
  AType->AddProperty(
      "Handle", "HDC", [](TObject* i) { return Variant(static_cast<long long>(As<TCanvas>(i)->Handle())); },
      [](TObject* i, const Variant& v) { As<TCanvas>(i)->SetHandle(static_cast<std::uint32_t>(v.toInt64())); });
  // Both indexes travel in the argument array, which Native reads by position: X is element 0 and
  // Y element 1.
  AType->AddIndexedProperty("Pixels", "TColor", "Integer, Integer", Native<TCanvas>(&TCanvas::Pixels),
                            Native<TCanvas>(&TCanvas::SetPixels));
}

void ImportRasterImageMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Mask(ATransparentColor: TColor)", Native<TRasterImage>(&TRasterImage::Mask));
  AType->AddTypeMethod("procedure FreeImage", Native<TRasterImage>(&TRasterImage::FreeImage));
  // There is no setter, so a script can draw on the canvas of the image but cannot put another
  // canvas in its place.
  AddAccessorProperty<&TRasterImage::Canvas>(AType, {{"Canvas", "TCanvas"}});
}

void ImportIconMembers(TVpType* AType) {
  // The integer index is passed on as it stands; this binding makes no range check of its own.
  AType->AddTypeMethod("procedure Delete(Aindex: Integer)", Native<TIcon>(&TIcon::Delete));
}

void ImportPictureMembers(TVpType* AType) {
  // Each typed property replaces a graphic of another class by an empty one of its own.
  AddAccessorProperty<&TPicture::Bitmap, &TPicture::SetBitmap>(AType, {{"Bitmap", "TBitmap"}});
  AddAccessorProperty<&TPicture::Icon, &TPicture::SetIcon>(AType, {{"Icon", "TIcon"}});
  AddAccessorProperty<&TPicture::Jpeg, &TPicture::SetJpeg>(AType, {{"Jpeg", "TJpegImage"}});
  AddAccessorProperty<&TPicture::Pixmap, &TPicture::SetPixmap>(AType, {{"Pixmap", "TPixmap"}});
  AddAccessorProperty<&TPicture::PNG, &TPicture::SetPNG>(AType, {{"PNG", "TPortableNetworkGraphic"}});
  AddAccessorProperty<&TPicture::PNM, &TPicture::SetPNM>(AType, {{"PNM", "TPortableAnyMapGraphic"}});
  // Declared with the base class TGraphic, so it reads and assigns a graphic of whatever class,
  // where the properties above are tied to one class.
  AddAccessorProperty<&TPicture::Graphic, &TPicture::SetGraphic>(AType, {{"Graphic", "TGraphic"}});
  // Read-only here and in the next line, in contrast to Height and Width of TGraphic, which have
  // setters.
  AddAccessorProperty<&TPicture::Height>(AType, {{"Height", "Integer"}});
  AddAccessorProperty<&TPicture::Width>(AType, {{"Width", "Integer"}});
  // The default text of FileExt runs to the end of the declaration: an empty
  // extension, with which the file name's extension chooses the format.
  AType->AddTypeMethod("procedure SaveToFile(const Filename: string; const FileExt: string = ')",
                       Native<TPicture>(&TPicture::SaveToFile));
  AType->AddTypeMethod("procedure SaveToStream(Stream: TStream)", Native<TPicture>(&TPicture::SaveToStream));
  // A stream has no file name to tell the format, so the extension is a separate argument and,
  // unlike in SaveToFile, has no default.
  AType->AddTypeMethod("procedure SaveToStreamWithFileExt(Stream: TStream; const FileExt: string)",
                       Native<TPicture>(&TPicture::SaveToStreamWithFileExt));
  AType->AddTypeMethod("procedure LoadFromFile(const Filename: string)", Native<TPicture>(&TPicture::LoadFromFile));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)", Native<TPicture>(&TPicture::LoadFromStream));
  // Counterpart of SaveToStreamWithFileExt with the same argument order: element 0 is the stream
  // and element 1 the extension.
  AType->AddTypeMethod("procedure LoadFromStreamWithFileExt(Stream: TStream; const FileExt: string)",
                       Native<TPicture>(&TPicture::LoadFromStreamWithFileExt));
}
