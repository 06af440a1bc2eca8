/*
 * Checks the run-time type information through which properties, events and classes are reached by
 * name. The property tests read or write a live TTestWidget by property name or property record
 * and compare the outcome with the widget's C++ members. Objects cross the Variant level as
 * reference numbers from LiveObjects, enumerations and sets as ordinals or texts. The later tests
 * look classes up in a registry shared by the whole test program, so a test that removes a class
 * has to put it back.
 */
#include <gtest/gtest.h>

#include "platform/classes/class_registry.h"
#include "platform/classes/publish.h"
#include "tests/classes_model/test_classes.h"

TEST(TypInfo, EnumerationAndSetTexts) {
  EXPECT_EQ(GetEnumName(&TI_TTestShape, 2), "tsTriangle");
  // The shapes end at ordinal 2; one past the end gives an empty text, not an error.
  EXPECT_EQ(GetEnumName(&TI_TTestShape, 3), "");
  // Names match without regard to case, and an unknown name gives -1 where the set parser further
  // down throws.
  EXPECT_EQ(GetEnumValue(&TI_TTestShape, "TSSQUARE"), 1);
  EXPECT_EQ(GetEnumValue(&TI_TTestShape, "tsHexagon"), -1);
  EXPECT_EQ(GetEnumValue(&TI_Boolean, "true"), 1);

  // 5 is binary 101, so bits 0 and 2 are named and italic, bit 1, is left out; the last argument
  // asks for the brackets.
  EXPECT_EQ(SetToString(&TI_TTestStyles, 5, true), "[tstBold,tstUnderline]");
  EXPECT_EQ(SetToString(&TI_TTestStyles, 5), "tstBold,tstUnderline");
  EXPECT_EQ(SetToString(&TI_TTestStyles, 0, true), "[]");
  struct {
    const char* text;
    std::uint32_t bits;
  } cases[] = {{"[tstBold,tstUnderline]", 5},
               {"tstBold, tstUnderline", 5},
               {" [ tstitalic ] ", 2},
               {"", 0},
               {"[]", 0},
               {"[tstBold tstItalic]", 3},
               {"[tstBold", 1}};
  // The parser accepts missing or unclosed brackets, blanks in place of commas and any letter
  // case; an empty text and an empty pair of brackets both give 0.
  for (auto& c : cases) EXPECT_EQ(StringToSet(&TI_TTestStyles, c.text), c.bits) << c.text;
  try {
    // The valid first name does not rescue the text: one unknown element rejects it, and the
    // message quotes just that element.
    StringToSet(&TI_TTestStyles, "tstBold,tstX");
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_STREQ(e.what(), "Unknown enumeration value: \"tstX\"");
  }
}

