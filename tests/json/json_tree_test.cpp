// The value tree: conversions, containers and their ownership, paths, the
// enumerator and the creation routines.
#include <gtest/gtest.h>

#include <memory>

#include "platform/json/json_parser.h"

namespace {

// The cast to T is unchecked: the text must really yield that class, so TJSONObject is only valid
// for text that starts with a brace.
template <class T = TJSONData>
std::unique_ptr<T> parse(const std::string& text) {
  return std::unique_ptr<T>(static_cast<T*>(GetJSON(text)));
}

// Puts class and message into one string, so a single comparison covers both. Exceptions not
// derived from Exception pass through and fail the test; a call that does not throw gives "no
// error".
template <class F>
std::string errorOf(F f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.ClassName() + ": " + e.Message;
  }
  return "no error";
}

TEST(JsonTree, ScalarConversionsFollowThePlatform) {
  auto o = parse<TJSONObject>(
      R"({"s":"Ann","big":12345678901,"f":2.7,"h":-2.5,"q":18446744073709551615,"t":true,"n":null,"a":[1],"o":{},"d":"12"})");
  // Keeps the low 32 bits without an error: 12345678901 - 3 * 4294967296 = -539222987.
  EXPECT_EQ(o->Elements("big")->AsInteger(), -539222987);
  // Floats are rounded, not cut off: 2.7 gives 3, and the tie -2.5 below goes to the even
  // neighbour -2.
  EXPECT_EQ(o->Elements("f")->AsInteger(), 3);
  EXPECT_EQ(o->Elements("h")->AsInt64(), -2);
  // The value is 2^64-1, all 64 bits set, which read as a signed number is -1.
  EXPECT_EQ(o->Elements("q")->AsInt64(), -1);
  // AsString capitalises the word, while AsJSON writes true in lower case.
  EXPECT_EQ(o->Elements("t")->AsString(), "True");
  EXPECT_EQ(o->Elements("t")->AsFloat(), 1);
  EXPECT_EQ(o->Elements("d")->AsInteger(), 12);
  EXPECT_TRUE(o->Elements("d")->AsBoolean());
  EXPECT_EQ(o->Elements("a")->Count(), 1);
  // Scalars answer container questions quietly: no elements, and nullptr for an item instead of an
  // index error.
  EXPECT_EQ(o->Elements("s")->Count(), 0);
  EXPECT_EQ(o->Elements("s")->Items(0), nullptr);
  EXPECT_TRUE(o->Elements("n")->IsNull());

  EXPECT_EQ(errorOf([&] { o->Elements("s")->AsInteger(); }), "EConvertError: \"Ann\" is an invalid integer");
  EXPECT_EQ(errorOf([&] { o->Elements("s")->AsFloat(); }), "EConvertError: Invalid float value : Ann");
  EXPECT_EQ(errorOf([&] { o->Elements("s")->AsBoolean(); }), "EConvertError: \"Ann\" is not a valid boolean.");
  EXPECT_EQ(errorOf([&] { o->Elements("n")->AsString(); }), "EJSON: Cannot convert data from Null value");
  EXPECT_EQ(errorOf([&] { o->Elements("a")->AsFloat(); }), "EJSON: Cannot convert data from array value");
  EXPECT_EQ(errorOf([&] { o->Elements("o")->SetAsInteger(4); }), "EJSON: Cannot convert data to object value");
  // A float beyond the Int64 range raises an error, unlike the integer above that silently loses
  // its high bits.
  EXPECT_EQ(errorOf([&] { parse("1e300")->AsInt64(); }), "EInvalidOp: Invalid floating point operation");

  auto s = parse("\"abc\"");
  // Setters convert the new value to the kind the node already has. A string stays a string and
  // shows "5" in quotes, an integer given 2.7 becomes 3, and a float given true becomes 1.
  s->SetAsInteger(5);
  EXPECT_EQ(s->AsJSON(), "\"5\"");
  auto b = parse("true");
  b->SetAsString("false");
  EXPECT_EQ(b->AsJSON(), "false");
  EXPECT_EQ(errorOf([&] { b->SetAsString("yes"); }), "EConvertError: \"yes\" is not a valid boolean.");
  auto i = parse("1");
  i->SetAsFloat(2.7);
  EXPECT_EQ(i->AsJSON(), "3");
  i->SetAsString("12");
  EXPECT_EQ(i->AsJSON(), "12");
  auto f = parse("1.5");
  f->SetAsString("3.5");
  EXPECT_EQ(f->AsFloat(), 3.5);
  f->SetAsBoolean(true);
  EXPECT_EQ(f->AsJSON(), "1.0000000000000000E+000");
}

