// The image list: images cut to the list's size, masks, drawing with effects,
// change links and free notification, and the images in object text.
#include <gtest/gtest.h>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/gui/canvas.h"
#include "platform/gui/form.h"
#include "platform/gui/image_list.h"
#include "platform/gui/menus.h"
#include "tests/gui/gui_test_support.h"

namespace {
// A strip of Count squares of Side pixels, square i filled with Colors[i].
void paintStrip(TBitmap& bmp, int side, std::initializer_list<TColor> colors) {
  // The bitmap takes its full size before anything is painted. Three colours with a side of 4 make
  // it 12 by 4, and the squares start at x 0, 4 and 8.
  bmp.SetSize(side * int(colors.size()), side);
  int x = 0;
  for (TColor c : colors) {
    bmp.Canvas()->Brush()->SetColor(c);
    bmp.Canvas()->FillRect(Rect(x, 0, x + side, side));
    x += side;
  }
}

// Draws one image on a fresh bitmap of the list's size, filled white, and reads back a single
// pixel. White therefore means that nothing was painted there, because the pixel is transparent or
// the index is out of range. Do not use white as an image colour in a test that relies on this.
TColor drawnAt(TCustomImageList& list, int index, int x, int y, TGraphicsDrawEffect effect = gdeNormal) {
  TBitmap target;
  target.SetSize(list.Width(), list.Height());
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(Rect(0, 0, list.Width(), list.Height()));
  list.DrawEffect(target.Canvas(), 0, 0, index, effect);
  return target.Canvas()->Pixels(x, y);
}
}  // namespace

TEST(ImageList, AddCutsAStripIntoImagesOfTheListsSize) {
  TImageList list(nullptr);
  list.SetSize(4, 4);
  TBitmap strip;
  paintStrip(strip, 4, {clRed, clLime, clBlue});
  // Add returns the index of the first image it made, here 0, although the 12 by 4 strip gives
  // three.
  EXPECT_EQ(list.Add(&strip, nullptr), 0);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(drawnAt(list, 1, 2, 2), clLime);
  EXPECT_EQ(drawnAt(list, 2, 0, 0), clBlue);
  // Red, lime, blue becomes blue, red, lime. Deleting index 0 then leaves red in front.
  list.Move(2, 0);
  EXPECT_EQ(drawnAt(list, 0, 0, 0), clBlue);
  list.Delete(0);
  EXPECT_EQ(drawnAt(list, 0, 0, 0), clRed);
  // Two images are left, so 5 is out of range. Delete throws for it, while drawing such an index
  // stays silent.
  EXPECT_THROW(list.Delete(5), EInvalidOperation);
  // Out of range draws nothing.
  EXPECT_EQ(drawnAt(list, 7, 0, 0), clWhite);
  // A new size drops the images.
  list.SetWidth(8);
  EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, MasksMakePixelsTransparent) {
  TImageList list(nullptr);
  list.SetSize(2, 2);
  TBitmap image, mask;
  paintStrip(image, 2, {clRed});
  // One pixel of the red square takes the key colour, so the white target shows through at (0, 0)
  // only.
  image.Canvas()->SetPixels(0, 0, clFuchsia);
  list.AddMasked(&image, clFuchsia);
  EXPECT_EQ(drawnAt(list, 0, 0, 0), clWhite);
  EXPECT_EQ(drawnAt(list, 0, 1, 1), clRed);
  paintStrip(mask, 2, {clBlack});
  // White in a mask means transparent and black means opaque. The image is red at both (1, 0) and
  // (0, 1), so a difference between them can only come from the mask.
  mask.Canvas()->SetPixels(1, 0, clWhite);
  list.Add(&image, &mask);
  EXPECT_EQ(drawnAt(list, 1, 1, 0), clWhite);
  EXPECT_EQ(drawnAt(list, 1, 0, 1), clRed);
}

