// Graphics: image formats through Qt, pictures stored in object text, icons
// with several images, colours and fonts.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <filesystem>

#include "platform/classes/filer.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/streams.h"
#include "platform/gui/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/menus.h"
#include "platform/gui/picture.h"
#include "tests/gui/gui_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
// Fills the image with blue and sets one red pixel at (1, 1), so a test can tell a right picture
// from a shifted or blank one. The image must be at least 2 by 2 for the red pixel to fall inside,
// and the size must be set before drawing.
void paint(TRasterImage& img, int w, int h) {
  img.SetSize(w, h);
  img.Canvas()->Brush()->SetColor(clBlue);
  img.Canvas()->FillRect(Rect(0, 0, w, h));
  img.Canvas()->SetPixels(1, 1, clRed);
}
}  // namespace

TEST(Graphics, ColoursKeepTheWindowsLayoutAndResolveSystemColours) {
  EXPECT_EQ(RGBToColor(255, 0, 0), 255);
  // Red sits in the lowest byte and blue in the third: 255 * 65536 = 16711680.
  EXPECT_EQ(RGBToColor(0, 0, 255), 16711680);
  EXPECT_EQ(ColorToRGB(clRed), 0xFF);
  // The top byte is dropped, leaving the three colour bytes.
  EXPECT_EQ(ColorToRGB(0x12345678), 0x345678);
  // The actual window colour depends on the system, so the test asks just that the result is a
  // plain colour with an empty top byte. The unsigned cast keeps the shift from spreading a sign
  // bit.
  EXPECT_EQ(std::uint32_t(ColorToRGB(clWindow)) >> 24, 0u);
  std::int64_t v = 0;
  // The lookup ignores case, while the way back below gives the name in its usual spelling.
  ASSERT_TRUE(IdentToColor("clbtnface", v));
  EXPECT_EQ(v, clBtnFace);
  std::string name;
  ASSERT_TRUE(ColorToIdent(clNone, name));
  EXPECT_EQ(name, "clNone");
}

TEST(Graphics, FontSizeAndHeightAreTwoViewsOfOneValue) {
  TFont f;
  EXPECT_EQ(f.Name(), "default");
  f.SetSize(9);
  // At 96 dots per inch 9 points are 9 * 96 / 72 = 12 pixels. As in Windows fonts, a negative
  // height means the height of the characters without the internal leading. Backwards, 16 * 72 /
  // 96 = 12 points.
  EXPECT_EQ(f.Height(), -12);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
}

TEST(Graphics, ABitmapSizedOneSideAtATimeKeepsBoth) {
  TBitmap b;
  b.SetWidth(8);
  EXPECT_EQ(b.Width(), 8);
  // With one side still zero there are no pixels, yet the width has to be remembered until the
  // height arrives.
  EXPECT_EQ(b.Height(), 0);
  EXPECT_TRUE(b.Empty());
  b.SetHeight(6);
  EXPECT_EQ(b.Width(), 8);
  EXPECT_EQ(b.Height(), 6);
  EXPECT_FALSE(b.Empty());
  TBitmap copy;
  b.SetHeight(0);
  // The source is empty again, so the width of 8 can't come from any pixels: Assign has to carry
  // the size itself.
  copy.Assign(&b);
  EXPECT_EQ(copy.Width(), 8);
}

TEST(Graphics, EachImageClassWritesAndReadsItsFormat) {
  // These four formats are lossless, so the pixels can be compared exactly after a round trip.
  // JPEG is lossy and is checked by its signature further down.
  std::unique_ptr<TRasterImage> images[] = {std::make_unique<TBitmap>(), std::make_unique<TPortableNetworkGraphic>(),
                                            std::make_unique<TPixmap>(), std::make_unique<TPortableAnyMapGraphic>()};
  for (auto& img : images) {
    paint(*img, 4, 3);
    TMemoryStream m;
    img->SaveToStream(&m);
    // Loading starts at the stream's current position, which is at the end after saving.
    m.SetPosition(0);
    // The new object is made from the class of the old one, which is also why the static_cast
    // below fits.
    std::unique_ptr<TGraphic> back(CreateGraphic(img->ClassType()));
    back->LoadFromStream(&m);
    auto* raster = static_cast<TRasterImage*>(back.get());
    EXPECT_EQ(raster->Width(), 4) << img->ClassName();
    EXPECT_EQ(raster->Canvas()->Pixels(1, 1), clRed) << img->ClassName();
    EXPECT_EQ(raster->Canvas()->Pixels(0, 0), clBlue) << img->ClassName();
  }
  TJpegImage jpeg;
  paint(jpeg, 16, 16);
  jpeg.CompressionQuality = 95;
  TMemoryStream m;
  jpeg.SaveToStream(&m);
  // A JPEG file begins with the byte 0xFF.
  EXPECT_EQ(m.Memory()[0], 0xFF);
  EXPECT_EQ(jpeg.MimeType(), "image/jpeg");
  TGIFImage gif;
  paint(gif, 2, 2);
  // An image of this class can be painted, but saving it must raise.
  EXPECT_THROW(gif.SaveToStream(&m), EInvalidGraphicOperation);
  TBitmap wrong;
  m.SetPosition(0);
  // The stream starts with the JPEG bytes from above, and a bitmap has to refuse them rather than
  // take on another format.
  EXPECT_THROW(wrong.LoadFromStream(&m), EInvalidGraphic);
  // A plain graphic can be made, but it has no image of its own.
  std::unique_ptr<TGraphic> plain(CreateGraphic(TGraphic::StaticClass()));
  ASSERT_NE(plain, nullptr);
  EXPECT_THROW(plain->Width(), EInvalidGraphicOperation);
}

