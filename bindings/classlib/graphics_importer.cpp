/*
 * Makes the graphics classes known to scripts: constant tables list the classes, their value
 * types, the copy-mode constants and two colour routines, and kTables hands them to the importer
 * macro. The class table points to the registration functions of graphics_members, while the two
 * routine wrappers convert their arguments here. A script's Create on one of these types reaches
 * this importer through TObject_Create.
 */
#include "bindings/classlib/graphics_importer.h"

#include "bindings/classlib/class_table.h"
#include "bindings/classlib/classes_consts.h"
#include "bindings/classlib/graphics_members.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"

namespace {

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

// TCopyMode is registered below as a plain integer, so the modes are integer constants and not
// members of an enumeration.
const TIntegerConst kCopyModes[] = {
    {"cmBlackness", cmBlackness},   {"cmDstInvert", cmDstInvert},   {"cmMergeCopy", cmMergeCopy},
    {"cmMergePaint", cmMergePaint}, {"cmNotSrcCopy", cmNotSrcCopy}, {"cmNotSrcErase", cmNotSrcErase},
    {"cmPatCopy", cmPatCopy},       {"cmPatInvert", cmPatInvert},   {"cmPatPaint", cmPatPaint},
    {"cmSrcAnd", cmSrcAnd},         {"cmSrcCopy", cmSrcCopy},       {"cmSrcErase", cmSrcErase},
    {"cmSrcInvert", cmSrcInvert},   {"cmSrcPaint", cmSrcPaint},     {"cmWhiteness", cmWhiteness},
};

Variant callRGBToColor(TObject*, Variant& Params) {
  // The cast keeps the low 8 bits and does not clamp: 255 stays 255, 256 becomes 0, 300 becomes 44
  // and -1 becomes 255.
  auto byte = [&](int k) { return static_cast<std::uint8_t>(Params.at(k).toInt32()); };
  return Variant(RGBToColor(byte(0), byte(1), byte(2)));
}

Variant callColorToRGB(TObject*, Variant& Params) { return Variant(ColorToRGB(Params.at(0).toInt32())); }

// Holds the classes of kClasses except TRasterImage, so a new graphics class that scripts may
// create needs an entry in both tables.
TClass (*const kOwnConstructors[])() = {
    classOf<TBitmap>,
    classOf<TFont>,
    classOf<TPen>,
    classOf<TBrush>,
    classOf<TCanvas>,
    classOf<TGraphic>,
    classOf<TPicture>,
    classOf<TIcon>,
    classOf<TPixmap>,
    classOf<TPortableNetworkGraphic>,
    classOf<TPortableAnyMapGraphic>,
    classOf<TJpegImage>,
    classOf<TGIFImage>,
};
// Names used in member declarations need a type here; the Handle property of TCanvas, for one, is
// declared as HDC and travels as an integer.
const TSimpleTypeEntry kSimpleTypes[] = {{"TFontName", btString}, {"TCopyMode", btInt}, {"HDC", btInt}};
// FloodFill's declaration names the fill style "TFillStyle"; scripts know it
// under its own name too.
const TTypeEntry kTypes[] = {
    {&TI_TFontPitch},         {&TI_TFontCharSet},       {&TI_TFontStyle},
    {&TI_TFontStyles},        {&TI_TFontQuality},       {&TI_TFPPenStyle},
    {&TI_TFPPenMode},         {&TI_TFPBrushStyle},      {&TI_TGraphicsFillStyle, "TFillStyle"},
    {&TI_TFillMode},          {&TI_TCanvasStates},      {&TI_TCanvasState},
    {&TI_TCanvasOrientation}, {&TI_TTransparentMode},   {&TI_TGraphicsDrawEffect},
    {&TI_TGraphicsColor},     {&TI_TGraphicsFillStyle},
};
const TRoutineEntry kRoutines[] = {
    {"function RGBToColor(R, G, B: Byte): TColor", callRGBToColor},
    {"function ColorToRGB(Color: TColor): Longint", callColorToRGB},
};
// Unlike the table of the general classes this can be a plain object, since it refers to arrays of
// this file alone. EventBridges is not named and so keeps its default.
const TImportTables kTables{.Classes = kClasses,
                            .Types = kTypes,
                            .SimpleTypes = kSimpleTypes,
                            .Consts = kCopyModes,
                            .Routines = kRoutines,
                            .OwnConstructors = kOwnConstructors};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TGraphicsImport, kTables)
