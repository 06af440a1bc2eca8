// TxDbf tables in memory streams, and the text conversion chosen for a
// table's code page: the answers of OnLanguageWarning and OnTranslate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "dbf/xdbf.h"
#include "dbf/engine_errors.h"
#include "platform/classes/streams.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/db_error.h"
#include "tests/dbf_dataset/dataset_support.h"

namespace {

// Datasets run here over memory streams, and over a file whose header names another code page than
// its text was written in. The memory tests let Open or CreateTable write the table into
// UserStream, then open that stream again, through the same or another dataset, to see what was
// kept. The fields must be defined before the table is made, and rows need an open table. In the
// language tests a handler attached before Open decides how text is converted.
void DefineFields(TxDbf& t) {
  t.FieldDefs()->Add("NAME", ftString, 20);
  t.FieldDefs()->Add("QTY", ftInteger);
  t.FieldDefs()->Add("NOTES", ftMemo);
}

void AppendRow(TxDbf& t, const std::string& Name, int Qty) {
  t.Append();
  t.FieldByName("NAME")->SetAsString(Name);
  t.FieldByName("QTY")->SetAsInteger(Qty);
  t.FieldByName("NOTES")->SetAsString("о " + Name);
  t.Post();
}

// Walks the records in the dataset's current order and leaves it at the end, so a caller has to
// move to a record before reading or editing one.
std::vector<std::string> Rows(TxDbf& t) {
  std::vector<std::string> rows;
  for (t.First(); !t.Eof(); t.Next())
    rows.push_back(t.FieldByName("NAME")->AsString() + "|" + t.FieldByName("QTY")->AsString() + "|" +
                   t.FieldByName("NOTES")->AsString());
  return rows;
}

}  // namespace

TEST(TxDbfMemory, ATableMadeInMemoryKeepsItsRecordsAcrossOpens) {
  TxDbf t;
  t.Storage = stoMemory;
  t.SetLanguageID(101);
  DefineFields(t);
  t.Open();
  ASSERT_NE(t.UserStream, nullptr);
  EXPECT_EQ(t.CodePage(), 866);
  // The quantity is the length in UTF-8 bytes, not letters: the four letters of "Щука" give 8,
  // "Ёрш" gives 6 and "Налим" 10.
  for (const char* name : {"Щука", "Ёрш", "Налим"}) AppendRow(t, name, int(std::string(name).size()));
  t.AddIndex("NAME", "NAME", {});
  t.SetIndexName("NAME");
  // Keys in 866 bytes: Ё (F0) after Щ (99).
  EXPECT_EQ(Rows(t), (std::vector<std::string>{"Налим|10|о Налим", "Щука|8|о Щука", "Ёрш|6|о Ёрш"}));
  t.Close();

  TStream* stream = t.UserStream;
  t.Open();
  EXPECT_EQ(t.UserStream, stream);
  EXPECT_EQ(t.PhysicalRecordCount(), 3);
  t.First();
  // "Щука" was appended first, while the NAME order began with "Налим": after reopening, the
  // records come in record order again.
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Щука");
  t.Edit();
  // Changes the 8 of "Щука" to 1, a value no row had, so the second dataset below can only get it
  // from this edit.
  t.FieldByName("QTY")->SetAsInteger(1);
  t.Post();
  t.Close();

  // A pack would need files beside the table: refused, nothing changes.
  t.Open();
  // A try block instead of EXPECT_THROW, because the message is compared too. ADD_FAILURE is
  // reached only if PackTable returns.
  try {
    t.PackTable();
    ADD_FAILURE() << "a memory table was packed";
  } catch (const EDbfError& e) {
    EXPECT_EQ(e.Message, DbfMessages::RestructureInMemory);
  }
  EXPECT_EQ(t.PhysicalRecordCount(), 3);
  t.Close();

  // A second dataset over the same stream sees the change.
  TxDbf other;
  other.Storage = stoMemory;
  other.UserStream = stream;
  other.Open();
  EXPECT_EQ(other.FieldByName("QTY")->AsInteger(), 1);
  EXPECT_EQ(other.RecordCount(), 3);
}

TEST(TxDbfMemory, ACallersStreamReceivesTheTable) {
  // Declared outside the block so that it outlives the dataset writing to it. That dataset is not
  // closed explicitly; the record must be in the stream once its destructor has run.
  TMemoryStream stream;
  {
    TxDbf t;
    t.Storage = stoMemory;
    t.UserStream = &stream;
    t.SetLanguageID(201);
    DefineFields(t);
    t.CreateTable();
    EXPECT_EQ(t.UserStream, &stream);
    t.Open();
    AppendRow(t, "Ёж", 2);
  }
  EXPECT_GT(stream.GetSize(), 0);
  TxDbf t;
  t.Storage = stoMemory;
  t.UserStream = &stream;
  t.Open();
  // This dataset was given no language id, so 1251 comes from the table itself, made with id 201.
  EXPECT_EQ(t.CodePage(), 1251);
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "Ёж");
}