TEST(TypInfo, PropertyListFollowsDeclarationAncestorsFirst) {
  // The two inherited properties, Name and Tag, come first, then the widget's own in the order
  // they were published. Data is absent because it is a defined property, not a published one.
  std::vector<std::string> names;
  for (PPropInfo p : GetPropList(TTestWidget::StaticClass())) names.push_back(p->Name);
  std::vector<std::string> expected = {"Name",   "Tag", "Left", "Visible", "Caption", "Ratio",   "Accel", "Shape",
                                       "Styles", "Big", "Font", "Items",   "Buddy",   "OnClick", "Lines"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(GetPropInfo(TTestWidget::StaticClass(), "caption")->Name, "Caption");
  EXPECT_EQ(GetPropInfo(TTestWidget::StaticClass(), "Nothing"), nullptr);
  // PropType->Name is a C string, so the std::string on the other side makes this compare
  // characters and not addresses.
  EXPECT_EQ(GetPropInfo(TTestWidget::StaticClass(), "tag")->PropType->Name, std::string("PtrInt"));
}

TEST(TypInfo, VariantLevelAccessGivesOrdinalsAsInt64) {
  TTestWidget w(nullptr);
  w.Shape = tsSquare;
  w.Styles = {tstBold, tstUnderline};
  // A character is read as its code, so 'z' is expected as 122 and not as a text.
  w.Accel = 'z';
  w.Ratio = 1.5;
  w.Caption = "hi";
  struct {
    const char* prop;
    VarType type;
    std::string text;
  } cases[] = {{"Shape", varInt64, "1"},   {"Styles", varInt64, "5"},   {"Accel", varInt64, "122"},
               {"Visible", varInt64, "1"}, {"Ratio", varDouble, "1.5"}, {"Caption", varString, "hi"},
               {"Big", varInt64, "0"}};
  for (auto& c : cases) {
    Variant v = GetPropValue(&w, c.prop);
    EXPECT_EQ(v.type(), c.type) << c.prop;
    EXPECT_EQ(VarToStr(v), c.text) << c.prop;
  }
  // An object property is read as the object's LiveObjects number, which can be resolved back to
  // the object later.
  EXPECT_EQ(GetPropValue(&w, "Font").toInt64(), LiveObjects::RefOf(w.Font()));
}

TEST(TypInfo, VariantLevelWrites) {
  TTestWidget w(nullptr);
  // An enumeration property takes either a name or an ordinal; the property name itself is also
  // found in any letter case.
  SetPropValue(&w, "Shape", Variant("tsTriangle"));
  EXPECT_EQ(w.Shape, tsTriangle);
  SetPropValue(&w, "shape", Variant(1));
  EXPECT_EQ(w.Shape, tsSquare);
  SetPropValue(&w, "Styles", Variant("[tstItalic]"));
  EXPECT_EQ(w.Styles, TTestStyles{tstItalic});
  // A number is taken as the bits of the set: 3 is 1 + 2, bold and italic.
  SetPropValue(&w, "Styles", Variant(3));
  EXPECT_EQ(w.Styles, (TTestStyles{tstBold, tstItalic}));
  SetPropValue(&w, "Accel", Variant("qrs"));  // a char takes the first character
  EXPECT_EQ(w.Accel, 'q');
  SetPropValue(&w, "Visible", Variant(false));
  EXPECT_FALSE(w.Visible);
  // Bit 40 lies outside 32 bits, so a write that narrowed the value on its way would lose it.
  SetPropValue(&w, "Big", Variant(1LL << 40));
  EXPECT_EQ(w.Big, 1LL << 40);
  SetSetProp(&w, GetPropInfo(&w, "Styles"), "tstUnderline");
  EXPECT_EQ(GetSetProp(&w, GetPropInfo(&w, "Styles"), true), "[tstUnderline]");

  // The two failures differ in type: an ordinal outside 0 to 2 is a range error, an unknown name a
  // property error.
  EXPECT_THROW(SetPropValue(&w, "Shape", Variant(9)), ERangeError);
  EXPECT_THROW(SetPropValue(&w, "Shape", Variant("tsHexagon")), EPropertyError);
  try {
    SetPropValue(&w, "Zz", Variant(1));
    FAIL();
  } catch (const EPropertyError& e) {
    EXPECT_STREQ(e.what(), "Unknown property: \"Zz\"");
  }
}

TEST(TypInfo, ObjectPropertiesTakeReferencesOfTheirClass) {
  TTestRoot root(nullptr);
  auto* a = new TTestWidget(&root);
  auto* b = new TTestWidget(&root);
  SetPropValue(a, "Buddy", Variant((long long)LiveObjects::RefOf(b)));
  EXPECT_EQ(a->Buddy(), b);
  // An object of another class is ignored, as the platform does.
  TTestFont font;
  SetObjectProp(a, GetPropInfo(a, "Buddy"), &font);
  EXPECT_EQ(a->Buddy(), b);
  // A made-up reference is an error, never a crash.
  EXPECT_THROW(SetPropValue(a, "Buddy", Variant(12345LL)), EAccessViolation);
  delete b;  // free notification clears the reference
  EXPECT_EQ(a->Buddy(), nullptr);
}

TEST(TypInfo, EventsCheckSignaturesAndSkipFreedHandlers) {
  TTestWidget w(nullptr);
  PPropInfo onClick = GetPropInfo(&w, "OnClick");
  EXPECT_EQ(onClick->PropType, &TI_TNotifyEvent);
  // An event that was never assigned has a null Code, which is how callers can tell it from an
  // assigned one.
  EXPECT_FALSE(GetMethodProp(&w, onClick).Code);

  // Created without an owner because the test deletes the target itself further down.
  auto* target = new TTestWidget(nullptr);
  SetMethodProp(&w, onClick, TNotifyEvent::Of<&TTestWidget::Click>(target).Method);
  EXPECT_TRUE(w.OnClick.Assigned());
  w.OnClick(&w);
  ASSERT_EQ(target->log.size(), 1u);
  EXPECT_EQ(target->log[0], "click TTestWidget");

  // Copying from one event property to another.
  TTestWidget other(nullptr);
  SetMethodProp(&other, GetPropInfo(&other, "OnClick"), GetMethodProp(&w, onClick));
  EXPECT_EQ(other.OnClick.Method, w.OnClick.Method);

  // A handler of another signature is refused.
  TTestRoot root(nullptr);
  EXPECT_THROW(SetMethodProp(&w, onClick, TZipProgressEvent::Of<&TTestRoot::Progress>(&root).Method), EInvalidCast);
  // The check comes before the store, so after the refusal the event still points at the earlier
  // target.
  EXPECT_EQ(w.OnClick.Method.Data, target);

  // The handler's object is gone: the event stays assigned but is never called.
  delete target;
  // Assigned() stays true after the target is deleted, so it does not tell whether a call will
  // reach a handler.
  EXPECT_TRUE(w.OnClick.Assigned());
  w.OnClick(&w);  // must not touch freed memory

  // Writing an empty TMethod is the way to unassign an event.
  SetMethodProp(&w, onClick, TMethod{});
  EXPECT_FALSE(w.OnClick.Assigned());
}

TEST(TypInfo, PublishedMethodsByName) {
  // The lookup ignores case, while the reverse lookup below gives the name as published,
  // "Handler".
  const TMethodCode* code = MethodAddress(TTestRoot::StaticClass(), "handler");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->Signature, &TI_TNotifyEvent);
  EXPECT_EQ(MethodName(TTestRoot::StaticClass(), code), "Handler");
  EXPECT_EQ(MethodAddress(TTestRoot::StaticClass(), "Missing"), nullptr);
}