TEST(JsonTree, ArrayEditsAndTypedElements) {
  // Each Variant picks the class of its element by its type; the empty one becomes null.
  std::unique_ptr<TJSONArray> a(
      TJSONArray::CreateOf({Variant(1), Variant("a"), Variant(true), Variant(2.5), Variant()}));
  EXPECT_EQ(a->AsJSON(), "[1, \"a\", true, 2.5000000000000000E+000, null]");
  // Without a value, Add and Insert put in a null. Together with the empty array that makes eight
  // elements, so AddInt64 returns index 8 for the 5.
  a->Add();
  a->Insert(0);
  a->AddArray(new TJSONArray);
  EXPECT_EQ(a->AddInt64(5), 8);
  EXPECT_EQ(a->AsJSON(), "[null, 1, \"a\", true, 2.5000000000000000E+000, null, null, [], 5]");
  // Traced on the first four elements: null, 7, "a", true; after Move 7, "a", true, null; after
  // Exchange "a", 7, true, null.
  a->SetIntegers(1, 7);
  a->Move(0, 3);
  a->Exchange(0, 1);
  EXPECT_EQ(a->AsJSON(), "[\"a\", 7, true, null, 2.5000000000000000E+000, null, null, [], 5]");
  a->InsertItem(0, new TJSONString("front"));
  a->InsertArray(1, new TJSONArray);
  // An index equal to Count is allowed and appends, whereas 40 further down is out of bounds.
  a->InsertInteger(a->Count(), 9);
  EXPECT_EQ(a->Strings(0), "front");
  EXPECT_EQ(a->Types(1), jtArray);
  EXPECT_TRUE(a->Nulls(5));
  EXPECT_EQ(a->Integers(a->Count() - 1), 9);

  EXPECT_EQ(errorOf([&] { a->Items(40); }), "EListError: List index (40) out of bounds");
  EXPECT_EQ(errorOf([&] { a->Insert(40); }), "EListError: List index (40) out of bounds");
  // Arrays casts the element and fails on a string with EInvalidCast; Strings converts the element
  // and fails on null with a conversion message.
  EXPECT_EQ(errorOf([&] { a->Arrays(0); }), "EInvalidCast: Invalid type cast");
  EXPECT_EQ(errorOf([&] { a->Strings(5); }), "EJSON: Cannot convert data from Null value");

  // Extracted values belong to the caller again; removed ones are freed.
  std::unique_ptr<TJSONData> front(a->Extract(0));
  EXPECT_EQ(front->AsString(), "front");
  TJSONData* seven = a->Items(2);
  std::unique_ptr<TJSONData> taken(a->ExtractItem(seven));
  EXPECT_EQ(taken.get(), seven);
  // The value has already left the array, so a second extraction gives nullptr and not an error.
  EXPECT_EQ(a->ExtractItem(seven), nullptr);
  TJSONData* last = a->Items(a->Count() - 1);
  a->Remove(last);
  // The pointer dangles after Remove; only its address may be passed on here, it must not be
  // dereferenced.
  EXPECT_FALSE(LiveObjects::IsLive(last));
  EXPECT_EQ(a->IndexOf(a->Items(3)), 3);
}