TEST(Graphics, PicturesChooseTheirClassByExtensionAndContent) {
  TPicture p;
  // Asking for the PNG of an empty picture creates one, which paint then fills.
  paint(*p.PNG(), 5, 5);
  const TTempFolder folder;
  const std::string png = folder.File("p.png"), bmp = folder.File("p.bmp");
  p.SaveToFile(png);
  // Saving under another extension converts.
  p.SaveToFile(bmp);
  TPicture q;
  q.LoadFromFile(bmp);
  EXPECT_EQ(q.Graphic()->ClassName(), "TBitmap");
  EXPECT_EQ(q.Width(), 5);
  TFileStream f(png, fmOpenRead);
  // A stream has no file name, so the class must come from the bytes. The bitmap loaded before is
  // replaced by a graphic of another class.
  q.LoadFromStream(&f);
  EXPECT_EQ(q.Graphic()->ClassName(), "TPortableNetworkGraphic");
  // No such file was written either, yet the expected error is the one about graphics, so the
  // extension has to be judged before opening the file can fail.
  EXPECT_THROW(q.LoadFromFile(folder.File("p.unknown")), EInvalidGraphic);
  // A typed getter replaces a graphic of another class.
  EXPECT_TRUE(q.Bitmap()->Empty());
}

TEST(Graphics, PictureDataTravelsInObjectTextWithItsClassName) {
  // This item has no owner and is not part of the form. It serves just as the source of a bitmap.
  TMenuItem item(nullptr);
  paint(*item.Bitmap(), 3, 2);
  TForm form(nullptr);
  form.SetName("F");
  auto* mi = new TMenuItem(&form);
  mi->SetName("Item");
  mi->SetBitmap(item.Bitmap());
  auto* menu = new TMainMenu(&form);
  menu->SetName("M");
  // The item is owned by the form and also placed in the menu, and it is found again by name
  // through the form after reading.
  menu->Items()->Add(mi);
  std::string text = TObjectTextWriter().WriteRootComponent(&form);
  EXPECT_NE(text.find("Bitmap.Data = {"), std::string::npos);
  TForm back(nullptr);
  TObjectTextReader reader;
  reader.ReadRootComponent(text, &back);
  auto* read = dynamic_cast<TMenuItem*>(back.FindComponent("Item"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Bitmap()->Width(), 3);
  EXPECT_EQ(read->Bitmap()->Canvas()->Pixels(1, 1), clRed);

  TPicture pic;
  paint(*pic.PNG(), 2, 2);
  // A filer that ignores text properties and keeps the bytes of a binary one, so the stored layout
  // can be examined without a writer. If the picture reports nothing to store, bytes stays empty
  // and the size check below fails.
  struct Filer : TFiler {
    std::string bytes;
    void DefineProperty(const std::string&, const std::function<void(const TTextValue&)>&,
                        const std::function<TTextValue()>&, bool) override {}
    void DefineBinaryProperty(const std::string&, const std::function<void(const std::string&)>&,
                              const std::function<std::string()>& write, bool has) override {
      if (has) bytes = write();
    }
  };
  Filer filer;
  struct Exposed : TPicture {
    using TPicture::DefineProperties;
  };
  static_cast<Exposed&>(pic).DefineProperties(&filer);
  // The data starts with a length byte, 0x17 = 23, and the 23 letters of the class name, 24 bytes
  // together. Four more bytes follow, and the PNG file with its signature begins at 28. The size
  // is asserted first because substr throws when its start lies past the end.
  ASSERT_GT(filer.bytes.size(), 28u);
  EXPECT_EQ(filer.bytes.substr(0, 24), std::string("\x17TPortableNetworkGraphic"));
  EXPECT_EQ(filer.bytes.substr(28, 4), "\x89PNG");
}

TEST(Graphics, IconsHoldSeveralImages) {
  TIcon icon;
  TBitmap small, large;
  paint(small, 16, 16);
  paint(large, 32, 32);
  icon.Add(&small);
  icon.Add(&large);
  EXPECT_EQ(icon.Count(), 2);
  // Adding the larger image leaves the first one current, so the icon still reports 16.
  EXPECT_EQ(icon.Width(), 16);
  TMemoryStream m;
  icon.SaveToStream(&m);
  m.SetPosition(0);
  TIcon back;
  back.LoadFromStream(&m);
  EXPECT_EQ(back.Count(), 2);
  back.SetCurrent(1);
  EXPECT_EQ(back.Width(), 32);
  back.Delete(0);
  EXPECT_EQ(back.Count(), 1);
  // One image is left after the deletion, so index 5 is out of range and must raise.
  EXPECT_THROW(back.Delete(5), EInvalidGraphicOperation);
}

TEST(Graphics, AppleIconSetsLoadAsIcons) {
  TTempFolder folder;
  const std::string file = folder.File("app.icns");
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(QColor(0, 128, 255));
  QImageWriter writer(QString::fromStdString(file), "icns");
  // Qt writes icns through an image plugin, so a failure here points at the installation and not
  // at the icon code.
  ASSERT_TRUE(writer.write(image)) << "the Qt image plugins (qt6-image-formats-plugins) write no icns";
  TPicture byName;
  byName.LoadFromFile(file);
  auto* icon = dynamic_cast<TIcon*>(byName.Graphic());
  ASSERT_NE(icon, nullptr);
  // How many sizes the file holds is up to the plugin, so at least one is enough.
  EXPECT_GE(icon->Count(), 1);
  // Red 0, green 128 and blue 255 become 0x00, 0x80 and 0xFF from the lowest byte up.
  EXPECT_EQ(icon->Canvas()->Pixels(5, 5), TColor(0xFF8000));  // blue-green-red order
  TFileStream stream(file, fmOpenRead);
  TPicture byContent;
  byContent.LoadFromStream(&stream);
  EXPECT_NE(dynamic_cast<TIcon*>(byContent.Graphic()), nullptr);
}

TEST(Graphics, ImageResourcesLoadTheirBytesAndRefuseBrokenOnes) {
  // The header "3 2 2 1" means 3 wide, 2 high, 2 colours and 1 character per pixel. The row "x x"
  // is red, transparent, red. The comment ahead of the header has to be skipped by the loader.
  const std::string xpm =
      "/* XPM */\nstatic char* pic[] = {\n/* size */ \"3 2 2 1\",\n\"  c None\",\n\"x c #FF0000\",\n"
      "\"x x\",\n\"   \"};\n";
  QImage blue(2, 2, QImage::Format_RGB32);
  blue.fill(QColor(0, 0, 255));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  blue.save(&buffer, "PNG");
  RegisterImageResource("test_xpm", xpm);
  // The length is passed along because PNG data contains zero bytes, where a plain C string would
  // end.
  RegisterImageResource("test_png", std::string_view(png.constData(), std::size_t(png.size())));
  // Counts promising more rows than the text has, and bytes of no format.
  RegisterImageResource("test_short_xpm", "/* XPM */\nstatic char* pic[] = {\"3 9 1 1\", \"x c #FF0000\", \"xxx\"};");
  RegisterImageResource("test_garbage", "no picture at all");

  TBitmap image;
  // The name was registered in lower case, so the lookup must ignore case.
  ASSERT_TRUE(LoadImageResource(&image, "TEST_XPM"));
  EXPECT_EQ(image.Width(), 3);
  EXPECT_EQ(image.Height(), 2);
  EXPECT_EQ(image.Canvas()->Pixels(0, 0), clRed);
  EXPECT_EQ(image.Canvas()->Pixels(2, 0), clRed);
  ASSERT_TRUE(LoadImageResource(&image, "test_png"));
  EXPECT_EQ(image.Width(), 2);
  EXPECT_EQ(image.Canvas()->Pixels(1, 1), clBlue);
  // The last name was never registered. In all three cases the call returns false without raising,
  // and the image keeps the 2 pixel wide PNG loaded just before.
  for (const char* broken : {"test_short_xpm", "test_garbage", "test_missing"}) {
    EXPECT_FALSE(LoadImageResource(&image, broken)) << broken;
    EXPECT_EQ(image.Width(), 2) << broken;
  }
}
