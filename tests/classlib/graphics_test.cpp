/*
 * Checks graphics objects as scripts use them: construction, constants, colour conversion,
 * painting on a bitmap's canvas, and pictures saved to and loaded from files. Objects come back as
 * reference numbers that LiveObjects::Resolve turns into pointers, so a test can paint through a
 * registered call and read the pixel from the native canvas, or the reverse. The canvas test is
 * one running scene: the colours expected at a step depend on what the steps before it painted, so
 * its order matters.
 */
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bindings/classlib/wrapper_args.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"
#include "platform/gui/win_control.h"
#include "platform/rtl/core_shared.h"
#include "tests/classlib/classlib_fixture.h"
#include "tests/support/temp_folder.h"

namespace {

TEST_F(ClasslibTest, GraphicsObjectsAreBuiltByTheirOwnConstructors) {
  for (TClass cls :
       {TBitmap::StaticClass(), TPortableNetworkGraphic::StaticClass(), TPortableAnyMapGraphic::StaticClass(),
        TFont::StaticClass(), TCanvas::StaticClass(), TPicture::StaticClass()}) {
    TObject* made = create(cls->name);
    ASSERT_NE(made, nullptr) << cls->name;
    // Compares the exact class, so a base class built in its place would fail.
    EXPECT_EQ(made->ClassType(), cls);
    free(made);
  }
  // An abstract image class has no constructor a script could use.
  EXPECT_THROW(create("TRasterImage"), EInvalidCast);
}

TEST_F(ClasslibTest, GraphicsTypesConstantsAndColourConversions) {
  EXPECT_EQ(constant("cmSrcCopy").toInt32(), 0xCC0020);
  EXPECT_EQ(constant("cmBlackness").toInt32(), 0x42);
  EXPECT_EQ(constant("cmWhiteness").toInt32(), 0xFF0062);
  EXPECT_EQ(constant("psinsideFrame").toInt32(), 5);
  EXPECT_EQ(constant("csPenvalid").toInt32(), 2);
  EXPECT_EQ(constant("bsPattern").toInt32(), 9);
  EXPECT_EQ(constant("fsBorder").toInt32(), 1);
  for (const char* name : {"TFillStyle", "TGraphicsFillStyle", "TFontStyles", "TFPPenMode"})
    EXPECT_NE(compiler.Types.Find(name), nullptr) << name;
  EXPECT_EQ(type("TFillStyle")->BaseType, btEnum);
  EXPECT_EQ(type("TFontCharSet")->BaseType, btInt);
  EXPECT_EQ(type("TFontName")->BaseType, btString);
  EXPECT_EQ(type("HDC")->BaseType, btInt);

  EXPECT_EQ(callGlobal("RGBToColor", {Variant(255), Variant(0), Variant(0)}).toInt32(), 255);
  // Red is the lowest byte and blue the third, so full blue is 255 * 65536 = 16711680.
  EXPECT_EQ(callGlobal("RGBToColor", {Variant(0), Variant(0), Variant(255)}).toInt32(), 16711680);
  // The top byte is dropped: 0x7F123456 keeps its lower three bytes, 0x123456.
  EXPECT_EQ(callGlobal("ColorToRGB", {Variant(0x7F123456)}).toInt32(), 0x123456);
  // The actual colour depends on the system, so only the cleared top byte is checked.
  const int face = callGlobal("ColorToRGB", {Variant(static_cast<int>(clBtnFace))}).toInt32();
  EXPECT_EQ(face & 0xFF000000, 0) << "a system colour becomes its RGB value";
}

TEST_F(ClasslibTest, ScriptsDrawOnABitmapsCanvas) {
  // The size has to be set before painting; 8 by 6 gives x from 0 to 7 and y from 0 to 5.
  TObject* bmp = create("TBitmap");
  set("TGraphic", "Width", bmp, Variant(8));
  set("TGraphic", "Height", bmp, Variant(6));
  EXPECT_EQ(get("TGraphic", "Width", bmp).toInt32(), 8);
  // The canvas belongs to the bitmap: it is not freed here and must not be used once bmp is freed.
  auto* canvas = static_cast<TCanvas*>(LiveObjects::Resolve(get("TRasterImage", "Canvas", bmp).toInt64()));
  ASSERT_NE(canvas, nullptr);

  canvas->Brush()->SetColor(clRed);
  // The right and bottom edges are left out: x runs from 0 to 3, so (3, 5) turns red and (4, 0)
  // stays black.
  call("TCanvas", "FillRect", canvas, {Variant(0), Variant(0), Variant(4), Variant(6)});
  EXPECT_EQ(getIndexed("TCanvas", "Pixels", canvas, {Variant(3), Variant(5)}).toInt32(), clRed);
  EXPECT_EQ(getIndexed("TCanvas", "Pixels", canvas, {Variant(4), Variant(0)}).toInt32(), clBlack);
  // The value to store follows the indices in the same list, here x, y and then the colour.
  setIndexed("TCanvas", "Pixels", canvas, {Variant(7), Variant(0), Variant(static_cast<int>(clLime))});
  EXPECT_EQ(canvas->Pixels(7, 0), clLime);

  // A flood fill of the black area from (6, 3) stops at the red rectangle.
  canvas->Brush()->SetColor(clBlue);
  // With fsSurface the fill spreads over pixels of the given colour, black, so the lime pixel at
  // (7, 0) is kept as well.
  call("TCanvas", "FloodFill", canvas,
       {Variant(6), Variant(3), Variant(static_cast<int>(clBlack)), constant("fsSurface")});
  EXPECT_EQ(canvas->Pixels(5, 5), clBlue);
  EXPECT_EQ(canvas->Pixels(2, 2), clRed);
  EXPECT_EQ(canvas->Pixels(7, 0), clLime);

  canvas->Pen()->SetColor(clWhite);
  call("TCanvas", "MoveTo", canvas, {Variant(0), Variant(1)});
  // Paints x from 0 to 2 and leaves the pen at (3, 1), which the PenPos checks below count on.
  call("TCanvas", "LineTo", canvas, {Variant(3), Variant(1)});
  EXPECT_EQ(canvas->Pixels(2, 1), clWhite);
  EXPECT_EQ(canvas->Pixels(3, 1), clRed) << "a line leaves out its last pixel";

  // Each read of PenPos is a value of its own; writing moves the pen.
  const Variant first = get("TCanvas", "PenPos", canvas);
  const Variant second = get("TCanvas", "PenPos", canvas);
  EXPECT_EQ(RecordArg<TPoint>(first), (TPoint{3, 1}));
  EXPECT_EQ(RecordArg<TPoint>(second), (TPoint{3, 1}));
  const TPoint moved{5, 2};
  set("TCanvas", "PenPos", canvas, RecordResult(moved));
  EXPECT_EQ(canvas->PenPos(), moved);
  EXPECT_EQ(RecordArg<TPoint>(first), (TPoint{3, 1}));

  // Rectangles travel as record values.
  TObject* source = create("TBitmap");
  set("TGraphic", "Width", source, Variant(2));
  set("TGraphic", "Height", source, Variant(2));
  auto* sourceCanvas = static_cast<TCanvas*>(LiveObjects::Resolve(get("TRasterImage", "Canvas", source).toInt64()));
  sourceCanvas->SetPixels(1, 1, clYellow);
  // Both rectangles are one pixel in size, so just the yellow pixel at (1, 1) is copied, to (6,
  // 4).
  call("TCanvas", "CopyRect", canvas,
       {RecordResult(Rect(6, 4, 7, 5)), Ref(sourceCanvas), RecordResult(Rect(1, 1, 2, 2))});
  EXPECT_EQ(canvas->Pixels(6, 4), clYellow);
  // A plain number where a record is expected raises instead of being read as a rectangle.
  EXPECT_THROW(call("TCanvas", "CopyRect", canvas, {Variant(0), Ref(sourceCanvas), RecordResult(Rect(1, 1, 2, 2))}),
               EInvalidCast);
  free(source);

  // Compares two widths because the exact numbers depend on the font.
  EXPECT_GT(call("TCanvas", "TextWidth", canvas, {Variant("Wide text")}).toInt32(),
            call("TCanvas", "TextWidth", canvas, {Variant("W")}).toInt32());
  EXPECT_NE(get("TCanvas", "Handle", canvas).toInt64(), 0);
  free(bmp);
}

TEST_F(ClasslibTest, APictureSavesInTheFormatItsFileNameNames) {
  TObject* picture = create("TPicture");
  // A new picture answers a bitmap when asked for one, and sizing that bitmap sizes the picture,
  // as the width of 3 shows.
  TObject* bmp = LiveObjects::Resolve(get("TPicture", "Bitmap", picture).toInt64());
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->ClassType(), TBitmap::StaticClass());
  set("TGraphic", "Width", bmp, Variant(3));
  set("TGraphic", "Height", bmp, Variant(2));
  EXPECT_EQ(get("TPicture", "Width", picture).toInt32(), 3);
  EXPECT_EQ(get("TGraphic", "MimeType", bmp).toString(), "image/bmp");

