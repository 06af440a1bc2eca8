/*
 * These tests guard the type information that scripts and object text rely on. The first looks
 * classes up by name and compares their property lists with fixed strings, then checks set and
 * enumeration names. The second writes a configured TProcess as text, reads it into a new object
 * and writes that again, so writer, reader and property tables must agree with each other.
 */
#include <gtest/gtest.h>

#include "platform/classes/class_registry.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/process.h"
#include "platform/classes/string_list.h"
#include "platform/classes/timers.h"
#include "platform/classes/zipper.h"

// Every published property of these classes, ancestors' first, with the type
// names the platform gives them (scripts are typed by these names).
TEST(PublishedTest, PropertyListsCarryThePlatformNames) {
  // Properties are written as Name:Type, joined by single blanks, and their order counts too.
  // Empty text means the class publishes nothing.
  struct Case {
    const char* cls;
    const char* props;
  } cases[] = {
      {"TZipFileEntry",
       "ArchiveFileName:AnsiString UTF8ArchiveFileName:UTF8String DiskFileName:AnsiString "
       "UTF8DiskFileName:UTF8String Size:Int64 DateTime:TDateTime OS:Byte Attributes:LongWord "
       "CompressionLevel:Tcompressionlevel"},
      {"TxZipper",
       "BufferSize:LongWord OnPercent:LongInt OnProgress:TProgressEvent OnStartFile:TOnStartFileEvent "
       "OnEndFile:TOnEndOfFileEvent Files:TStrings InMemSize:Int64 Entries:TZipFileEntries"},
      {"TxUnZipper",
       "BufferSize:LongWord OnOpenInputStream:TCustomInputStreamEvent OnCloseInputStream:TCustomInputStreamEvent "
       "OnPercent:LongInt OnProgress:TProgressEvent OnStartFile:TOnStartFileEvent OnEndFile:TOnEndOfFileEvent "
       "Files:TStrings Entries:TFullZipFileEntries"},
      {"TProcess",
       "Name:TComponentName Tag:PtrInt PipeBufferSize:LongWord Active:Boolean ApplicationName:AnsiString "
       "CommandLine:AnsiString Executable:AnsiString Parameters:TStrings ConsoleTitle:AnsiString "
       "CurrentDirectory:AnsiString Desktop:AnsiString Environment:TStrings Options:TProcessOptions "
       "Priority:TProcessPriority StartupOptions:TStartupOptions Running:Boolean ShowWindow:TShowWindowOptions "
       "WindowColumns:LongWord WindowHeight:LongWord WindowLeft:LongWord WindowRows:LongWord WindowTop:LongWord "
       "WindowWidth:LongWord FillAttribute:LongWord XTermProgram:AnsiString"},
      {"TTimer",
       "Name:TComponentName Tag:PtrInt Enabled:Boolean Interval:LongWord OnTimer:TNotifyEvent "
       "OnStartTimer:TNotifyEvent OnStopTimer:TNotifyEvent"},
      {"TIdleTimer",
       "Name:TComponentName Tag:PtrInt AutoEnabled:Boolean AutoStartEvent:TIdleTimerAutoEvent "
       "AutoEndEvent:TIdleTimerAutoEvent FireOnIdle:Boolean Enabled:Boolean Interval:LongWord "
       "OnTimer:TNotifyEvent OnStartTimer:TNotifyEvent OnStopTimer:TNotifyEvent"},
      {"TStringList", ""},
      {"TMemoryStream", ""},
  };
  for (const Case& c : cases) {
    TClass cls = GetClass(c.cls);
    // Stops the test here, since the property list below needs a real class.
    ASSERT_NE(cls, nullptr) << c.cls;
    std::string got;
    for (PPropInfo p : GetPropList(cls)) got += (got.empty() ? "" : " ") + p->Name + ":" + p->PropType->Name;
    EXPECT_EQ(got, c.props) << c.cls;
  }
  // The enumeration and set types the importers hand to scripts by type information.
  EXPECT_EQ(SetToString(&TI_TProcessOptions, TProcessOptions{poUsePipes, poWaitOnExit}.Bits, true),
            "[poWaitOnExit,poUsePipes]");
  EXPECT_EQ(GetEnumName(&TI_TShowWindowOptions, swoshowMinNOActive), "swoshowMinNOActive");
  // A set type has no value names of its own; they belong to the enumeration it refers to through
  // CompType.
  EXPECT_EQ(GetEnumName(&TI_TIdleTimerAutoEvents, 0), "");
  EXPECT_EQ(TI_TIdleTimerAutoEvents.CompType, &TI_TIdleTimerAutoEvent);
}

// A component with string lists, sets and enumerations survives object text.
TEST(PublishedTest, ProcessRoundTripsThroughObjectText) {
  TProcess p(nullptr);
  p.SetName("Proc1");
  p.Executable = "/bin/echo";
  // Two lines with a blank, a non-ASCII letter and quotes, so the writer has to escape the text
  // and the reader has to undo it.
  p.Parameters()->SetText("a b\nЯ 'q'");
  p.Options = {poUsePipes, poStderrToOutPut};
  p.Priority = ppIdle;
  TObjectTextWriter writer;
  std::string text = writer.WriteRootComponent(&p);
  EXPECT_NE(text.find("Parameters.Strings = ("), std::string::npos) << text;

  TObjectTextReader reader;
  // The reader creates the object from the class named in the text and the caller owns it. The
  // cast below proves that the class was right.
  std::unique_ptr<TComponent> copy(reader.ReadRootComponent(text));
  auto* q = dynamic_cast<TProcess*>(copy.get());
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(reader.Warnings.empty());
  EXPECT_EQ(q->Name(), "Proc1");
  EXPECT_EQ(q->Executable, "/bin/echo");
  // Text() ends each line with a line feed, including the last, which had none when it was set.
  EXPECT_EQ(q->Parameters()->Text(), "a b\nЯ 'q'\n");
  EXPECT_EQ(q->Options, (TProcessOptions{poUsePipes, poStderrToOutPut}));
  EXPECT_EQ(q->Priority, ppIdle);
  // Comparing the whole text also covers written properties that were not checked one by one
  // above.
  EXPECT_EQ(writer.WriteRootComponent(q), text);
}
