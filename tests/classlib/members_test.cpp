/*
 * Drives native classes the way a script does: objects are made by type name, then their members
 * are called, read and set by name through the fixture's helpers, with arguments and results as
 * Variants. Objects cross that border as integers, which LiveObjects turns into pointers and back.
 * Where a test passes a params variable, the arguments as the call left them are read from it,
 * which is how output parameters are seen. An object with an owner or a collection goes with it,
 * and the tests free the others they create themselves.
 */
#include "platform/classes/component.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zipper.h"
#include "platform/rtl/core_shared.h"
#include "tests/classlib/classlib_fixture.h"

namespace {

// One row of the write table: Count is the second argument of Write, and Written is expected both
// as its result and as the stream's size afterwards.
struct WriteCase {
  Variant Buffer;
  int Count;
  std::int64_t Written;
};

// The kind of the buffer decides the byte count. Small integers, integers, doubles and Booleans
// write their own width even with count 0, while a date or a 64-bit integer writes nothing even
// with count 8. Only text follows the count, up to its length: "abc" with 2 writes 2 bytes.
TEST_F(ClasslibTest, StreamWriteTakesTheFormOfTheBuffersKind) {
  const WriteCase cases[] = {{Variant::ofInt(varSmallint, 1), 0, 2},
                             {Variant(7), 0, 4},
                             {Variant(2.5), 0, 8},
                             {Variant(true), 0, 1},
                             {Variant::ofInt(varByte, 9), 0, 1},
                             {Variant::ofDate(1.0), 8, 0},
                             {Variant(7LL), 8, 0},
                             {Variant("abc"), 2, 2},
                             // A count beyond the text writes the text and nothing past it.
                             {Variant("abc"), 100, 3},
                             {Variant(""), 5, 0}};
  for (const WriteCase& c : cases) {
    // A fresh stream for each row makes Size equal to what this one write produced.
    TObject* s = create("TMemoryStream");
    Variant params;
    EXPECT_EQ(call("TStream", "Write", s, {c.Buffer, Variant(c.Count)}, &params).toInt64(), c.Written)
        << c.Buffer.toString();
    EXPECT_EQ(get("TStream", "Size", s).toInt64(), c.Written);
    free(s);
  }
}

// The stream holds bare bytes with no kinds, so the reads must follow the order of the writes: 2 +
// 4 + 8 + 1 bytes of values, then 5 of text, 20 in all. The buffer passed to Read only tells which
// kind to read, and the value comes back in params.
TEST_F(ClasslibTest, StreamReadGivesBackValuesOfTheSameKind) {
  TObject* s = create("TMemoryStream");
  for (const Variant& v : {Variant::ofInt(varSmallint, -5), Variant(123456), Variant(1.25), Variant(true)})
    call("TStream", "Write", s, {v, Variant(0)});
  call("TStream", "Write", s, {Variant("hello"), Variant(5)});
  // The writes left the position at the end, so without going back to the start the reads would
  // find nothing.
  EXPECT_EQ(call("TStream", "Seek", s, {Variant(0), Variant(0)}).toInt64(), 0);

  Variant params;
  EXPECT_EQ(call("TStream", "Read", s, {Variant::ofInt(varSmallint, 0), Variant(0)}, &params).toInt64(), 2);
  EXPECT_EQ(params.at(0).type(), varSmallint);
  EXPECT_EQ(params.at(0).toInt32(), -5);
  call("TStream", "Read", s, {Variant(0), Variant(0)}, &params);
  EXPECT_EQ(params.at(0).toInt32(), 123456);
  call("TStream", "Read", s, {Variant(0.0), Variant(0)}, &params);
  EXPECT_EQ(params.at(0).toDouble(), 1.25);
  call("TStream", "Read", s, {Variant(false), Variant(0)}, &params);
  EXPECT_TRUE(params.at(0).toBool());
  // A text with count 0 reads nothing and keeps its value.
  EXPECT_EQ(call("TStream", "Read", s, {Variant("keep"), Variant(0)}, &params).toInt64(), 0);
  EXPECT_EQ(params.at(0).toString(), "keep");
  // Asking for more than is left gives the bytes there are.
  EXPECT_EQ(call("TStream", "Read", s, {Variant("x"), Variant(2000000000)}, &params).toInt64(), 5);
  EXPECT_EQ(params.at(0).toString(), "hello");
  // The large count stopped at the end of the data, at byte 20, so the next write appends.
  EXPECT_EQ(get("TStream", "Position", s).toInt64(), get("TStream", "Size", s).toInt64());

  // A buffer that designates a script variable stands for the variable's value.
  TIdentObject variable(nullptr);
  variable.SetValue(Variant("xyz"));
  EXPECT_EQ(call("TStream", "Write", s, {Ref(&variable), Variant(3)}).toInt64(), 3);
  // Origin 2 counts from the end: the size is now 23, and 23 - 3 = 20 is where "xyz" begins.
  call("TStream", "Seek", s, {Variant(-3), Variant(2)});
  EXPECT_EQ(call("TStream", "Read", s, {Ref(&variable), Variant(2)}, &params).toInt64(), 2);
  EXPECT_EQ(params.at(0).toString(), "xy");
  free(s);
}

TEST_F(ClasslibTest, StringStreamsAndMemoryStreamsCopy) {
  TObject* text = create("TStringStream", {Variant("abc")});
  EXPECT_EQ(get("TStringStream", "DataString", text).toString(), "abc");
  TObject* memory = create("ТПотокПамяти");
  call("TMemoryStream", "LoadFromStream", memory, {Ref(text)});
  EXPECT_EQ(get("TStream", "Size", memory).toInt64(), 3);
  set("TStream", "Position", memory, Variant(1));
  // The copy starts at the source's current position, 1, so two bytes give "bc". They land behind
  // "abc" because the load above has read the text stream to its end.
  EXPECT_EQ(call("TStream", "CopyFrom", text, {Ref(memory), Variant(2LL)}).toInt64(), 2);
  EXPECT_EQ(get("TStringStream", "DataString", text).toString(), "abcbc");
  // An exception thrown in a native constructor reaches the caller with its own class, and no
  // object is left to free.
  EXPECT_THROW(create("TFileStream", {Variant("/nonexistent/dir/file"), Variant(0)}), EFOpenError);
  free(text);
  free(memory);
}

TEST_F(ClasslibTest, StringListsThroughBothNames) {
  TObject* sl = create("ТСписокСтрок");
  EXPECT_EQ(call("TStrings", "Добавить", sl, {Variant("b=2")}).toInt32(), 0);
  call("TStrings", "Add", sl, {Variant("a=1")});
  EXPECT_EQ(call("TStrings", "Количество", sl, {}).toInt32(), 2);
  // The list is still unsorted here, so index 1 is the line added second.
  EXPECT_EQ(getIndexed("TStrings", "Строки", sl, {Variant(1)}).toString(), "a=1");
  EXPECT_EQ(getIndexed("TStrings", "Values", sl, {Variant("b")}).toString(), "2");
  EXPECT_EQ(getIndexed("TStrings", "Names", sl, {Variant(1)}).toString(), "a");
  set("TStringList", "Sorted", sl, Variant(true));
  Variant params;
  EXPECT_TRUE(call("TStringList", "Find", sl, {Variant("b=2"), Variant(0)}, &params).toBool());
  // Sorting has moved "a=1" to 0 and "b=2" to 1. Find hands the index back through its second
  // argument.
  EXPECT_EQ(params.at(1).toInt32(), 1);
  EXPECT_FALSE(call("TStringList", "Find", sl, {Variant("aa"), Variant(0)}, &params).toBool());
  // On a miss the index is the place where the text would go: "aa" sorts after "a=1" and before
  // "b=2", so 1 again. Only the result tells a hit from a miss.
  EXPECT_EQ(params.at(1).toInt32(), 1);

  set("TStrings", "Delimeter", sl, Variant(";"));
  EXPECT_EQ(get("TStrings", "DelimetedText", sl).toString(), "a=1;b=2");
  set("TStrings", "Delimeter", sl, Variant(""));
  // An empty text sets the delimiter to the zero character, which reads back as a string of length
  // one, not as an empty one.
  EXPECT_EQ(get("TStrings", "Delimeter", sl).toString(), std::string(1, '\0'));

  call("TStrings", "Очистить", sl, {});
  call("TStrings", "Прибавить", sl, {Variant("Привет")});
  call("TStrings", "ConvertUTF8ToAnsi", sl, {});
  // The conversion changes the stored lines in place, and Text ends the single line with a line
  // feed.
  EXPECT_EQ(get("TStrings", "Text", sl).toString(), UTF8ToAnsiCP("Привет") + "\n");
  call("TStrings", "ConvertAnsiToUTF8", sl, {});
  EXPECT_EQ(get("TStrings", "Текст", sl).toString(), "Привет\n");
  free(sl);
}

// What every bound native method does with its instance and arguments.
TEST_F(ClasslibTest, NativeMethodsCheckTheirInstanceAndConvertTheirArguments) {
  // A class function needs no instance.
  TObject* utf8 = LiveObjects::Resolve(call("TEncoding", "GetEncoding", nullptr, {Variant(65001)}).toInt64());
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(get("TEncoding", "CodePage", utf8).toInt64(), 65001);
  // Lookup by number and by name give the same shared object, so the test does not free it.
  EXPECT_EQ(LiveObjects::Resolve(call("TEncoding", "GetEncodingOfName", nullptr, {Variant("utf-8")}).toInt64()), utf8);

  TObject* sl = create("TStringList");
  set("TStrings", "CommaText", sl, Variant("x,y"));  // a text taken as a view
  EXPECT_EQ(call("TStrings", "IndexOf", sl, {Variant("y")}).toInt32(), 1);
  // A nil instance is reported as an exception that can be caught, before the native method can
  // use it.
  EXPECT_THROW(call("TStrings", "IndexOf", nullptr, {Variant("y")}), EAccessViolation);
  TObject* component = create("TComponent", {Variant(0LL)});
  EXPECT_THROW(call("TStrings", "IndexOf", component, {Variant("y")}), EInvalidCast);
  // An object argument must be of the parameter's class.
  TObject* item = create("TMenuItem", {Ref(component)});
  EXPECT_THROW(call("TMenuItem", "Add", item, {Ref(sl)}), EInvalidCast);
  // The menu item was created with this component as its owner and goes with it. Freeing the item
  // as well would free it twice.
  free(component);
  free(sl);
}

// A plain integer is stored as the pointer value itself, and a reference to a script variable is
// stored as the variable's value. The list grows from 5 to 5, 77 and, after the insert at 0, to 9,
// 5, 77.
TEST_F(ClasslibTest, ListsKeepPointersAndTheValuesOfScriptEntities) {
  TObject* list = create("ТСписок");
  TIdentObject entity(nullptr);
  entity.SetValue(Variant(77));
  call("TList", "Add", list, {Variant(5)});
  call("TList", "Add", list, {Ref(&entity)});
  call("TList", "Insert", list, {Variant(0), Variant(9)});
  EXPECT_EQ(call("TList", "Count", list, {}).toInt32(), 3);
  EXPECT_EQ(getIndexed("TList", "Items", list, {Variant(2)}).toInt64(), 77);
  // The argument is reduced to 77 just as it was in Add, so the search matches the stored value.
  EXPECT_EQ(call("TList", "IndexOf", list, {Ref(&entity)}).toInt32(), 2);
  // Remove answers the index the value had, 1, and leaves 9, 77, so index 10 below is out of
  // range.
  EXPECT_EQ(call("TList", "Remove", list, {Variant(5)}).toInt32(), 1);
  EXPECT_THROW(call("TList", "Delete", list, {Variant(10)}), EListError);
  free(list);
}

TEST_F(ClasslibTest, ComponentsWithOwnersNamesAndIndices) {
  TObject* owner = create("TComponent", {Variant(0LL)});
  auto* child = static_cast<TComponent*>(create("ТКомпонент", {Ref(owner)}, "Создать"));
  child->SetName("Child");
  EXPECT_EQ(get("TComponent", "Владелец", child).toInt64(), LiveObjects::RefOf(owner));
  EXPECT_EQ(get("TComponent", "ComponentCount", owner).toInt32(), 1);
  EXPECT_EQ(getIndexed("TComponent", "Компоненты", owner, {Variant(0)}).toInt64(), LiveObjects::RefOf(child));
  // The search ignores case, so "CHILD" finds "Child". A name that is not there gives 0, the
  // script's nil.
  EXPECT_EQ(call("TComponent", "FindComponent", owner, {Variant("CHILD")}).toInt64(), LiveObjects::RefOf(child));
  EXPECT_EQ(call("TComponent", "НайтиКомпонент", owner, {Variant("nobody")}).toInt64(), 0);
  // The owner frees its components.
  free(owner);
  EXPECT_FALSE(LiveObjects::IsLive(child));
}

// The constructor takes the collection and enters the new item in it, so no separate Add is
// needed. From then on the collection owns the item and frees it.
TEST_F(ClasslibTest, CollectionItemsAreMadeByTheirCollectionConstructor) {
  TObject* entries = create("TZipFileEntries");
  TObject* item = create("TZipFileEntry", {Ref(entries)});
  EXPECT_EQ(item->ClassType(), TZipFileEntry::StaticClass());
  EXPECT_EQ(get("TCollection", "Count", entries).toInt32(), 1);
  EXPECT_EQ(getIndexed("TCollection", "Items", entries, {Variant(0)}).toInt64(), LiveObjects::RefOf(item));
  EXPECT_EQ(get("TCollectionItem", "Index", item).toInt32(), 0);
  free(entries);
  EXPECT_FALSE(LiveObjects::IsLive(item));
}

TEST_F(ClasslibTest, DataModulesComeFromTheHost) {
  // Without a host nothing is made, and the script sees nil.
  const Variant none = call("TDataModule", "Create", nullptr, {Variant(0LL)});
  // Nil is a 64-bit zero, not an empty Variant, so a script can compare it like other object
  // references.
  EXPECT_EQ(none.type(), varInt64);
  EXPECT_EQ(none.toInt64(), 0);
  TVpType* built = nullptr;
  // The callback refers to the local variable built, so it may run only while this test body does.
  compiler.OnCreateDataModule = [&](TComponent* AOwner, TVpType* AType) -> TComponent* {
    built = AType;
    return new TComponent(AOwner);
  };
  TObject* module = create("ТМодульДанных", {Variant(0LL)}, "Создать");
  // The host is told which script type was asked for, and the component it returns becomes the
  // result of the constructor.
  EXPECT_EQ(built, type("ТМодульДанных"));
  free(module);
}

}  // namespace