// A table in code page 737, which nothing converts, holding "Ёж" in 866.
class TxDbfLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    file = dir.File("greek.dbf");
    MakeTable(file, 4, 101, {{"NAME", 'C', 10, 0}});
    {
      // This dataset is destroyed at the end of the block, before the file is patched through
      // stdio.
      TxDbf t;
      t.SetTableName(file);
      t.Open();
      t.Append();
      t.FieldByName("NAME")->SetAsString("Ёж");
      t.Post();
    }
    // Mode r+b updates in place without truncating. Only the header byte at offset 29 changes; the
    // text keeps its 866 bytes.
    FILE* f = std::fopen(file.c_str(), "r+b");
    std::fseek(f, 29, SEEK_SET);
    std::fputc(106, f);  // the language id of code page 737
    std::fclose(f);
  }
  TTempFolder dir;
  std::string file;
};

TEST_F(TxDbfLanguage, TheWarningChoosesHowTheTextIsConverted) {
  struct Answer : TObject {
    TDbfLanguageAction Action = laReadOnly;
    int Asked = 0;
    void Warn(TObject*, TDbfLanguageAction& A) {
      ++Asked;
      A = Action;
    }
  };
  struct Case {
    bool Assigned;
    TDbfLanguageAction Action;
    int CodePage;
    TDbfTranslationMode Mode;
    const char* Name;  // "" where the stored bytes are no text of that code page
  };
  // With no handler the result equals the answer laReadOnly: code page 737 and no conversion.
  // laForceOEM selects 866, in which the bytes were written, so "Ёж" is readable again.
  // laForceANSI and laDefault both give 1251 but differ in mode.
  for (Case c : {Case{false, laReadOnly, 737, tmNoneAvailable, ""}, Case{true, laReadOnly, 737, tmNoneAvailable, ""},
                 Case{true, laForceOEM, 866, tmSimple, "Ёж"}, Case{true, laForceANSI, 1251, tmNoneNeeded, ""},
                 Case{true, laDefault, 1251, tmAdvanced, ""}}) {
    SCOPED_TRACE(c.Action);
    // Made anew in each round, so Asked counts one Open only, and declared before t so that it
    // outlives the dataset calling it.
    Answer answer;
    answer.Action = c.Action;
    TxDbf t;
    t.SetTableName(file);
    if (c.Assigned) t.OnLanguageWarning = TDbfLanguageWarningEvent::Of<&Answer::Warn>(&answer);
    t.Open();
    EXPECT_EQ(answer.Asked, c.Assigned ? 1 : 0);
    EXPECT_EQ(t.CodePage(), c.CodePage);
    EXPECT_EQ(t.TranslationMode(), c.Mode);
    // A table whose text cannot be converted is read-only, and Edit below must raise; the other
    // modes allow changes.
    EXPECT_EQ(t.CanModify(), c.Mode != tmNoneAvailable);
    if (*c.Name) {
      EXPECT_EQ(t.FieldByName("NAME")->AsString(), c.Name);
    }
    if (c.Mode == tmNoneAvailable) {
      EXPECT_THROW(t.Edit(), EDatabaseError);
    }
  }
}

TEST_F(TxDbfLanguage, OnTranslateReplacesTheConversion) {
  struct Upper : TObject {
    bool LastToOem = false;
    int Translate(TObject*, const char* Src, char* Dest, bool ToOem) {
      LastToOem = ToOem;
      std::string text = ToOem ? std::string("<") + Src : std::string(Src) + ">";
      // The copy includes the terminating zero. The handler returns -1 rather than a length, yet
      // Translate below reports 3, the length of "<ab" in Dest.
      std::memcpy(Dest, text.c_str(), text.size() + 1);
      return -1;
    }
  } upper;
  TxDbf t;
  t.SetTableName(file);
  t.OnTranslate = TTranslateEvent::Of<&Upper::Translate>(&upper);
  t.Open();
  EXPECT_EQ(t.FieldByName("NAME")->AsString(), "\xF0\xA6>");  // the 866 bytes of "Ёж", as stored
  char dest[16];
  EXPECT_EQ(t.Translate("ab", dest, true), 3);
  EXPECT_STREQ(dest, "<ab");
  // Reading the field converted the other way, shown by the appended ">", and left the flag false,
  // so true comes from the direct call.
  EXPECT_TRUE(upper.LastToOem);
}