  const TTempFolder folder;
  const std::filesystem::path file = folder.File("picture.png");
  // The picture holds a bitmap, yet the .png extension decides what is written; the signature read
  // back proves it.
  call("TPicture", "SaveToFile", picture, {Variant(file.string()), Variant("")});
  std::ifstream in(file, std::ios::binary);
  const std::string head(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(head.substr(0, 4), "\x89PNG");
  // An open file cannot be removed on Windows, so the stream is closed well before the removal
  // below.
  in.close();

  call("TPicture", "LoadFromFile", picture, {Variant(file.string())});
  // Loading puts a new graphic in the picture, so bmp must not be used from here on.
  TObject* loaded = LiveObjects::Resolve(get("TPicture", "Graphic", picture).toInt64());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->ClassType(), TPortableNetworkGraphic::StaticClass());
  EXPECT_EQ(get("TPicture", "Height", picture).toInt32(), 2);
  std::filesystem::remove(file);
  EXPECT_THROW(call("TPicture", "LoadFromFile", picture, {Variant(file.string())}), Exception);
  free(picture);
}

TEST_F(ClasslibTest, CustomControlsAnswerTheirCanvas) {
  TObject* control = create("TCustomControl", {Variant(0LL)});
  // Compares reference numbers, so the property must answer the control's own canvas and not a
  // copy.
  EXPECT_EQ(get("TCustomControl", "Canvas", control).toInt64(),
            LiveObjects::RefOf(static_cast<TCustomControl*>(control)->Canvas()));
  free(control);
}

}  // namespace