TEST(TypInfo, MethodTypesWithSameNameStayDistinct) {
  EXPECT_STREQ(TI_TZipProgressEvent.Name, "TProgressEvent");
  // Matching goes by signature and not by name: the progress event carries a second parameter that
  // the notify event lacks.
  EXPECT_FALSE(MethodTypesMatch(&TI_TZipProgressEvent, &TI_TNotifyEvent));
  EXPECT_TRUE(MethodTypesMatch(&TI_TOnEndOfFileEvent, &TI_TZipProgressEvent));  // same native signature
  EXPECT_EQ(TI_TZipProgressEvent.ParamCount, 2);                                // Sender and Pct, no hidden Self
  EXPECT_EQ(TI_TZipProgressEvent.Params[1].Flags, pfConst);
  EXPECT_EQ(TI_TCustomInputStreamEvent.Params[1].Flags, pfVar);
}

TEST(ClassRegistry, FindsClassesByNameAndRefusesTwins) {
  EXPECT_EQ(FindClass("ttestwidget"), TTestWidget::StaticClass());
  EXPECT_EQ(GetClass("TNoSuch"), nullptr);
  try {
    FindClass("TNoSuch");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class \"TNoSuch\" not found");
  }
  RegisterClass(TTestWidget::StaticClass());  // again: nothing happens
  // Same name but another record; that is what gets refused, since registering the identical
  // record again was accepted just above.
  static TClassRec twin{"TTestWidget", TComponent::StaticClass(), sizeof(TComponent), nullptr};
  EXPECT_THROW(RegisterClass(&twin), EFilerError);
  UnRegisterClass(TTestWidget::StaticClass());
  EXPECT_EQ(GetClass("TTestWidget"), nullptr);
  // Puts the class back, as other tests find TTestWidget by name and would fail if it stayed
  // unregistered.
  RegisterClass(TTestWidget::StaticClass());
  EXPECT_EQ(GetClass("TTESTWIDGET"), TTestWidget::StaticClass());
}

TEST(ClassRegistry, VirtualConstructors) {
  TTestRoot root(nullptr);
  TComponent* c = PublishedOf(FindClass("TTestWidget")).CreateComponent(&root);
  EXPECT_TRUE(c->Is<TTestWidget>());
  EXPECT_EQ(c->Owner(), &root);
  // TPersistent is not a component, so its published part has no component constructor; callers
  // must check for null before calling it.
  EXPECT_EQ(PublishedOf(TPersistent::StaticClass()).CreateComponent, nullptr);
  TCollection coll(TTestItem::StaticClass());
  EXPECT_TRUE(coll.Add()->Is<TTestItem>());
}

namespace {
// Publishes a property typed by its own class, so its publishing function reads
// its own published part while it runs.
class TTestSelfLink : public TComponent {
  VELKO_CLASS_DECLARE(TTestSelfLink)
 public:
  using TComponent::TComponent;
  TComponent* Next = nullptr;
  int Count = 0;
};
}  // namespace

VELKO_CLASS_DEFINE(TTestSelfLink, TComponent, nullptr)
VELKO_PUBLISH(TTestSelfLink) {
  P.Field("Count", &TI_LongInt, &TTestSelfLink::Count);
  P.Field("Next", ClassTypeInfo(TTestSelfLink::StaticClass()), &TTestSelfLink::Next);
}

// A class is registered by name at start-up; its published part (properties and
// virtual constructor) is made when first asked for, also from inside its own
// publishing function.
TEST(ClassRegistry, PublishedPartsAreMadeWhenFirstAskedFor) {
  TClass cls = FindClass("ttestselflink");
  ASSERT_EQ(cls, TTestSelfLink::StaticClass());
  ASSERT_TRUE(cls->published);
  ASSERT_NE(cls->published->CreateComponent, nullptr);
  // Made with a null owner, so the unique_ptr has to free it.
  std::unique_ptr<TComponent> made(cls->published->CreateComponent(nullptr));
  EXPECT_EQ(made->ClassType(), cls);
  PPropInfo next = GetPropInfo(cls, "Next");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->PropType, ClassTypeInfo(cls));
  std::vector<std::string> names;
  for (PPropInfo p : GetPropList(cls)) names.push_back(p->Name);
  // Inherited properties come first, so the class's own two are checked from the end: Count, then
  // Next.
  EXPECT_EQ(names.back(), "Next");
  EXPECT_EQ(names[names.size() - 2], "Count");
}
