#include "project/project_options.h"

#include <gtest/gtest.h>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/picture.h"

namespace {

struct TChangeCounter : TObject {
  void Changed(TObject* Sender) {
    ++Count;
    LastSender = Sender;
  }
  int Count = 0;
  TObject* LastSender = nullptr;
};

TEST(ProjectOptions, FreshOptionsWriteOnlyTheVersion) {
  TProjectOptions options(nullptr);
  EXPECT_EQ(options.Name(), "ProjOption");
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&options),
            "object ProjOption: TProjectOptions\n"
            "  MinVMajor = 0\n"
            "  MinVMinor = 0\n"
            "  MinVRevision = 0\n"
            "end\n");
}

TEST(ProjectOptions, ReadBackFromComponentText) {
  TProjectOptions written(nullptr);
  written.Title = "Склад";
  written.AppName = "Warehouse";
  written.Language = "VPASCAL";
  written.AppAutor = "Отдел 'А'";
  written.MinVMajor = 2;
  written.MinVRevision = 26;
  written.SetExternalPath("%HOME%/mods;ftp://host/mods");
  written.AutoCreateExternal()->Add("DataMod");
  written.AutoCreateExternal()->Add("Отчёты");
  written.StartParametrs = "-a b";
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  written.Picture()->SetGraphic(&bitmap);
  std::string text = TObjectTextWriter().WriteRootComponent(&written);

  TProjectOptions read(nullptr);
  TChangeCounter changes;
  read.OnExternalPathChange = TNotifyEvent::Of<&TChangeCounter::Changed>(&changes);
  TObjectTextReader reader;
  reader.ReadRootComponent(text, &read);
  EXPECT_TRUE(reader.Warnings.empty());
  EXPECT_EQ(changes.Count, 1);
  EXPECT_EQ(changes.LastSender, &read);
  EXPECT_EQ(read.Title, "Склад");
  EXPECT_EQ(read.AppName, "Warehouse");
  EXPECT_EQ(read.Language, "VPASCAL");
  EXPECT_EQ(read.AppAutor, "Отдел 'А'");
  EXPECT_EQ(read.MinVMajor, 2);
  EXPECT_EQ(read.MinVMinor, 0);
  EXPECT_EQ(read.MinVRevision, 26);
  EXPECT_EQ(read.ExternalPath(), "%HOME%/mods;ftp://host/mods");
  EXPECT_EQ(read.AutoCreateExternal()->Text(), "DataMod\nОтчёты\n");
  EXPECT_EQ(read.StartParametrs, "-a b");
  EXPECT_EQ(read.Picture()->Width(), 3);
  EXPECT_EQ(read.Picture()->Height(), 2);
  EXPECT_EQ(TObjectTextWriter().WriteRootComponent(&read), text);
}

TEST(ProjectOptions, ExternalPathChangeFiresOnlyForANewValue) {
  TProjectOptions options(nullptr);
  TChangeCounter changes;
  options.OnExternalPathChange = TNotifyEvent::Of<&TChangeCounter::Changed>(&changes);
  options.SetExternalPath("");
  EXPECT_EQ(changes.Count, 0);
  options.SetExternalPath("/mods");
  options.SetExternalPath("/mods");
  EXPECT_EQ(changes.Count, 1);
}

TEST(ProjectOptions, AssignCopiesPictureIconTitleAndAuthorOnly) {
  TProjectOptions source(nullptr), target(nullptr);
  source.Title = "T";
  source.AppAutor = "A";
  source.AppName = "N";
  source.Language = "VPASCAL";
  source.MinVMajor = 3;
  source.SetExternalPath("/x");
  source.AutoCreateExternal()->Add("M");
  source.StartParametrs = "p";
  TBitmap bitmap;
  bitmap.SetSize(4, 4);
  source.Picture()->SetGraphic(&bitmap);
  target.Assign(&source);
  EXPECT_EQ(target.Title, "T");
  EXPECT_EQ(target.AppAutor, "A");
  EXPECT_EQ(target.Picture()->Width(), 4);
  EXPECT_EQ(target.AppName, "");
  EXPECT_EQ(target.Language, "");
  EXPECT_EQ(target.MinVMajor, 0);
  EXPECT_EQ(target.ExternalPath(), "");
  EXPECT_EQ(target.AutoCreateExternal()->Count(), 0);
  EXPECT_EQ(target.StartParametrs, "");
}

}  // namespace
