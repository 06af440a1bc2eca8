// TIBQuery over the Firebird test server: reading every field type and
// writing edits back through the statements it builds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/fb/firebird_errors.h"
#include "platform/db/fb/blob_stream.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/fb/database.h"
#include "platform/db/fb/statement.h"
#include "platform/db/field.h"
#include "platform/rtl/date_time.h"
#include "tests/db_fb/fb_server.h"

namespace {

class IBQueryTest : public TFbDatabaseTest {
 protected:
  void SetUp() override {
    TFbDatabaseTest::SetUp();
    // The skip in the base SetUp returns from that function only, so without this check exec()
    // would run with a null database_.
    if (IsSkipped()) return;
    exec(
        "CREATE TABLE PEOPLE (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), SALARY NUMERIC(15,4), "
        "BORN DATE, ACTIVE BOOLEAN, NOTE BLOB SUB_TYPE TEXT, SMALL SMALLINT, RATE DOUBLE PRECISION)");
    exec("INSERT INTO PEOPLE VALUES (1, 'Иван', 1234.5678, '1990-05-17', TRUE, 'Заметка', -1, 0.25)");
    // Anna has only the two named columns, so her other fields serve as the NULL cases.
    exec("INSERT INTO PEOPLE (ID, NAME) VALUES (2, 'Anna')");
  }
  // Gives the whole table as one string in ID order, such as "1=Иван,2=Anna", with "-" for a NULL
  // name. It queries the table itself, so it shows what reached the server and not what a dataset
  // holds in memory.
  std::string names() {
    TIBSQL sql;
    sql.SetDatabase(database_.get());
    sql.SQL()->SetText("SELECT LIST(ID || '=' || COALESCE(NAME, '-'), ',') FROM (SELECT * FROM PEOPLE ORDER BY ID)");
    sql.ExecQuery();
    return sql.Fields(0)->AsString();
  }
  std::unique_ptr<TIBQuery> query(const std::string& text) {
    auto q = std::make_unique<TIBQuery>();
    q->SetDatabase(database_.get());
    q->SQL()->SetText(text);
    return q;
  }
};

TEST_F(IBQueryTest, ReadsEveryFieldTypeWithNulls) {
  auto q = query("SELECT * FROM PEOPLE WHERE ID >= :FROM_ID ORDER BY ID");
  q->ParamByName("FROM_ID")->SetAsInteger(1);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 2);
  EXPECT_EQ(q->FieldByName("ID")->DataType(), ftInteger);
  EXPECT_EQ(q->FieldByName("SALARY")->DataType(), ftBCD);
  EXPECT_EQ(q->FieldByName("NOTE")->DataType(), ftMemo);
  EXPECT_EQ(q->FieldByName("NAME")->AsString(), "Иван");
  // Currency is a whole number of ten-thousandths: 1234.5678 * 10000 = 12345678.
  EXPECT_EQ(q->FieldByName("SALARY")->AsCurrency(), 12345678);
  EXPECT_EQ(q->FieldByName("BORN")->AsDateTime(), EncodeDate(1990, 5, 17));
  EXPECT_TRUE(q->FieldByName("ACTIVE")->AsBoolean());
  EXPECT_EQ(q->FieldByName("NOTE")->AsString(), "Заметка");
  EXPECT_EQ(q->FieldByName("SMALL")->AsInteger(), -1);
  EXPECT_DOUBLE_EQ(q->FieldByName("RATE")->AsFloat(), 0.25);
  q->Next();
  EXPECT_EQ(q->FieldByName("NAME")->AsString(), "Anna");
  for (const char* name : {"SALARY", "BORN", "ACTIVE", "NOTE", "SMALL", "RATE"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(q->FieldByName(name)->IsNull());
  }
  // The parameter is changed between Close and Open, so the second run must use the new value: ID
  // >= 2 leaves one row.
  q->Close();
  q->ParamByName("FROM_ID")->SetAsInteger(2);
  q->Open();
  EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(IBQueryTest, EditsInsertsAndDeletesReachTheTable) {
  auto q = query("SELECT ID, NAME, SALARY FROM PEOPLE ORDER BY ID");
  q->Open();
  q->Edit();
  q->FieldByName("NAME")->SetAsString("Пётр");
  // In ten-thousandths this is 1.0001, which uses all four decimals of the column.
  q->FieldByName("SALARY")->SetAsCurrency(10001);
  q->Post();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(3);
  q->FieldByName("NAME")->SetAsString("Ольга");
  q->Post();
  // First and Next lead from the appended record to the second row, Anna, so Delete takes ID 2 and
  // leaves 1 and 3.
  q->First();
  q->Next();
  q->Delete();
  database_->DefaultTransaction()->Commit();
  EXPECT_EQ(names(), "1=Пётр,3=Ольга");
}

TEST_F(IBQueryTest, BlobStreamsFollowTheirModeAndHandChangesToTheRecord) {
  auto q = query("SELECT ID, NOTE FROM PEOPLE ORDER BY ID");
  q->Open();
  TField* note = q->FieldByName("NOTE");
  {
    // The cast gives null if CreateBlobStream returns another stream class; the assertion stops
    // the test before such a null is used.
    std::unique_ptr<TIBBlobStream> read(dynamic_cast<TIBBlobStream*>(q->CreateBlobStream(note, bmRead)));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->ReadAll(), "Заметка");
    EXPECT_EQ(read->Database(), database_.get());
    EXPECT_THROW(read->WriteBytes("x"), EIBError);
  }
  q->Edit();
  std::unique_ptr<TIBBlobStream> blob(dynamic_cast<TIBBlobStream*>(q->CreateBlobStream(note, bmReadWrite)));
  // A read-write stream starts with the old content, so the write must go to the end to append and
  // not overwrite.
  blob->Seek(0, soEnd);
  blob->WriteBytes(" и ещё");
  EXPECT_TRUE(blob->Modified());
  EXPECT_EQ(note->AsString(), "Заметка");  // until it is finalized
  blob->Finalize();
  EXPECT_FALSE(blob->Modified());
  EXPECT_EQ(note->AsString(), "Заметка и ещё");
  // Positions count bytes, not letters: the seven Cyrillic letters take 14 bytes in UTF-8, so
  // Truncate cuts the 10 bytes of the added text.
  blob->SetPosition(std::int64_t(std::string("Заметка").size()));
  blob->Truncate();
  blob.reset();  // freeing a changed stream finalizes it
  EXPECT_EQ(note->AsString(), "Заметка");
  q->Post();

  q->Edit();
  // A write-only stream starts empty even though the record has a note, and it refuses reading.
  blob.reset(dynamic_cast<TIBBlobStream*>(q->CreateBlobStream(note, bmWrite)));
  EXPECT_EQ(blob->GetSize(), 0);
  EXPECT_THROW(blob->ReadAll(), EIBError);
  TMemoryStream source;
  source.WriteBytes("из потока");
  // The source is not rewound after its write, yet its whole content is expected in the note.
  blob->LoadFromStream(&source);
  blob.reset();
  q->Post();
  database_->DefaultTransaction()->Commit();
  // Reopening after the commit makes the last check read the note from the table again.
  q->Close();
  q->Open();
  EXPECT_EQ(q->FieldByName("NOTE")->AsString(), "из потока");
}

TEST_F(IBQueryTest, RefusedPostRaisesAndKeepsTheRows) {
  auto q = query("SELECT ID, NAME FROM PEOPLE ORDER BY ID");
  q->Open();
  q->Append();
  q->FieldByName("ID")->SetAsInteger(1);  // the key exists
  q->FieldByName("NAME")->SetAsString("Duplicate");
  EXPECT_THROW(q->Post(), EIBInterBaseError);
  // A failed Post leaves the new record in insert state, so the caller can correct it or, as here,
  // drop it with Cancel.
  EXPECT_EQ(q->State(), dsInsert);
  q->Cancel();
  EXPECT_EQ(q->RecordCount(), 2);
  database_->DefaultTransaction()->Commit();
  EXPECT_EQ(names(), "1=Иван,2=Anna");
}

TEST_F(IBQueryTest, LocateNextGoesOnFromTheCurrentRecord) {
  // The rows are now Иван, Anna, иван and Иванна, with IDs 1 to 4; the searches below depend on
  // this order and on the letter case.
  exec("INSERT INTO PEOPLE (ID, NAME) VALUES (3, 'иван')");
  exec("INSERT INTO PEOPLE (ID, NAME) VALUES (4, 'Иванна')");
  auto q = query("SELECT ID, NAME FROM PEOPLE ORDER BY ID");
  q->Open();
  TLocateOptions caseless;
  caseless.Include(loCaseInsensitive);
  TLocateOptions partial;
  partial.Include(loPartialKey);
  // The search begins after the current row, so it finds ID 3 although ID 1 matches too.
  EXPECT_TRUE(q->LocateNext("NAME", Variant("ИВАН"), caseless));
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
  // Иванна matches only as a prefix and the partial option is off, so nothing is found and the
  // current record stays on ID 3.
  EXPECT_FALSE(q->LocateNext("NAME", Variant("ИВАН"), caseless));
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 3);
  q->First();
  // The partial search still minds letter case: from ID 1 it passes over the lower-case иван and
  // stops at Иванна.
  EXPECT_TRUE(q->LocateNext("NAME", Variant("Иван"), partial));
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 4);
}