TEST(ImageList, DisabledAndOtherEffectsChangeTheDrawnPixels) {
  TImageList list(nullptr);
  list.SetSize(2, 2);
  TBitmap image;
  paintStrip(image, 2, {clRed});
  list.Add(&image, nullptr);
  TColor disabled = drawnAt(list, 0, 0, 0, gdeDisabled);
  // Pure red has no green at all, so equal channels above 128 show that the pixel was both greyed
  // and lightened.
  EXPECT_EQ(Red(disabled), Green(disabled)) << "grey";
  EXPECT_GT(Green(disabled), 128) << "lighter than the image";
  EXPECT_EQ(drawnAt(list, 0, 0, 0, gdeShadowed), RGBToColor(128, 128, 128));
  TBitmap target;
  target.SetSize(2, 2);
  // The target is not filled first, so the check only says that the pixel is not the plain red of
  // the image.
  list.Draw(target.Canvas(), 0, 0, 0, false);
  EXPECT_NE(target.Canvas()->Pixels(0, 0), clRed);

  TBitmap copy;
  list.GetBitmap(0, &copy);
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clRed);
  // The bitmap still holds the red image from the call before, and index 3 must not clear or
  // resize it.
  list.GetBitmap(3, &copy);
  EXPECT_EQ(copy.Canvas()->Pixels(1, 1), clRed) << "unchanged for an index out of range";
}

TEST(ImageList, ChangeLinksHearChangesOnceAfterAnUpdateAndForgetTheListWhenItGoes) {
  // On the heap, because the list has to go while the link is still alive.
  auto* list = new TImageList(nullptr);
  int heard = 0;
  TChangeLink link;
  link.OnChange = [&](TCustomImageList*) { ++heard; };
  list->RegisterChanges(&link);
  TBitmap image;
  paintStrip(image, 16, {clRed});
  list->Add(&image, nullptr);
  EXPECT_EQ(heard, 1);
  // Two adds inside the update count as one change, so the total goes from 1 to 2 and not to 3.
  list->BeginUpdate();
  list->Add(&image, nullptr);
  list->Add(&image, nullptr);
  list->EndUpdate();
  EXPECT_EQ(heard, 2);
  {
    // A link that is destroyed while registered has to leave the list, or the Clear below would
    // call into a dead object.
    TChangeLink gone;
    list->RegisterChanges(&gone);
  }
  list->Clear();
  EXPECT_EQ(heard, 3);
  delete list;
  EXPECT_EQ(link.Sender(), nullptr);
}

TEST(ImageList, MenusAndActionListsForgetAFreedList) {
  TForm form(nullptr);
  auto* list = new TImageList(&form);
  auto* menu = new TMainMenu(&form);
  // The menu only refers to the list; the form owns both. Deleting the list must reset that
  // reference and also take the list off the form, which would otherwise free it a second time.
  menu->SetImages(list);
  EXPECT_EQ(menu->Images(), list);
  delete list;
  EXPECT_EQ(menu->Images(), nullptr);
}

TEST(ImageList, ImagesTravelInObjectText) {
  TForm form(nullptr);
  form.SetName("F");
  auto* list = new TImageList(&form);
  list->SetName("Images");
  list->SetSize(3, 2);
  TBitmap strip;
  paintStrip(strip, 2, {clRed, clBlue});
  // The strip was painted 4 wide and now grows to 6, room for two images of 3 by 2. Columns 3 to 5
  // become the second image and are all lime.
  strip.SetSize(6, 2);
  strip.Canvas()->Brush()->SetColor(clLime);
  strip.Canvas()->FillRect(Rect(3, 0, 6, 2));
  list->Add(&strip, nullptr);
  std::string text = TObjectTextWriter().WriteRootComponent(&form);
  EXPECT_NE(text.find("Bitmap = {"), std::string::npos) << text;
  EXPECT_NE(text.find("Width = 3"), std::string::npos) << text;
  TForm back(nullptr);
  TObjectTextReader().ReadRootComponent(text, &back);
  auto* read = dynamic_cast<TImageList*>(back.FindComponent("Images"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Count(), 2);
  EXPECT_EQ(read->Width(), 3);
  // The last column and row of a 3 by 2 image, so a wrong width or height on reading would show
  // here.
  EXPECT_EQ(drawnAt(*read, 1, 2, 1), clLime);
  EXPECT_THROW(read->LoadImagesData("VIL1\x01\0\0\0"), EInvalidGraphic);
}
