/*
 * Runs script-level calls on zip, stream and string list objects and checks that their events
 * reach script routines through the bridges. Objects are created and called by class and member
 * name, events are bound to TTestRoutine objects that record their arguments, and the outcome is
 * read back from disk or memory. Values set by a routine travel back the same way, including a
 * stream handed over as a reference. The tests free the objects they create, as nothing else here
 * owns them.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bindings/classlib/control_event_bridges.h"
#include "bindings/classlib/general_classes_importer.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zipper.h"
#include "tests/classlib/classlib_fixture.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Adds a temporary folder with an "in" subfolder to the class library fixture, so the tests can
// work on real files.
class BridgeTest : public ClasslibTest {
 protected:
  void SetUp() override {
    ClasslibTest::SetUp();
    fs::create_directories(dir / "in");
  }

  void writeFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  TTempFolder temp_;
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir = temp_.Path();
};

TEST_F(BridgeTest, ZipAndUnzipAFolderWithProgressEvents) {
  // 5000 equal bytes compress well, and comparing the whole text after unzipping shows that no
  // part was lost.
  writeFile(dir / "in" / "a.txt", std::string(5000, 'a'));
  writeFile(dir / "in" / "b.txt", "bee");
  TObject* zipper = create("TxZipper");
  TTestRoutine started(&compiler, 2), progress(&compiler, 2), ended(&compiler, 2);
  BindEvent(zipper, "OnStartFile", started);
  BindEvent(zipper, "OnProgress", progress);
  BindEvent(zipper, "OnEndFile", ended);
  set("TZipper", "FileName", zipper, Variant((dir / "out.zip").string()));
  // The property gives the collection's reference number, which must be resolved to an object
  // before a member can be called on it.
  TObject* entries = LiveObjects::Resolve(GetPropValue(zipper, "Entries").toInt64());
  call("TZipFileEntries", "AddFileEntry", entries, {Variant((dir / "in" / "a.txt").string()), Variant("a.txt")});
  call("TZipFileEntries", "AddFileEntry", entries, {Variant((dir / "in" / "b.txt").string()), Variant("sub/b.txt")});
  call("TZipper", "ZipAllFiles", zipper, {});

  ASSERT_EQ(started.Calls.size(), 2u);
  EXPECT_EQ(started.Calls[0][0].toInt64(), LiveObjects::RefOf(zipper));
  EXPECT_EQ(started.Calls[1][1].toString(), "sub/b.txt");
  ASSERT_FALSE(progress.Calls.empty());
  EXPECT_EQ(progress.Calls.back()[1].type(), varDouble);
  // Progress is a percentage, so the last report has to be exactly 100, passed as a double.
  EXPECT_EQ(progress.Calls.back()[1].toDouble(), 100.0);
  ASSERT_EQ(ended.Calls.size(), 2u);
  EXPECT_EQ(ended.Calls[0][1].type(), varDouble);
  free(zipper);

  TObject* unzipper = create("TxUnZipper");
  TTestRoutine unzipped(&compiler, 2);
  BindEvent(unzipper, "OnStartFile", unzipped);
  set("TUnZipper", "FileName", unzipper, Variant((dir / "out.zip").string()));
  set("TUnZipper", "OutputPath", unzipper, Variant((dir / "back").string()));
  call("TUnZipper", "UnZipAllFiles", unzipper, {});
  EXPECT_EQ(unzipped.Calls.size(), 2u);
  EXPECT_EQ(readFile(dir / "back" / "a.txt"), std::string(5000, 'a'));
  // The second entry was stored as "sub/b.txt", so its folder is made from the archive name and
  // not from where the file lay on disk.
  EXPECT_EQ(readFile(dir / "back" / "sub" / "b.txt"), "bee");
  free(unzipper);
}

TEST_F(BridgeTest, AStreamSetByTheRoutineReachesTheUnzipper) {
  writeFile(dir / "in" / "c.txt", "sea");
  TObject* zipper = create("TxZipper");
  TObject* entries = LiveObjects::Resolve(GetPropValue(zipper, "Entries").toInt64());
  // An empty archive name leaves the entry to be named after its disk path.
  call("TZipFileEntries", "AddFileEntry", entries, {Variant((dir / "in" / "c.txt").string()), Variant("")});
  TObject* archive = create("TMemoryStream");
  call("TZipper", "SaveToStream", zipper, {Ref(archive)});
  free(zipper);

  TObject* unzipper = create("TxUnZipper");
  TTestRoutine open(&compiler, 2);
  // Slot 1 is the event's var stream parameter; the reference written there is resolved back to
  // the archive the unzipper then reads.
  open.OnRun = [&](TTestRoutine& r) { r.setParam(1, Ref(archive)); };
  BindEvent(unzipper, "OnOpenInputStream", open);
  call("TUnZipper", "Examine", unzipper, {});
  TObject* found = LiveObjects::Resolve(GetPropValue(unzipper, "Entries").toInt64());
  ASSERT_EQ(static_cast<TZipFileEntries*>(found)->Count(), 1);
  // The entry kept its disk name (made relative) as archive name.
  EXPECT_EQ(static_cast<TZipFileEntries*>(found)->Entries(0)->ArchiveFileName(),
            (dir / "in" / "c.txt").relative_path().string());

  // A made-up reference handed back is refused, not used.
  open.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant(4242LL)); };
  // 4242 names no live object, so resolving it throws before the unzipper gets a stream.
  EXPECT_THROW(call("TUnZipper", "Examine", unzipper, {}), EAccessViolation);
  free(unzipper);
  free(archive);
}

TEST_F(BridgeTest, ARoutineWithTooFewParametersIsRefusedAtAssignment) {
  TObject* unzipper = create("TxUnZipper");
  TTestRoutine shortRoutine(&compiler, 1);
  PPropInfo prop = FindPropInfo(unzipper, "OnOpenInputStream");
  try {
    // The parameter count is checked when the code is asked for, so a routine that does not fit
    // fails here and not later, when the event fires.
    shortRoutine.GetEventCode(prop->PropType);
    FAIL() << "assigned";
  } catch (const EInvalidCast& e) {
    // The count of 2 includes the Sender, beside the stream.
    EXPECT_EQ(e.Message, "The routine Handler has 1 parameters but the event TCustomInputStreamEvent passes 2");
  }
  free(unzipper);
}

TEST_F(BridgeTest, NotifyPassesTheSenderAndExceptionsLeaveTheEvent) {
  TObject* list = create("TStringList");
  TTestRoutine changed(&compiler, 1);
  static_cast<TStringList*>(list)->OnChange =
      TNotifyEvent(TMethod{changed.GetEventCode(&TI_TNotifyEvent), changed.GetEventHandler()});
  call("TStrings", "Add", list, {Variant("x")});
  ASSERT_EQ(changed.Calls.size(), 1u);
  EXPECT_EQ(changed.Calls[0][0].toInt64(), LiveObjects::RefOf(list));

  // The exception passes through the bridge and the list's change event out to the caller of Add.
  changed.OnRun = [](TTestRoutine&) { throw EAbort("stop"); };
  EXPECT_THROW(call("TStrings", "Add", list, {Variant("y")}), EAbort);
  changed.OnRun = nullptr;
  call("TStrings", "Add", list, {Variant("z")});
  // The throwing call counts too, since a call is recorded before OnRun is run: "x", "y" and "z"
  // make three.
  EXPECT_EQ(changed.Calls.size(), 3u);
  free(list);

  // A bridge without a routine does nothing.
  TZoNotifyHandler idle;
  TNotifyEvent(TMethod{TNotifyEvent::CodeOf<&TVpBridge<TNotifyEvent, 0>::CallHandler>(), &idle})(nullptr);
}

}  // namespace