TEST_F(IBQueryTest, RefreshReadsNewRowsAndKeepsThePlace) {
  auto q = query("SELECT ID, NAME FROM PEOPLE ORDER BY ID");
  q->Open();
  q->Next();
  // Both changes are made and committed after q has read its rows, so only Refresh can bring them
  // in.
  exec("INSERT INTO PEOPLE (ID, NAME) VALUES (3, 'Олег')");
  exec("UPDATE PEOPLE SET NAME = 'Анна' WHERE ID = 2");
  q->Refresh();
  EXPECT_EQ(q->RecordCount(), 3);
  // The current record is still ID 2, now with its new name.
  EXPECT_EQ(q->FieldByName("NAME")->AsString(), "Анна");
  q->Last();
  EXPECT_EQ(q->FieldByName("NAME")->AsString(), "Олег");
}

TEST_F(IBQueryTest, OrderFieldsReordersTheRows) {
  TIBDataSet data;
  data.SetDatabase(database_.get());
  data.SelectSQL()->SetText("SELECT ID, NAME FROM PEOPLE ORDER BY ID ROWS 10");
  data.Open();
  EXPECT_EQ(data.FieldByName("NAME")->AsString(), "Иван");
  // Cyrillic letters sort after Latin ones here, so NAME DESC gives Иван and then Anna, the same
  // sequence as by ID. The ascending order further down is the one that moves Anna to the front.
  // The query's ROWS 10 has to stay behind the new order.
  data.SetOrderFields("NAME DESC");
  EXPECT_TRUE(data.Active());
  EXPECT_EQ(data.FieldByName("NAME")->AsString(), "Иван");
  data.Next();
  EXPECT_EQ(data.FieldByName("NAME")->AsString(), "Anna");
  data.SetOrderFields("NAME");
  EXPECT_EQ(data.FieldByName("NAME")->AsString(), "Anna");
}