TEST(JsonTree, ObjectMembersKeepTheirOrder) {
  std::unique_ptr<TJSONObject> o(
      TJSONObject::CreateOf({Variant("a"), Variant(1), Variant("b"), Variant("x"), Variant("c"), Variant(true)}));
  EXPECT_EQ(o->AsJSON(), R"({ "a" : 1, "b" : "x", "c" : true })");
  EXPECT_EQ(errorOf([&] { o->Add("a"); }), "EJSON: Duplicate object member: \"a\"");
  EXPECT_EQ(errorOf([&] { o->Elements("zz"); }), "EJSON: Unknown object member: \"zz\"");
  EXPECT_EQ(errorOf([&] { o->Arrays("a"); }), "EInvalidCast: Invalid type cast");
  // Only true makes sense here: there is no value that "not null" could put in its place.
  EXPECT_EQ(errorOf([&] { o->SetNulls("a", false); }), "EJSON: IsNull cannot be set to False");
  // Setting an existing name replaces the value where it stands; "new" and "f" are unknown names
  // and go to the end in the order of the calls.
  o->SetNulls("a", true);
  o->SetIntegers("new", 3);
  o->SetStrings("b", "y");
  o->SetFloats("f", 0.5);
  o->SetBooleans("c", false);
  EXPECT_EQ(o->AsJSON(), R"({ "a" : null, "b" : "y", "c" : false, "new" : 3, "f" : 5.0000000000000000E-001 })");
  // Names are case-sensitive unless the second argument is true.
  EXPECT_EQ(o->IndexOfName("B"), -1);
  EXPECT_EQ(o->IndexOfName("B", true), 1);
  EXPECT_EQ(o->Names(3), "new");
  EXPECT_EQ(o->Get("b").toString(), "y");
  // Get gives a null Variant for a missing name, where Elements raises an error.
  EXPECT_TRUE(o->Get("zz").isNull());
  EXPECT_EQ(o->Get("new").type(), varInteger);
  // The typed getters fall back on the default when the member has another kind, and do not
  // convert: "b" is a string, so 9 comes back, and the number "new" gives the default "d" as a
  // string. Between number kinds they do convert: 3 reads as a float, and 0.5 as the integer 0.
  EXPECT_EQ(o->GetFloat("new", 9), 3);
  EXPECT_EQ(o->GetFloat("b", 9), 9);
  EXPECT_EQ(o->GetInteger("f", 9), 0);
  EXPECT_EQ(o->GetString("new", "d"), "d");
  EXPECT_TRUE(o->GetBoolean("new", true));
  EXPECT_EQ(o->FindOfType("b", jtString), o->Find("b"));
  EXPECT_EQ(o->FindOfType("b", jtNumber), nullptr);
  // A nullptr is stored as a JSON null, so the member exists.
  o->AddData("nil", nullptr);
  EXPECT_TRUE(o->Nulls("nil"));

  std::unique_ptr<TJSONData> b(o->Extract("b"));
  EXPECT_EQ(b->AsString(), "y");
  EXPECT_EQ(o->Extract("b"), nullptr);
  o->Delete("a");
  // With "b" extracted and "a" deleted, index 0 is "c".
  o->DeleteIndex(0);
  EXPECT_EQ(o->AsJSON(), R"({ "new" : 3, "f" : 5.0000000000000000E-001, "nil" : null })");

  EXPECT_EQ(errorOf([] { TJSONObject::CreateOf({Variant("a")}); }),
            "EJSON: TJSONObject must be constructed with name,value pairs");
  EXPECT_EQ(errorOf([] {
              TJSONObject::CreateOf({Variant(1), Variant(2)});
            }),
            "EJSON: TJSONObject constructor element name at pos 0 is not a string");
}

TEST(JsonTree, LargeObjectsFindNamesAfterEdits) {
  TJSONObject o;
  // Enough members to make a lookup by name different from a look at the first few.
  for (int i = 0; i < 100; ++i) o.AddInteger("k" + std::to_string(i), i);
  EXPECT_EQ(o.Integers("k77"), 77);
  // The lookup before this deletion found k77 at 77; each later member moves down by one, so a
  // remembered position would now be wrong.
  o.DeleteIndex(0);
  EXPECT_EQ(o.IndexOfName("k77"), 76);
  for (int i = 100; i < 300; ++i) o.AddInteger("k" + std::to_string(i), i);
  // Deleting k0 left 99 members and 200 were added, which makes 299; the last is at 298.
  EXPECT_EQ(o.IndexOfName("k299"), 298);
  EXPECT_EQ(o.IndexOfName("k0"), -1);
}

TEST(JsonTree, PathsWalkObjectsAndArrays) {
  auto d = parse(R"({"list":[1,"two",[3,4],{"x":5}],"obj":{"a":{"b":[10,20]}}})");
  EXPECT_EQ(d->FindPath("obj.a.b[1]")->AsJSON(), "20");
  EXPECT_EQ(d->FindPath("list[3].x")->AsJSON(), "5");
  EXPECT_EQ(d->FindPath("list[2][1]")->AsJSON(), "4");
  // A leading dot is ignored, and the empty path below means the starting value itself, not a
  // copy.
  EXPECT_EQ(d->FindPath(".list[0]")->AsJSON(), "1");
  EXPECT_EQ(d->FindPath(""), d.get());
  // An index past the end, an unknown name, an index that is no number or is empty, and a member
  // of a scalar all give nullptr.
  for (const char* missing : {"list[9]", "nope", "list[x]", "list[]", "list[0].y"})
    EXPECT_EQ(d->FindPath(missing), nullptr) << missing;
  // GetPath throws where FindPath gives nullptr, and names the first element that failed, with its
  // delimiter: "q." because more follows, ".x" at the end of the path.
  EXPECT_EQ(errorOf([&] { d->GetPath("obj.q.z"); }), "EJSON: Path \"obj.q.z\" invalid: element \"q.\" not found.");
  EXPECT_EQ(errorOf([&] { d->GetPath("list[7]"); }), "EJSON: Path \"list[7]\" invalid: element \"[7]\" not found.");
  EXPECT_EQ(errorOf([&] { d->GetPath("list[0].x"); }), "EJSON: Path \"list[0].x\" invalid: element \".x\" not found.");
}

