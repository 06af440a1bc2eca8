// LumoStudio's component palette as the main window builds it at start-up:
// the pages and their buttons, the refused registrations, the pictures and
// their fallbacks, and every palette class stored in a form and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "platform/classes/class_registry.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/publish.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "studio/designer/component_palette.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/palette_icons.h"
#include "studio/designer/palette_registrations.h"
#include "studio/shell/main_ide_form.h"
#include "tests/studio/studio_app.h"

namespace {

struct TPageSize {
  const char* Page;
  int Classes;
};
const TPageSize kPages[] = {{"Standard", 15},  {"Additional", 18},  {"Common Controls", 12}, {"Dialogs", 11},
                            {"System", 3},     {"Misc", 15},        {"Data Controls", 14},   {"Data Access", 6},
                            {"Halvex", 13},    {"Zeos Access", 12}, {"Firebird", 13},        {"Firebird Admin", 7},
                            {"LazReport", 15}, {"Chart", 7},        {"FPSpreadSheet", 7},    {"ActiveX", 1}};

TPanel* panelOf(TPageControl* Pages, int Index) { return dynamic_cast<TPanel*>(Pages->Pages(Index)->Controls(0)); }

TComponentButton* buttonOf(TPageControl* Pages, TClass AClass) {
  TComponentButton* found = nullptr;
  ForEachPaletteButton(Pages, [&](TComponentButton* b) {
    if (!found && b->ComponentClass == AClass) found = b;
  });
  return found;
}

std::string errorOf(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const Exception& e) {
    return e.Message;
  }
  return "no error";
}

TEST(Palette, EveryPageHoldsItsClassesInOrderWithTheirPicturesAndHints) {
  TStudioWindow window;
  TPageControl* pages = window->PageControl1;
  ASSERT_EQ(pages->PageCount(), 16);
  int total = 0;
  for (int p = 0; p < 16; ++p) {
    SCOPED_TRACE(kPages[p].Page);
    EXPECT_EQ(pages->Pages(p)->Caption(), kPages[p].Page);
    TPanel* panel = panelOf(pages, p);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->ControlCount(), kPages[p].Classes + 1);
    auto* selection = dynamic_cast<TComponentButton*>(panel->Controls(0));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->ComponentClass, nullptr);
    EXPECT_EQ(selection->Left(), 0);
    EXPECT_EQ(selection->Glyph()->Width(), 24);
    for (int k = 1; k < panel->ControlCount(); ++k) {
      auto* button = dynamic_cast<TComponentButton*>(panel->Controls(k));
      ASSERT_TRUE(button);
      EXPECT_EQ(button->Left(), k * 28 + 17);
      EXPECT_EQ(button->Hint(), std::string(button->ComponentClass->name).substr(1));
      EXPECT_EQ(button->Glyph()->Width(), 24) << button->ComponentClass->name;
      EXPECT_EQ(button->Glyph()->Height(), 24);
    }
    total += kPages[p].Classes;
  }
  EXPECT_EQ(total, 169);
  EXPECT_EQ(dynamic_cast<TComponentButton*>(panelOf(pages, 0)->Controls(1))->ComponentClass->name,
            std::string("TMainMenu"));
  EXPECT_EQ(dynamic_cast<TComponentButton*>(panelOf(pages, 15)->Controls(1))->ComponentClass->name,
            std::string("TActiveXContainer"));
  EXPECT_EQ(panelOf(pages, 0)->Controls(1)->Left(), 45);
  EXPECT_EQ(panelOf(pages, 0)->Controls(5)->Left(), 157);
  ASSERT_TRUE(window->Kestal->OnGetComponentClass("TxDbf"));
  EXPECT_EQ(buttonOf(pages, window->Kestal->OnGetComponentClass("TxDbf"))->Hint(), "xDbf");
  EXPECT_EQ(buttonOf(pages, TButton::StaticClass())->Hint(), "Button");

  // Two pictures of different classes differ.
  TBitmap* button = buttonOf(pages, TButton::StaticClass())->Glyph();
  TBitmap* label = dynamic_cast<TComponentButton*>(panelOf(pages, 0)->Controls(4))->Glyph();
  bool differ = false;
  for (int y = 0; y < 24 && !differ; ++y)
    for (int x = 0; x < 24 && !differ; ++x) differ = button->Canvas()->Pixels(x, y) != label->Canvas()->Pixels(x, y);
  EXPECT_TRUE(differ);
}

