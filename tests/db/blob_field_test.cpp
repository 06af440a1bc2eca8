// Blob fields read and written through the dataset's blob streams.
#include <gtest/gtest.h>

#include <memory>

#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/db/field_blob.h"
#include "platform/db/field_defs.h"
#include "tests/db/db_test_support.h"

namespace {
// Provides an open dataset with one posted row that has ID 1 and null in both blob fields. The row
// is no longer in editing, so a test that writes must call Edit first. The name DS is set because
// the error texts quote it.
class BlobFields : public ::testing::Test {
 protected:
  void SetUp() override {
    D.SetName("DS");
    D.FieldDefs()->Add("ID", ftInteger);
    D.FieldDefs()->Add("NOTE", ftMemo);
    D.FieldDefs()->Add("DATA", ftBlob);
    D.Open();
    D.Append();
    D.FieldByName("ID")->SetAsInteger(1);
    D.Post();
  }
  TBlobField* Note() { return static_cast<TBlobField*>(D.FieldByName("NOTE")); }
  // The caller owns the stream that CreateBlobStream returns; a stream used as a temporary is gone
  // by the end of its statement.
  std::unique_ptr<TStream> Stream(TBlobStreamMode mode) {
    return std::unique_ptr<TStream>(D.CreateBlobStream(Note(), mode));
  }
  TRowStoreDataSet D;
};

TEST_F(BlobFields, StreamsReadWriteAndAppendInTheirModes) {
  EXPECT_TRUE(Note()->IsNull());
  EXPECT_EQ(Note()->DisplayText(), "(memo)");
  D.Edit();
  Stream(bmWrite)->WriteBytes("first line");
  EXPECT_EQ(Note()->AsString(), "first line");
  // The display text tells null from filled by case: "(memo)" before the write, "(MEMO)" after it.
  EXPECT_EQ(Note()->DisplayText(), "(MEMO)");
  {
    auto rw = Stream(bmReadWrite);  // keeps the value and starts at its beginning
    EXPECT_EQ(rw->GetPosition(), 0);
    // The stream starts at position 0, so without this step the new text would land on top of
    // "first line".
    rw->Seek(0, soEnd);
    rw->WriteBytes(", more");
  }
  Stream(bmWrite)->WriteBytes("short");  // write mode starts empty
  EXPECT_EQ(Note()->AsString(), "short");
  D.Post();
  auto read = Stream(bmRead);
  EXPECT_EQ(read->ReadAll(), "short");
  EXPECT_EQ(Note()->BlobSize(), 5);
  // DATA was never written, so it shows the lower-case form of a null blob.
  EXPECT_EQ(D.FieldByName("DATA")->DisplayText(), "(blob)");
}

TEST_F(BlobFields, WritingOutsideEditingIsRefused) {
  try {
    // Opening the stream for writing is refused by itself, before any byte is written.
    Stream(bmWrite);
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "DS : Operation not allowed, dataset \"DS\" is not in an edit or insert state.");
  }
  EXPECT_THROW(Note()->SetAsString("x"), EDatabaseError);
}

TEST_F(BlobFields, FieldMethodsGoThroughTheStreams) {
  TMemoryStream source;
  // The length is passed because the first byte is NUL; three control bytes and six letters make
  // 9.
  source.WriteBytes(std::string("\0\1\2binary", 9));
  D.Edit();
  auto* data = static_cast<TBlobField*>(D.FieldByName("DATA"));
  data->LoadFromStream(&source);
  EXPECT_TRUE(data->Modified());
  D.Post();
  TMemoryStream target;
  data->SaveToStream(&target);
  // Saving left the position behind the last byte, and reading goes on from the position.
  target.SetPosition(0);
  EXPECT_EQ(target.ReadAll(), std::string("\0\1\2binary", 9));
  EXPECT_EQ(data->AsVariant().toString().size(), 9u);

  D.Edit();
  Note()->SetAsVariant(Variant("from a variant"));
  EXPECT_EQ(Note()->AsString(), "from a variant");
  D.Cancel();  // canceling drops the new value
  // NOTE was null before this Edit, so cancelling brings back null and not an empty text.
  EXPECT_TRUE(Note()->IsNull());
  D.Edit();
  data->Clear();
  D.Post();
  EXPECT_TRUE(data->IsNull());
  EXPECT_TRUE(data->IsBlob());
  try {
    // A blob has no integer form; the error names the target type and the field.
    data->AsInteger();
    FAIL();
  } catch (EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Invalid type conversion to Integer in field DATA");
  }
}

}  // namespace
