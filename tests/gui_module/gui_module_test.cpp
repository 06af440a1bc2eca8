#include <gtest/gtest.h>
#include <link.h>

#include <string>

#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "tools/script_cases/case_host.h"

namespace {

// Whether a library whose file name holds Part is loaded in this process.
bool loaded(const std::string& Part) {
  struct TSearch {
    const std::string* part;
    bool found = false;
  } search{&Part};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<TSearch*>(data);
        if (info->dlpi_name && std::string(info->dlpi_name).find(*s->part) != std::string::npos) s->found = true;
        return 0;
      },
      &search);
  return search.found;
}

// One test: the first part must run before anything in the process opens the module.
TEST(GuiModule, OpensAtFirstUseAndSharesClassesWithTheProgram) {
  TCaseOutcome plain = RunScriptCase("program P;\nbegin\n  Print(1 + 2);\nend.\n", slPascal);
  EXPECT_EQ(plain.Output, (std::vector<std::string>{"3"}));
  EXPECT_FALSE(loaded("libQt6Core"));
  EXPECT_FALSE(loaded("libvelko_qt_widgets"));

  // The program makes the objects; the module gives them pixels.
  TBitmap bitmap;
  bitmap.SetSize(2, 3);
  EXPECT_TRUE(loaded("libvelko_qt_widgets"));
  TCanvas* canvas = bitmap.Canvas();
  canvas->SetPixels(1, 2, clRed);
  EXPECT_EQ(canvas->Pixels(1, 2), clRed);
  // A canvas the module made is known by the program's one class record.
  EXPECT_EQ(canvas->ClassType(), TCanvas::StaticClass());
  EXPECT_NE(dynamic_cast<TPersistent*>(static_cast<TObject*>(canvas)), nullptr);

  // The module casts the program's objects: Assign takes the icon's images only
  // from another icon.
  TIcon icon, copy;
  icon.Add(&bitmap);
  copy.Assign(&icon);
  EXPECT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Width(), 2);
  // Raised in the module, caught here by its class.
  EXPECT_THROW(copy.SetCurrent(5), EInvalidGraphicOperation);

  // A script's image goes through the module already open.
  TCaseOutcome image = RunScriptCase(
      "program P;\nvar B: TBitmap;\nbegin\n  B := TBitmap.Create;\n  B.Width := 4;\n  Print(B.Width);\n"
      "  B.Free;\nend.\n",
      slPascal);
  EXPECT_EQ(image.Output, (std::vector<std::string>{"4"}));
}

}  // namespace