TEST(Palette, RefusesNilAndASecondButtonOnOnePageAndAppendsToAPageNamedAgain) {
  TStudioWindow window;
  TPageControl* pages = window->PageControl1;
  EXPECT_EQ(errorOf([&] { window->RegisterPaletteComponent("Standard", TButton::StaticClass()); }),
            "The component a TButton is already registered");
  EXPECT_EQ(errorOf([&] { window->RegisterPaletteComponent("Extra", nullptr); }),
            "Can not register component in Extra ComponentClass = nil");
  EXPECT_EQ(pages->PageCount(), 16);

  // Another page takes the class; a page named again grows.
  window->RegisterPaletteComponent("Additional", TButton::StaticClass());
  EXPECT_EQ(pages->PageCount(), 16);
  TPanel* additional = panelOf(pages, 1);
  ASSERT_EQ(additional->ControlCount(), 20);
  EXPECT_EQ(dynamic_cast<TComponentButton*>(additional->Controls(19))->ComponentClass, TButton::StaticClass());
  EXPECT_EQ(additional->Controls(19)->Left(), 19 * 28 + 17);
  window->RegisterPaletteComponent("Extra", TButton::StaticClass());
  ASSERT_EQ(pages->PageCount(), 17);
  EXPECT_EQ(pages->Pages(16)->Caption(), "Extra");
}

TEST(Palette, ResettingPressesTheActivePagesSelectionButton) {
  TStudioWindow window;
  TComponentButton* button = buttonOf(window->PageControl1, TButton::StaticClass());
  button->SetDown(true);
  window->PaletteButtonClick(button);
  EXPECT_EQ(window->Kestal->InsertClass, TButton::StaticClass());
  window->ResetPaletteSelection();
  EXPECT_FALSE(button->Down());
  EXPECT_TRUE(dynamic_cast<TComponentButton*>(panelOf(window->PageControl1, 0)->Controls(0))->Down());
}

// A class without a picture of its own takes the page's bitmap file beside
// the program, else the image list's picture 1, else no picture.
TEST(Palette, AClassWithoutAPictureFallsBackToTheBitmapFileThenToPictureOne) {
  RegisterPaletteIcons();
  TTempFolder folder;
  TForm owner(nullptr);
  auto* pages = new TPageControl(&owner);
  pages->SetParent(&owner);
  auto* images = new TImageList(&owner);
  images->SetSize(16, 16);
  TBitmap picture;
  picture.SetSize(16, 16);
  images->Add(&picture, nullptr);
  images->Add(&picture, nullptr);
  std::filesystem::create_directories(folder.File("Bmp/Extra"));
  TBitmap file;
  file.SetSize(10, 6);
  file.SaveToFile(folder.File("Bmp/Extra/TTabSheet.bmp"));
  file.SaveToFile(folder.File("Bmp/Extra/TButton.bmp"));
  TPaletteSettings palette{pages, &owner, images, folder.File(""), {}};

  EXPECT_EQ(RegisterPaletteButton(palette, "Extra", TTabSheet::StaticClass())->Glyph()->Width(), 10);
  EXPECT_EQ(RegisterPaletteButton(palette, "Extra", TButton::StaticClass())->Glyph()->Width(), 24);
  EXPECT_EQ(RegisterPaletteButton(palette, "Other", TTabSheet::StaticClass())->Glyph()->Width(), 16);
  palette.Images = nullptr;
  EXPECT_TRUE(RegisterPaletteButton(palette, "Third", TTabSheet::StaticClass())->Glyph()->Empty());
}

// Each palette class is made as the designer makes it, stored in a form and
// read back into another form the same.
TEST(Palette, EveryPaletteClassIsStoredInAFormAndReadBack) {
  std::vector<TClass> classes;
  RegisterPaletteComponents([&](const std::string&, TClass AClass) { classes.push_back(AClass); });
  ASSERT_EQ(classes.size(), 169u);
  for (TClass c : classes) RegisterClass(c);
  for (TClass c : classes) {
    SCOPED_TRACE(c->name);
    TForm form(nullptr);
    form.SetName("Form1");
    auto create = PublishedOf(c).CreateComponent;
    if (!create) {
      ADD_FAILURE() << "the designer cannot make a " << c->name;
      continue;
    }
    TComponent* component = create(&form);
    component->SetName(std::string(c->name).substr(1) + "1");
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(&form);
    const std::string text = TObjectTextWriter().WriteRootComponent(&form);
    EXPECT_NE(text.find(component->Name() + ": " + c->name), std::string::npos) << text;

    TForm loaded(nullptr);
    TObjectTextReader reader;
    reader.ReadRootComponent(text, &loaded);
    EXPECT_TRUE(reader.Warnings.empty()) << reader.Warnings.front();
    TComponent* again = loaded.FindComponent(component->Name());
    EXPECT_TRUE(again && again->ClassType() == c);
    EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&loaded), text);
  }
}

}  // namespace
