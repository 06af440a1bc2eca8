// Members of TGraphic, TBrush, TCanvas, TRasterImage, TIcon and TPicture.
#include "bindings/classlib/graphics_members.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "core/vp_type.h"
#include "platform/classes/streams.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"

namespace {

int intArg(const Variant& Params, int K) { return Params.at(K).toInt32(); }

// The rectangle Left, Top, Right, Bottom from the first four arguments.
TRect rectArg(const Variant& Params) {
  return Rect(intArg(Params, 0), intArg(Params, 1), intArg(Params, 2), intArg(Params, 3));
}

using TCanvasFigure = void (TCanvas::*)(int, int, int, int, int, int, int, int);
// Arc, Chord and Pie: the bounding box, then the start and end radial points.
TCallNativeMethod figure(TCanvasFigure Fn) {
  return ArgProcedure<TCanvas>([Fn](TCanvas* c, const Variant& p) {
    (c->*Fn)(intArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3), intArg(p, 4), intArg(p, 5), intArg(p, 6),
             intArg(p, 7));
  });
}

using TCanvasBox = void (TCanvas::*)(int, int, int, int);
TCallNativeMethod box(TCanvasBox Fn) {
  return ArgProcedure<TCanvas>(
      [Fn](TCanvas* c, const Variant& p) { (c->*Fn)(intArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3)); });
}

using TCanvasRectProc = void (TCanvas::*)(const TRect&);
TCallNativeMethod rectProc(TCanvasRectProc Fn) {
  return ArgProcedure<TCanvas>([Fn](TCanvas* c, const Variant& p) { (c->*Fn)(rectArg(p)); });
}

}  // namespace

void ImportGraphicMembers(TVpType* AType) {
  AType->AddTypeMethod(
      "procedure LoadFromFile(FileName: string)",
      ArgProcedure<TGraphic>([](TGraphic* g, const Variant& p) { g->LoadFromFile(p.at(0).toString()); }));
  AType->AddTypeMethod(
      "procedure SaveToFile(FileName: string)",
      ArgProcedure<TGraphic>([](TGraphic* g, const Variant& p) { g->SaveToFile(p.at(0).toString()); }));
  AType->AddTypeMethod(
      "procedure SaveToStream(Stream: TStream)",
      ArgProcedure<TGraphic>([](TGraphic* g, const Variant& p) { g->SaveToStream(ObjectArg<TStream>(p.at(0))); }));
  AType->AddTypeMethod(
      "procedure LoadFromStream(Stream: TStream)",
      ArgProcedure<TGraphic>([](TGraphic* g, const Variant& p) { g->LoadFromStream(ObjectArg<TStream>(p.at(0))); }));
  AddAccessorProperty<&TGraphic::Height, &TGraphic::SetHeight>(AType, {{"Height", "Integer"}});
  AddAccessorProperty<&TGraphic::Width, &TGraphic::SetWidth>(AType, {{"Width", "Integer"}});
  AddAccessorProperty<&TGraphic::Transparent, &TGraphic::SetTransparent>(AType, {{"Transparent", "Boolean"}});
  AddAccessorProperty<&TGraphic::MimeType>(AType, {{"MimeType", "string"}});
}

void ImportBrushMembers(TVpType* AType) {
  AddAccessorProperty<&TBrush::Bitmap, &TBrush::SetBitmap>(AType, {{"Bitmap", "TBitmap"}});
}

void ImportCanvasMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer)", figure(&TCanvas::Arc));
  AType->AddTypeMethod("procedure Chord(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer)", figure(&TCanvas::Chord));
  AType->AddTypeMethod("procedure CopyRect(const Dest: TRect; Canvas: TCanvas; const Source: TRect)",
                       ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->CopyRect(RecordArg<TRect>(p.at(0)), ObjectArg<TCanvas>(p.at(1)), RecordArg<TRect>(p.at(2)));
                       }));
  AType->AddTypeMethod("procedure Draw(X, Y: Integer; Graphic: TGraphic)",
                       ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->Draw(intArg(p, 0), intArg(p, 1), ObjectArg<TGraphic>(p.at(2)));
                       }));
  AType->AddTypeMethod("procedure FillRect(Left, Top, Right, Bottom: Integer)", rectProc(&TCanvas::FillRect));
  AType->AddTypeMethod("procedure DrawFocusRect(Left, Top, Right, Bottom: Integer)", rectProc(&TCanvas::DrawFocusRect));
  AType->AddTypeMethod("procedure Ellipse(X1, Y1, X2, Y2: Integer)", box(&TCanvas::Ellipse));
  AType->AddTypeMethod("procedure FloodFill(X, Y: Integer; Color: TColor; FillStyle: TFillStyle)",
                       ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->FloodFill(intArg(p, 0), intArg(p, 1), intArg(p, 2),
                                      static_cast<TGraphicsFillStyle>(intArg(p, 3)));
                       }));
  AType->AddTypeMethod("procedure FrameRect(Left, Top, Right, Bottom: Integer)", rectProc(&TCanvas::FrameRect));
  AType->AddTypeMethod("procedure LineTo(X, Y: Integer)", ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->LineTo(intArg(p, 0), intArg(p, 1));
                       }));
  AType->AddTypeMethod("procedure MoveTo(X, Y: Integer)", ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->MoveTo(intArg(p, 0), intArg(p, 1));
                       }));
  AType->AddTypeMethod("procedure Pie(X1, Y1, X2, Y2, X3, Y3, X4, Y4: Integer)", figure(&TCanvas::Pie));
  AType->AddTypeMethod("procedure Rectangle(X1, Y1, X2, Y2: Integer)", box(&TCanvas::Rectangle));
  AType->AddTypeMethod("procedure Refresh", Procedure<TCanvas>([](TCanvas* c) { c->Refresh(); }));
  AType->AddTypeMethod(
      "procedure RoundRect(X1, Y1, X2, Y2, X3, Y3: Integer)", ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
        c->RoundRect(intArg(p, 0), intArg(p, 1), intArg(p, 2), intArg(p, 3), intArg(p, 4), intArg(p, 5));
      }));
  AType->AddTypeMethod("procedure StretchDraw(Left, Top, Right, Bottom: Integer; Graphic: TGraphic)",
                       ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->StretchDraw(rectArg(p), ObjectArg<TGraphic>(p.at(4)));
                       }));
  AType->AddTypeMethod("procedure TextOut(X, Y: Integer; const Text: string)",
                       ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
                         c->TextOut(intArg(p, 0), intArg(p, 1), p.at(2).toString());
                       }));
  AType->AddTypeMethod(
      "procedure TextRect(RectLeft, RectTop, RectRight, RectBottom, X, Y: Integer; const Text: string)",
      ArgProcedure<TCanvas>([](TCanvas* c, const Variant& p) {
        c->TextRect(rectArg(p), intArg(p, 4), intArg(p, 5), p.at(6).toString());
      }));
  AType->AddTypeMethod(
      "function TextHeight(const Text: string): Integer",
      Function<TCanvas>([](TCanvas* c, const Variant& p) { return c->TextHeight(p.at(0).toString()); }));
  AType->AddTypeMethod(
      "function TextWidth(const Text: string): Integer",
      Function<TCanvas>([](TCanvas* c, const Variant& p) { return c->TextWidth(p.at(0).toString()); }));
  // Each read is a copy of the pen position, held by the value itself.
  AType->AddProperty(
      "PenPos", "TPoint", [](TObject* i) { return RecordResult(As<TCanvas>(i)->PenPos()); },
      [](TObject* i, const Variant& v) { As<TCanvas>(i)->SetPenPos(RecordArg<TPoint>(v)); });
  AType->AddProperty(
      "Handle", "HDC", [](TObject* i) { return Variant(static_cast<long long>(As<TCanvas>(i)->Handle())); },
      [](TObject* i, const Variant& v) { As<TCanvas>(i)->SetHandle(static_cast<std::uint32_t>(v.toInt64())); });
  AType->AddIndexedProperty(
      "Pixels", "TColor", "Integer, Integer",
      [](TObject* i, const Variant& a) { return Variant(As<TCanvas>(i)->Pixels(intArg(a, 0), intArg(a, 1))); },
      [](TObject* i, const Variant& a) {
        As<TCanvas>(i)->SetPixels(intArg(a, 0), intArg(a, 1), intArg(a, 2));
        return Variant();
      });
}

void ImportRasterImageMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Mask(ATransparentColor: TColor)",
                       ArgProcedure<TRasterImage>([](TRasterImage* r, const Variant& p) { r->Mask(intArg(p, 0)); }));
  AType->AddTypeMethod("procedure FreeImage", Procedure<TRasterImage>([](TRasterImage* r) { r->FreeImage(); }));
  AddAccessorProperty<&TRasterImage::Canvas>(AType, {{"Canvas", "TCanvas"}});
}

void ImportIconMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure Delete(Aindex: Integer)",
                       ArgProcedure<TIcon>([](TIcon* icon, const Variant& p) { icon->Delete(intArg(p, 0)); }));
}

void ImportPictureMembers(TVpType* AType) {
  // Each typed property replaces a graphic of another class by an empty one of its own.
  AddAccessorProperty<&TPicture::Bitmap, &TPicture::SetBitmap>(AType, {{"Bitmap", "TBitmap"}});
  AddAccessorProperty<&TPicture::Icon, &TPicture::SetIcon>(AType, {{"Icon", "TIcon"}});
  AddAccessorProperty<&TPicture::Jpeg, &TPicture::SetJpeg>(AType, {{"Jpeg", "TJpegImage"}});
  AddAccessorProperty<&TPicture::Pixmap, &TPicture::SetPixmap>(AType, {{"Pixmap", "TPixmap"}});
  AddAccessorProperty<&TPicture::PNG, &TPicture::SetPNG>(AType, {{"PNG", "TPortableNetworkGraphic"}});
  AddAccessorProperty<&TPicture::PNM, &TPicture::SetPNM>(AType, {{"PNM", "TPortableAnyMapGraphic"}});
  AddAccessorProperty<&TPicture::Graphic, &TPicture::SetGraphic>(AType, {{"Graphic", "TGraphic"}});
  AddAccessorProperty<&TPicture::Height>(AType, {{"Height", "Integer"}});
  AddAccessorProperty<&TPicture::Width>(AType, {{"Width", "Integer"}});
  // The default text of FileExt runs to the end of the declaration: an empty
  // extension, with which the file name's extension chooses the format.
  AType->AddTypeMethod("procedure SaveToFile(const Filename: string; const FileExt: string = ')",
                       ArgProcedure<TPicture>([](TPicture* pic, const Variant& p) {
                         pic->SaveToFile(p.at(0).toString(), p.at(1).toString());
                       }));
  AType->AddTypeMethod(
      "procedure SaveToStream(Stream: TStream)",
      ArgProcedure<TPicture>([](TPicture* pic, const Variant& p) { pic->SaveToStream(ObjectArg<TStream>(p.at(0))); }));
  AType->AddTypeMethod("procedure SaveToStreamWithFileExt(Stream: TStream; const FileExt: string)",
                       ArgProcedure<TPicture>([](TPicture* pic, const Variant& p) {
                         pic->SaveToStreamWithFileExt(ObjectArg<TStream>(p.at(0)), p.at(1).toString());
                       }));
  AType->AddTypeMethod(
      "procedure LoadFromFile(const Filename: string)",
      ArgProcedure<TPicture>([](TPicture* pic, const Variant& p) { pic->LoadFromFile(p.at(0).toString()); }));
  AType->AddTypeMethod("procedure LoadFromStream(Stream: TStream)",
                       ArgProcedure<TPicture>(
                           [](TPicture* pic, const Variant& p) { pic->LoadFromStream(ObjectArg<TStream>(p.at(0))); }));
  AType->AddTypeMethod("procedure LoadFromStreamWithFileExt(Stream: TStream; const FileExt: string)",
                       ArgProcedure<TPicture>([](TPicture* pic, const Variant& p) {
                         pic->LoadFromStreamWithFileExt(ObjectArg<TStream>(p.at(0)), p.at(1).toString());
                       }));
}