TEST(JsonTree, CloneIsDeep) {
  auto d = parse(R"({"a":[1,{"b":null}],"c":"t"})");
  std::unique_ptr<TJSONData> copy(d->Clone());
  // Changes the original only after cloning. The copy still has the 1, so the nested array was
  // copied too and not shared.
  static_cast<TJSONObject*>(d.get())->Arrays("a")->Delete(0);
  EXPECT_EQ(copy->AsJSON(), R"({ "a" : [1, { "b" : null }], "c" : "t" })");
  EXPECT_EQ(copy->ClassType(), TJSONObject::StaticClass());
}

TEST(JsonTree, EnumeratorRecordsOutliveLaterSteps) {
  auto o = parse(R"({"first":1,"second":[2]})");
  auto a = parse("[10,20]");
  std::unique_ptr<TBaseJSONEnumerator> eo(o->GetEnumerator()), ea(a->GetEnumerator());
  ASSERT_TRUE(eo->MoveNext());
  // Current returns a record by value, so saved keeps its key and number 0 while the enumerator
  // moves on to "second".
  TJSONEnum saved = eo->Current();
  ASSERT_TRUE(eo->MoveNext());
  ASSERT_TRUE(ea->MoveNext() && ea->MoveNext());
  TJSONEnum second = eo->Current(), element = ea->Current();
  EXPECT_EQ(saved.Key + "/" + std::to_string(saved.KeyNum) + "/" + saved.Value()->AsJSON(), "first/0/1");
  EXPECT_EQ(second.Key + "/" + second.Value()->AsJSON(), "second/[2]");
  // For arrays the key is the index as text: after two steps it is "1", with the value 20.
  EXPECT_EQ(element.Key + "/" + std::to_string(element.KeyNum) + "/" + element.Value()->AsJSON(), "1/1/20");
  EXPECT_FALSE(eo->MoveNext());
  // Asking again after the end is allowed and stays false.
  EXPECT_FALSE(eo->MoveNext());

  // A freed value or container is an error, not a crash.
  static_cast<TJSONObject*>(o.get())->Delete("first");
  // The record does not own its value. Value() notices that the member was deleted and throws
  // instead of returning a dangling pointer.
  EXPECT_THROW(saved.Value(), EAccessViolation);
  // The enumerator does not keep its array alive, so the next step has to detect that the array is
  // gone.
  a.reset();
  EXPECT_THROW(ea->MoveNext(), EAccessViolation);

  // A scalar gives exactly one step, with an empty key and a nullptr value, so a loop over unknown
  // data must be ready for that nullptr.
  auto scalar = parse("5");
  std::unique_ptr<TBaseJSONEnumerator> es(scalar->GetEnumerator());
  ASSERT_TRUE(es->MoveNext());
  EXPECT_EQ(es->Current().Key, "");
  EXPECT_EQ(es->Current().Value(), nullptr);
  EXPECT_FALSE(es->MoveNext());
}

TEST(JsonTree, CreationRoutines) {
  std::unique_ptr<TJSONArray> a(CreateJSONArray({Variant(1), Variant("x"), Variant(true)}));
  EXPECT_EQ(a->Types(0), jtNumber);
  EXPECT_EQ(a->Types(1), jtString);
  EXPECT_EQ(a->Types(2), jtBoolean);
  // 5000000000 exceeds the 32-bit maximum 2147483647, so the member becomes an Int64 number.
  std::unique_ptr<TJSONObject> o(CreateJSONObject({Variant("n"), Variant(5000000000LL)}));
  EXPECT_EQ(o->Elements("n")->ClassType(), TJSONInt64Number::StaticClass());
  // The order matters: the joined text below follows it, and values[3] must stay the Int64 because
  // it is cast without a check.
  std::unique_ptr<TJSONData> values[] = {
      std::unique_ptr<TJSONData>(CreateJSONNull()), std::unique_ptr<TJSONData>(CreateJSONBoolean(true)),
      std::unique_ptr<TJSONData>(CreateJSONInteger(-3)), std::unique_ptr<TJSONData>(CreateJSONInt64(1LL << 40)),
      std::unique_ptr<TJSONData>(CreateJSONstring("s"))};
  std::string texts;
  // The blank follows each text, which is why the expected string ends with one.
  for (auto& v : values) texts += v->AsJSON() + " ";
  EXPECT_EQ(texts, "null true -3 1099511627776 \"s\" ");
  EXPECT_EQ(JSONTypeName(jtObject), "jtObject");
  EXPECT_EQ(static_cast<TJSONNumber*>(values[3].get())->NumberType(), ntInt64);
}

}  // namespace