TEST_F(IBQueryTest, GeneratorFieldNumbersNewRecords) {
  exec("CREATE SEQUENCE G_PEOPLE");
  exec("ALTER SEQUENCE G_PEOPLE RESTART WITH 100");
  auto q = query("SELECT ID, NAME FROM PEOPLE ORDER BY ID");
  q->GeneratorField()->Generator = "G_PEOPLE";
  q->GeneratorField()->Field = "ID";
  // The sequence stands at 100, so a step of 10 gives 110 for the first record and 120 for the
  // second.
  q->GeneratorField()->IncrementBy = 10;
  q->Open();
  q->Append();
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 110);  // as soon as the record is made
  q->FieldByName("NAME")->SetAsString("new");
  q->Post();
  // From here the number is taken at Post, so the key is NULL after Append and filled once Post
  // returns.
  q->GeneratorField()->ApplyOnEvent = gaeOnPostRecord;
  q->Append();
  EXPECT_TRUE(q->FieldByName("ID")->IsNull());
  q->FieldByName("NAME")->SetAsString("newer");
  q->Post();
  EXPECT_EQ(q->FieldByName("ID")->AsInteger(), 120);
  database_->DefaultTransaction()->Commit();
  EXPECT_EQ(names(), "1=Иван,2=Anna,110=new,120=newer");
}

}  // namespace
