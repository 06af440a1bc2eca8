/*
 * Makes the graphics classes, their value types, the copy-mode constants and two colour functions
 * known to the script compiler. One class table serves two steps: AddClasses registers its rows,
 * and ImportTypeProps uses the same rows to add the members of a given descriptor. CreateObject
 * works from a separate list of classes, and the remaining overrides pass their data to the
 * callback they are given.
 */
#include "bindings/classlib/vpi_graphics.h"

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/classes_consts.h"
#include "bindings/classlib/graphics_members.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"

VELKO_CLASS_DEFINE(TGraphicsImport, TClassImporter, [] { return static_cast<TObject*>(new TGraphicsImport); })

namespace {

// A null function means that the row registers the class without adding members here.
const TClassEntry kClasses[] = {
    {classOf<TFont>, "", nullptr},
    {classOf<TPen>, "", nullptr},
    {classOf<TBrush>, "", ImportBrushMembers},
    {classOf<TCanvas>, "", ImportCanvasMembers},
    {classOf<TGraphic>, "", ImportGraphicMembers},
    {classOf<TPicture>, "", ImportPictureMembers},
    {classOf<TRasterImage>, "", ImportRasterImageMembers},
    {classOf<TBitmap>, "", nullptr},
    {classOf<TIcon>, "", ImportIconMembers},
    {classOf<TPixmap>, "", nullptr},
    {classOf<TPortableNetworkGraphic>, "", nullptr},
    {classOf<TPortableAnyMapGraphic>, "", nullptr},
    {classOf<TJpegImage>, "", nullptr},
    {classOf<TGIFImage>, "", nullptr},
};

const TIntegerConst kCopyModes[] = {
    {"cmBlackness", cmBlackness},   {"cmDstInvert", cmDstInvert},   {"cmMergeCopy", cmMergeCopy},
    {"cmMergePaint", cmMergePaint}, {"cmNotSrcCopy", cmNotSrcCopy}, {"cmNotSrcErase", cmNotSrcErase},
    {"cmPatCopy", cmPatCopy},       {"cmPatInvert", cmPatInvert},   {"cmPatPaint", cmPatPaint},
    {"cmSrcAnd", cmSrcAnd},         {"cmSrcCopy", cmSrcCopy},       {"cmSrcErase", cmSrcErase},
    {"cmSrcInvert", cmSrcInvert},   {"cmSrcPaint", cmSrcPaint},     {"cmWhiteness", cmWhiteness},
};

Variant callRGBToColor(TObject*, Variant& Params) {
  // The cast keeps only the low 8 bits, so an argument of 300 becomes 44 and -1 becomes 255;
  // nothing is clamped or refused.
  auto byte = [&](int k) { return static_cast<std::uint8_t>(Params.at(k).toInt32()); };
  return Variant(RGBToColor(byte(0), byte(1), byte(2)));
}

Variant callColorToRGB(TObject*, Variant& Params) { return Variant(ColorToRGB(Params.at(0).toInt32())); }

}  // namespace

TObject* TGraphicsImport::CreateObject(TClass AClass) {
  // The comparison is for the exact class, so a descendant of a listed class does not match.
  // TRasterImage is in kClasses but not here. A new class that scripts should create this way
  // needs an entry in both places.
  for (TClass c : {TBitmap::StaticClass(), TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(),
                   TCanvas::StaticClass(), TGraphic::StaticClass(), TPicture::StaticClass(), TIcon::StaticClass(),
                   TPixmap::StaticClass(), TPortableNetworkGraphic::StaticClass(),
                   TPortableAnyMapGraphic::StaticClass(), TJpegImage::StaticClass(), TGIFImage::StaticClass()})
    if (AClass == c) return c->createPlain();
  // Null tells the caller that this importer did not build the object.
  return nullptr;
}

void TGraphicsImport::ImportTypeProps(TVpType* AType) { ImportClassTable(kClasses, AType); }

void TGraphicsImport::AddSimpleTypes(const TAddSimpleTypeProc& AddSimpleType) {
  AddSimpleType("TFontName", btString);
  // An integer type, so the cm constants, which AddConsts registers as Integer, can be used as its
  // values.
  AddSimpleType("TCopyMode", btInt);
  AddSimpleType("HDC", btInt);
}

void TGraphicsImport::AddTypeInfos(const TAddTypeProc& AddType) {
  // FloodFill's declaration names the fill style "TFillStyle"; scripts know
  // it under its own name too.
  const std::pair<PTypeInfo, const char*> types[] = {
      {&TI_TFontPitch, ""},         {&TI_TFontCharSet, ""},       {&TI_TFontStyle, ""},
      {&TI_TFontStyles, ""},        {&TI_TFontQuality, ""},       {&TI_TFPPenStyle, ""},
      {&TI_TFPPenMode, ""},         {&TI_TFPBrushStyle, ""},      {&TI_TGraphicsFillStyle, "TFillStyle"},
      {&TI_TFillMode, ""},          {&TI_TCanvasStates, ""},      {&TI_TCanvasState, ""},
      {&TI_TCanvasOrientation, ""}, {&TI_TTransparentMode, ""},   {&TI_TGraphicsDrawEffect, ""},
      {&TI_TGraphicsColor, ""},     {&TI_TGraphicsFillStyle, ""},
  };
  // An empty name keeps the type's own name; a non-empty one registers it under that name.
  for (const auto& [type, name] : types) AddType(type, name);
}

void TGraphicsImport::AddClasses(const TAddClassProc& AddClass, const TAddRecordTypeProc&) {
  // Passes this object along as the importer of the classes in the table.
  AddClassTable(kClasses, AddClass, this);
}

void TGraphicsImport::AddConsts(const TAddConstProc& AddConst) {
  for (const TIntegerConst& c : kCopyModes) AddConst(c.Name, "Integer", Variant(c.Value));
}

void TGraphicsImport::AddMethods(const TAddMethodProc& AddMethod) {
  // The wrapper reads R, G and B from positions 0, 1 and 2, so the order in this declaration
  // matters.
  AddMethod("function RGBToColor(R, G, B: Byte): TColor", callRGBToColor);
  AddMethod("function ColorToRGB(Color: TColor): Longint", callColorToRGB);
}
