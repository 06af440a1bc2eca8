/*
 * Checks that object text survives the trip from text to live components and back, and that bad
 * text is reported at the right place. ParseObjectText and PrintObjectText work on a plain tree of
 * values, while TObjectTextReader builds or fills components and TObjectTextWriter writes them out
 * again. A fault in a single property becomes a warning and the load goes on, but broken syntax,
 * an unknown class or a missing ancestor throws. A root the reader makes belongs to the caller; a
 * root passed in stays with whoever made it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/classes/object_text_parser.h"
#include "platform/classes/object_text_printer.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "tests/classes_model/test_classes.h"

namespace {
// Binary mode lets line ends reach the tests unchanged, which the exact comparison of the round
// trip needs. A file that cannot be opened gives an empty string and no error here.
std::string readFile(const std::string& name) {
  std::ifstream in(std::string(VELKO_TEST_DATA) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives null both when the name is not found and when the component is of another class, so check
// the result before using it.
TTestWidget* widget(TComponent* root, const char* name) {
  return dynamic_cast<TTestWidget*>(root->FindComponent(name));
}
}  // namespace

// The fixture is what the platform writes for the same tree, so reading it and
// writing it again must give the very same text.
TEST(ObjectText, RoundTripKeepsThePlatformLayout) {
  std::string text = readFile("widgets.lfm");
  TObjectTextReader reader;
  TComponent* root = reader.ReadRootComponent(text);
  ASSERT_TRUE(root->Is<TTestRoot>());
  EXPECT_TRUE(reader.Warnings.empty()) << reader.Warnings[0];
  EXPECT_EQ(root->Name(), "Root1");
  TTestWidget* a = widget(root, "A");
  TTestWidget* b = widget(root, "B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->Left, -5);
  EXPECT_FALSE(a->Visible);
  EXPECT_EQ(a->Caption, "It's\r\nПривет\tx");
  EXPECT_DOUBLE_EQ(a->Ratio, 0.1);
  EXPECT_EQ(a->Accel, 'Q');
  EXPECT_EQ(a->Shape, tsTriangle);
  EXPECT_EQ(a->Styles, (TTestStyles{tstBold, tstUnderline}));
  EXPECT_EQ(a->Big, 1LL << 40);
  EXPECT_EQ(a->Font()->FontName, "Mono");
  EXPECT_EQ(a->Font()->Style, TTestStyles{tstItalic});
  ASSERT_EQ(a->Items()->Count(), 2);
  EXPECT_EQ(static_cast<TTestItem*>(a->Items()->Items(0))->Caption, "one");
  EXPECT_EQ(static_cast<TTestItem*>(a->Items()->Items(1))->Width, 7);
  EXPECT_EQ(a->Buddy(), b);  // bound after loading: B comes later in the text
  EXPECT_EQ(a->Lines()->Text(), "first\n\nth'ird\n");
  ASSERT_EQ(a->Data.size(), 41u);
  // The cast matters where char is signed: there the byte 240 would read as -16 and the comparison
  // would fail.
  EXPECT_EQ((unsigned char)a->Data[40], 240);
  EXPECT_EQ(b->Accel, 0);
  EXPECT_EQ(b->Caption.size(), 140u);
  EXPECT_DOUBLE_EQ(b->Ratio, 1e20);
  EXPECT_EQ(a->log, std::vector<std::string>{"loaded"});
  EXPECT_FALSE(a->ComponentState().Contains(csLoading));
  EXPECT_FALSE(root->ComponentState().Contains(csReading));

  a->OnClick(a);  // bound to the root's published Handler
  EXPECT_EQ(static_cast<TTestRoot*>(root)->handled, std::vector<TObject*>{a});

  TObjectTextWriter writer;
  std::string written = writer.WriteRootComponent(root);
  EXPECT_EQ(written, text);

  TObjectTextReader again;
  TComponent* copy = again.ReadRootComponent(written);
  EXPECT_EQ(writer.WriteRootComponent(copy), text);
  delete copy;
  delete root;
}

TEST(ObjectText, UnknownPropertiesAndRefusedValuesAreSkippedWithWarnings) {
  std::string text = readFile("unknown_props.lfm");
  TObjectTextReader reader;
  std::vector<std::string> heard;
  reader.OnWarning = [&](const std::string& m) { heard.push_back(m); };
  TComponent* root = reader.ReadRootComponent(text);
  TTestWidget* a = widget(root, "A");
  ASSERT_TRUE(a);
  // Every good property around the bad ones is read.
  EXPECT_EQ(a->Left, 3);
  EXPECT_EQ(a->Caption, "kept");
  EXPECT_EQ(a->Font()->Size, 14);
  EXPECT_EQ(a->Shape, tsSquare);
  EXPECT_EQ(a->Big, 9);
  std::vector<std::string> expected = {
      "Unknown property \"A.Foo\" skipped (line 4)",
      "Unknown property \"A.Font.Bar\" skipped (line 6)",
      "Unknown property \"A.Nothing.Style\" skipped (line 8)",
      "Invalid value of property \"A.Shape\": Unknown enumeration value: \"tsHexagon\" (line 9)",
      "Invalid value of property \"A.Left\": Invalid property value (line 11)",
      "Invalid value of property \"A.OnClick\": Method \"NoSuchHandler\" not found (line 13)",
      "Component \"Missing\" referenced by \"A.Buddy (line 12)\" not found",
  };
  EXPECT_EQ(reader.Warnings, expected);
  EXPECT_EQ(heard, expected);
  delete root;
}

TEST(ObjectText, HooksSeeHandlerNamesAndStrings) {
  const char* text =
      "object R: TTestRoot\n"
      "  object A: TTestWidget\n"
      "    Caption = 'abc'\n"
      "    OnClick = Button1Click\n"
      "  end\n"
      "end\n";
  TTestRoot root(nullptr);
  TObjectTextReader reader;
  std::vector<std::string> seen;
  // Setting handled tells the reader that the event is dealt with. Button1Click is not a published
  // method of TTestRoot, so the reader's own lookup would end in a warning.
  reader.OnSetMethodProperty = [&](TObject* instance, PPropInfo prop, const std::string& name, bool& handled) {
    seen.push_back(static_cast<TComponent*>(instance)->Name() + "." + prop->Name + "=" + name);
    SetMethodProp(instance, prop, TNotifyEvent::Of<&TTestRoot::Handler>(&root).Method);
    handled = true;
  };
  // What the hook leaves in content is what gets stored: abc goes in and abc! ends up in Caption.
  reader.OnReadStringProperty = [&](TObject*, PPropInfo prop, std::string& content) {
    seen.push_back(prop->Name + "=" + content);
    content += "!";
  };
  reader.ReadRootComponent(text, &root);
  EXPECT_EQ(seen, (std::vector<std::string>{"Caption=abc", "A.OnClick=Button1Click"}));
  TTestWidget* a = widget(&root, "A");
  EXPECT_EQ(a->Caption, "abc!");
  a->OnClick(nullptr);
  EXPECT_EQ(root.handled.size(), 1u);

  // The writer's hook names handlers that are not published methods.
  TObjectTextWriter writer;
  writer.OnWriteMethodProperty = [](TObject*, PPropInfo, const TMethod&, std::string& name, bool& handled) {
    name = "Button1Click";
    handled = true;
  };
  EXPECT_NE(writer.WriteRootComponent(&root).find("    OnClick = Button1Click\n"), std::string::npos);
}

TEST(ObjectText, InheritedAndInlineChildren) {
  // The root's constructor made A already; "inherited" reads into it.
  TTestRoot root(nullptr);
  auto* a = new TTestWidget(&root);
  a->SetName("A");
  const char* text =
      "object R: TTestRoot\n"
      "  inherited A: TTestWidget\n"
      "    Caption = 'from ancestor'\n"
      "  end\n"
      "  inline F: TTestRoot\n"
      "    object X: TTestWidget\n"
      "      Buddy = Y\n"
      "    end\n"
      "    object Y: TTestWidget\n"
      "    end\n"
      "  end\n"
      "end\n";
  TObjectTextReader reader;
  // Reading into the existing root keeps the widget that a points to, so a stays valid and the
  // count is two: A reused plus the new F.
  reader.ReadRootComponent(text, &root);
  EXPECT_TRUE(reader.Warnings.empty());
  EXPECT_EQ(root.ComponentCount(), 2);
  EXPECT_EQ(a->Caption, "from ancestor");
  TComponent* frame = root.FindComponent("F");
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->ComponentState().Contains(csInline));
  TTestWidget* x = widget(frame, "X");
  ASSERT_TRUE(x);
  // Y is defined after X and the outer root owns no Y, so the name must be looked up late and
  // among the frame's own components.
  EXPECT_EQ(x->Buddy(), frame->FindComponent("Y"));  // resolved inside the frame

  const char* missing = "object R: TTestRoot\n  inherited Q: TTestWidget\n  end\nend\n";
  try {
    TObjectTextReader().ReadRootComponent(missing, &root);
    FAIL();
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message, "Ancestor for 'Q' not found (line 2)");
  }
  // A failed load must still take the root out of the loading state, as the caller keeps that root
  // and may use it again.
  EXPECT_FALSE(root.ComponentState().Contains(csLoading));
}

TEST(ObjectText, ErrorsStopTheLoadAndFreeTheRootTheReaderMade) {
  std::size_t before = LiveObjects::Count();
  struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"object R: TTestRoot\n  object A: TNoSuchClass\n  end\nend\n", "Class \"TNoSuchClass\" not found (at 2,3)"},
      {"object R: TTestRoot\n  Caption = 'abc\nend\n", "Unterminated string (at 2,13)"},
      {"object R: TTestRoot\n  Left = \nend\n", "Wrong token type: Symbol expected but EOF found (at 4,1)"},
      {"object R: TTestRoot\n  Left 1\nend\n", "Wrong token type: = expected but Integer found (at 2,8)"},
      {"object R: TTestRoot\n  D = {0A0\n}\nend\n", "Unterminated byte value (at 2,7)"},
      {"object R: TTestRoot\n  S = [a b]\nend\n", "Wrong token type: , expected but Symbol found (at 2,10)"},
      {"object R: TTestRoot\n", "Wrong token type: Symbol expected but EOF found (at 2,1)"},
      {"object R: TTestRoot\nend\nend\n", "Wrong token type: EOF expected but Symbol found (at 3,1)"},
  };
  for (auto& c : cases) {
    try {
      TObjectTextReader reader;
      reader.ReadRootComponent(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, c.message) << c.text;
    }
  }
  // A load that had already built a root before failing must have freed it, or the count would be
  // higher than at the start.
  EXPECT_EQ(LiveObjects::Count(), before);
}

// Nesting is refused past a fixed depth at the token that opens the level too
// deep, so hostile text gets an error instead of exhausting the stack.
TEST(ObjectText, NestingPastTheLimitIsRefusedWhereItStarts) {
  auto objects = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "object A" + std::to_string(i) + ": TX\n";
    for (int i = 0; i < depth; ++i) text += "end\n";
    return text;
  };
  auto value = [](int depth, char open, char close, const std::string& inner) {
    return "object A: TX\n  V = " + std::string(depth, open) + inner + std::string(depth, close) + "\nend\n";
  };
  EXPECT_NO_THROW(ParseObjectText(objects(ObjectTextMaxDepth)));
  EXPECT_NO_THROW(ParseObjectText(value(ObjectTextMaxDepth - 1, '(', ')', "")));
  const std::string tooDeep = "Nesting deeper than " + std::to_string(ObjectTextMaxDepth) + " levels";
  std::string collections = "object A: TX\n  V = ";
  for (int i = 0; i < 20000; ++i) collections += "<item V = ";
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {objects(20000), tooDeep + " (at 257,1)"},
      {value(50000, '(', ')', ""), tooDeep + " (at 2,262)"},
      {value(ObjectTextMaxDepth, '(', ')', "1"), tooDeep + " (at 2,262)"},
      {collections, tooDeep + " (at 2,2557)"},
  };
  for (auto& c : cases) {
    try {
      ParseObjectText(c.text);
      ADD_FAILURE() << c.message;
    } catch (const EParserError& e) {
      EXPECT_EQ(e.Message, c.message);
    }
  }
}

TEST(ObjectText, ValueForms) {
  // The text begins with a UTF-8 byte order mark, which the parser must skip before the first
  // token.
  TTextObject o = ParseObjectText(
      "\xEF\xBB\xBFobject A: TX [2]\n"
      "  I = $FF\n"
      "  N = -12\n"
      "  F = 1.5e3\n"
      "  C = 12.5c\n"
      "  S = 'a' +\n"
      "    'b'#13#10#1055'c'\n"
      "  R = Form2.Button1\n"
      "  Z = nil\n"
      "  L = ( 1 'x' y [a, b] )\n"
      "  E = ()\n"
      "  B = {}\n"
      "end\n");
  EXPECT_EQ(o.Index, 2);
  ASSERT_EQ(o.Props.size(), 10u);
  EXPECT_EQ(o.Props[0].Value.Int, 255);
  EXPECT_EQ(o.Props[1].Value.Int, -12);
  EXPECT_EQ(o.Props[2].Value.Ext, 1500);
  EXPECT_EQ(o.Props[3].Value.FloatSuffix, 'c');
  EXPECT_EQ(o.Props[4].Value.Str, "ab\r\nПc");
  EXPECT_EQ(o.Props[5].Value.Str, "Form2.Button1");
  EXPECT_EQ(o.Props[6].Value.Kind, TTextValue::vaNil);
  EXPECT_EQ(o.Props[7].Value.List.size(), 4u);
  EXPECT_EQ(o.Props[7].Value.List[3].Elements, (std::vector<std::string>{"a", "b"}));
  // Printing and parsing again gives the same tree.
  TTextObject again = ParseObjectText(PrintObjectText(o));
  EXPECT_EQ(PrintObjectText(again), PrintObjectText(o));
  EXPECT_EQ(PrintTextValue(TTextValue::Float(-2.5), 0), "-2.50000000000000000000E+0000");
  EXPECT_EQ(PrintTextValue(TTextValue::String("\x01"), 0), "#1");
}

TEST(ObjectText, NonVisualComponentsKeepTheirDesignPosition) {
  TTestRoot root(nullptr);
  root.SetName("R");
  auto* c1 = new TComponent(&root);
  c1->SetName("C1");
  // Design info packs two 16-bit halves, Left in the low one and Top in the high one: 40 and 24
  // here.
  c1->SetDesignInfo(40 | (24 << 16));
  auto* c2 = new TComponent(&root);
  c2->SetName("C2");
  // The low half 0xFFFE is written as 65534 and the high half 0xFFF0 as 65520, without sign;
  // reading must put the same 32 bits together again.
  c2->SetDesignInfo(std::int32_t(0xFFF0FFFE));
  const char* expected =
      "object R: TTestRoot\n"
      "  object C1: TComponent\n"
      "    Left = 40\n"
      "    Top = 24\n"
      "  end\n"
      "  object C2: TComponent\n"
      "    Left = 65534\n"
      "    Top = 65520\n"
      "  end\n"
      "end\n";
  std::string text = TObjectTextWriter().WriteRootComponent(&root);
  EXPECT_EQ(text, expected);
  TTestRoot copy(nullptr);
  TObjectTextReader().ReadRootComponent(text, &copy);
  EXPECT_EQ(copy.FindComponent("C2")->DesignInfo(), std::int32_t(0xFFF0FFFE));
  EXPECT_EQ(copy.Name(), "R");
}
