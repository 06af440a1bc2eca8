/*
 * Checks that a project tree survives being written as XML and read back, and that the same XML
 * can be read as a flat list of modules for running. The tests build trees with node() and
 * sampleTree(), pass them through WriteProjectDocument, and hand the text to ReadProjectDocument,
 * which rebuilds the tree, or to ReadRunDocument, which gives the main source and the modules.
 * Other tests feed hand-made XML to the readers to fix what is tolerated and which exception each
 * kind of bad input raises. The second argument of the readers is a document name that is put in
 * front of XML error messages.
 */
#include "project/app_document.h"

#include <gtest/gtest.h>

#include "platform/rtl/sysutils_exceptions.h"
#include "project/xml_tree.h"

namespace {

// Null and empty differ here: with object and code both null the node gets no Data, as a folder
// has none, while an empty string for either one still creates Data. The class name is dropped
// when there is no Data.
std::unique_ptr<TProjectNode> node(const std::string& text, int image, const char* object = nullptr,
                                   const char* className = "", const char* code = nullptr) {
  auto n = std::make_unique<TProjectNode>();
  n->Text = text;
  n->ImageIndex = image;
  if (object || code) {
    n->Data = std::make_unique<TNodeObject>();
    n->Data->Object = object ? object : "";
    n->Data->ClassName = className;
    n->Data->Code = code ? code : "";
  }
  return n;
}

const char kProgram[] =
    "program NewProject;\r\n\r\nuses Main;\r\n\r\nbegin\r\n  MainForm := TMainForm.Create(Application);\r\nend.";
// The caption holds Cyrillic letters, angle brackets, an ampersand and quotes, so it comes back
// whole only if the writer escapes markup and keeps UTF-8.
const char kForm[] = "object MainForm: TMainForm\r\n  Caption = 'Главная <форма> & \"кнопки\"'\r\nend\r\n";

// A program with a designed module, a folder holding one module, an empty
// folder, a module whose texts are both empty and the external-module folder.
TProjectNodes sampleTree() {
  TProjectNodes nodes;
  auto program = node("NewProject", niCodeModule, "", "", kProgram);
  program->Children.push_back(node("Main", niDesignedModule, kForm, "TMainForm", "unit Main;\r\nend."));
  auto folder = node("Отчёты", niFolder);
  folder->Children.push_back(node("Report1", niCodeModule, nullptr, "", "unit Report1; end."));
  program->Children.push_back(std::move(folder));
  program->Children.push_back(node("Empty", niFolder));
  program->Children.push_back(node("Blank", niCodeModule, "", "", ""));
  auto external = node("external", niFolder);
  external->Children.push_back(node("Shared", niCodeModule, nullptr, "", "unit Shared; end."));
  program->Children.push_back(std::move(external));
  nodes.push_back(std::move(program));
  return nodes;
}

TEST(ProjectDocument, WrittenTreeReadsBack) {
  std::string text = WriteProjectDocument("object ProjOption: TProjectOptions\r\nend\r\n", sampleTree());
  EXPECT_NE(text.find("<LumoEngineApp Version=\"1\">"), std::string::npos);
  // The raw text is searched for the child's name as well as the folder's, so neither the folder
  // nor what lies in it may have been written.
  EXPECT_EQ(text.find("Shared"), std::string::npos);
  EXPECT_EQ(text.find("external"), std::string::npos);

  TProjectDocument doc = ReadProjectDocument(text, "app.lm9");
  EXPECT_EQ(doc.OptionsText, "object ProjOption: TProjectOptions\r\nend\r\n");
  ASSERT_EQ(doc.Nodes.size(), 1u);
  const TProjectNode& program = *doc.Nodes[0];
  EXPECT_EQ(program.Text, "NewProject");
  EXPECT_EQ(program.ImageIndex, niCodeModule);
  ASSERT_TRUE(program.Data);
  EXPECT_EQ(program.Data->Code, kProgram);  // CR LF kept
  EXPECT_EQ(program.Data->Object, "");
  // Five children went in; the external folder is the one missing.
  ASSERT_EQ(program.Children.size(), 4u);

  const TProjectNode& main = *program.Children[0];
  // MainModule is compared by address: it points at a node inside doc.Nodes, not at a copy, and is
  // valid only as long as that node lives.
  EXPECT_EQ(doc.MainModule, &main);
  EXPECT_EQ(main.ImageIndex, niDesignedModule);
  EXPECT_EQ(main.Data->Object, kForm);
  EXPECT_EQ(main.Data->ClassName, "TMainForm");
  EXPECT_FALSE(main.Data->External);

  const TProjectNode& folder = *program.Children[1];
  EXPECT_EQ(folder.Text, "Отчёты");
  EXPECT_FALSE(folder.Data);
  ASSERT_EQ(folder.Children.size(), 1u);
  EXPECT_EQ(folder.Children[0]->Data->Code, "unit Report1; end.");

  EXPECT_EQ(program.Children[2]->Text, "Empty");
  EXPECT_TRUE(program.Children[2]->Children.empty());
  // Both texts empty: the module comes back as a folder.
  EXPECT_EQ(program.Children[3]->Text, "Blank");
  EXPECT_FALSE(program.Children[3]->Data);
  // The image index survives although Data does not, so after reading, the image alone does not
  // tell whether a node has texts.
  EXPECT_EQ(program.Children[3]->ImageIndex, niCodeModule);
}

TEST(ProjectDocument, ModuleNameThatIsNoElementNameIsRefused) {
  TProjectNodes nodes;
  // A module's name becomes the name of its XML element, and a blank cannot stand in one.
  nodes.push_back(node("Bad name", niCodeModule, nullptr, "", "x"));
  EXPECT_THROW(WriteProjectDocument("", nodes), EXMLWriteError);
  nodes[0]->Text = "Ok";
  // These two bytes are not valid UTF-8, so the name is now fine but the text cannot be written.
  nodes[0]->Data->Code = "\xff\xfe";
  EXPECT_THROW(WriteProjectDocument("", nodes), EXMLWriteError);
  // Control characters could not be read back: refused, naming the module.
  for (const char* text : {"a\x01b", "\x1f"}) {
    nodes[0]->Data->Code = text;
    try {
      WriteProjectDocument("", nodes);
      ADD_FAILURE() << "written";
    } catch (const EXMLWriteError& e) {
      EXPECT_NE(e.Message.find("Ok"), std::string::npos) << e.Message;
    }
  }
  // Tab, CR and LF are the control characters XML 1.0 allows. An XML parser turns a raw CR LF into
  // LF, so the CR comes back only because the writer does not leave it raw.
  nodes[0]->Data->Code = "tab\tand\r\nbreaks";
  EXPECT_EQ(ReadProjectDocument(WriteProjectDocument("", nodes), "t").Nodes[0]->Data->Code, "tab\tand\r\nbreaks");
}

TEST(ProjectDocument, OnlyTheExternalFolderStaysOut) {
  TProjectNodes nodes;
  nodes.push_back(node("P", niCodeModule, nullptr, "", "program P;"));
  // A module named External stays in the document, while the folder named EXTERNAL is left out:
  // the name is compared without regard to case, but it counts only for a folder.
  nodes[0]->Children.push_back(node("External", niCodeModule, nullptr, "", "unit External;"));
  auto folder = node("EXTERNAL", niFolder);
  folder->Children.push_back(node("Shared", niCodeModule, nullptr, "", "unit Shared;"));
  nodes[0]->Children.push_back(std::move(folder));
  TProjectDocument back = ReadProjectDocument(WriteProjectDocument("", nodes), "t");
  ASSERT_EQ(back.Nodes[0]->Children.size(), 1u);
  EXPECT_EQ(back.Nodes[0]->Children[0]->Text, "External");
  EXPECT_EQ(back.Nodes[0]->Children[0]->Data->Code, "unit External;");
}

TEST(ProjectDocument, ReaderToleranceAndErrors) {
  const std::string head = "<?xml version=\"1.0\"?><LumoEngineApp><Options>o</Options><Metadata>";
  const std::string tail = "</Metadata></LumoEngineApp>";

  // Unknown attributes and elements ignored; the first of a name counts; a
  // missing ImageIndex leaves no image.
  TProjectDocument doc = ReadProjectDocument(
      head +
          "<P Extra=\"1\"><Code>first</Code><Code>second</Code><Notes>x</Notes><Child>"
          "<главный ImageIndex=\"2\"><Code>a</Code></главный><MAIN ImageIndex=\"1\"><Code>b</Code></MAIN>"
          "</Child></P>" +
          tail,
      "t");
  ASSERT_EQ(doc.Nodes.size(), 1u);
  EXPECT_EQ(doc.Nodes[0]->Data->Code, "first");
  EXPECT_EQ(doc.Nodes[0]->ImageIndex, niNone);
  ASSERT_EQ(doc.Nodes[0]->Children.size(), 2u);
  EXPECT_EQ(doc.MainModule, doc.Nodes[0]->Children[1].get());  // the later one wins

  const char* unknown = "Загрузка конфигурации не удалась. Не известный формат файла";
  // Each text lacks one thing the project reader insists on: the root name, Options or Metadata.
  // ReadRunDocument is less strict and reads a document without the last two.
  const std::pair<std::string, const char*> refused[] = {
      {"<Other><Options/><Metadata/></Other>", unknown},
      {"<LumoEngineApp><Metadata/></LumoEngineApp>", unknown},
      {"<LumoEngineApp><Options/></LumoEngineApp>", unknown},
  };
  for (const auto& [text, message] : refused) {
    try {
      ReadProjectDocument(text, "t");
      ADD_FAILURE() << text;
    } catch (const EAppDocumentError& e) {
      EXPECT_EQ(e.Message, message);
    }
  }
  EXPECT_THROW(ReadProjectDocument(head + "<P ImageIndex=\"one\"/>" + tail, "t"), EConvertError);
  // The project reader takes whatever stands directly in Metadata for an element, so a comment
  // there raises a cast error. ReadRunDocument passes over the same comment.
  EXPECT_THROW(ReadProjectDocument(head + "<P/><!-- note -->" + tail, "t"), EInvalidCast);
}

TEST(AppDocument, MalformedXmlNamesTheDocumentAndLine) {
  // The unary plus turns each lambda into a plain function pointer; without it the two would have
  // different types and could not share one braced list.
  for (auto read : {+[](const std::string& t) { ReadProjectDocument(t, "/apps/bad.lm9"); },
                    +[](const std::string& t) { ReadRunDocument(t, "/apps/bad.lm9"); }}) {
    try {
      read("<LumoEngineApp>\n<Options>\n</Metadata>\n</LumoEngineApp>");
      ADD_FAILURE();
    } catch (const EXMLReadError& e) {
      EXPECT_EQ(e.Message.rfind("/apps/bad.lm9: ошибка XML в строке 3", 0), 0u) << e.Message;
    }
    EXPECT_THROW(read(""), EXMLReadError);
    EXPECT_THROW(read("not xml at all"), EXMLReadError);
  }
}

TEST(AppDocument, ExternalEntitiesAreNotLoaded) {
  std::string text =
      "<?xml version=\"1.0\"?><!DOCTYPE LumoEngineApp [<!ENTITY x SYSTEM \"file:///etc/hostname\">]>"
      "<LumoEngineApp><Metadata><P><Code>a&x;b</Code></P></Metadata></LumoEngineApp>";
  // The entity refers to a file outside the document. The result "ab" shows that the reference
  // simply drops out and that no file content takes its place.
  TRunDocument doc = ReadRunDocument(text, "t");
  EXPECT_EQ(doc.MainSource, "ab");
}

std::string repeated(const std::string& part, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += part;
  return out;
}

// "<!DOCTYPE LumoEngineApp [...]>" with entity "e" of Size letters.
std::string withEntity(std::size_t size, const std::string& body) {
  return "<!DOCTYPE LumoEngineApp [<!ENTITY e \"" + std::string(size, 'x') + "\">]>" + body;
}

// Documents built to exhaust the stack, the processor or the memory are refused
// with an error naming the place, or read without expanding anything.
TEST(AppDocument, HostileDocumentsAreRefusedOrReadWithoutExpansion) {
  // This opens three elements and Code makes a fourth, so the XmlMaxDepth - 4 nested elements in
  // the accepting case further down end exactly at the limit.
  const std::string head = "<LumoEngineApp><Metadata><P>";
  const std::string tail = "</P></Metadata></LumoEngineApp>";
  const std::string deep = "ошибка XML в строке 1, позиция ";
  const std::string tooDeep = ": элементы вложены глубже " + std::to_string(XmlMaxDepth) + " уровней";
  const std::string crowded = ": у элемента больше " + std::to_string(XmlMaxAttributes) + " атрибутов";
  std::string attributes;
  for (int i = 0; i < 200000; ++i) attributes += " a" + std::to_string(i) + "='1'";
  std::string declared;
  // The loop runs up to and including XmlMaxAttributes, which declares one attribute more than is
  // allowed.
  for (int i = 0; i <= XmlMaxAttributes; ++i) declared += " a" + std::to_string(i) + " CDATA '1'";
  std::string laughs = "<!DOCTYPE LumoEngineApp [<!ENTITY l0 \"lol\">";
  // Each entity repeats the one before it ten times, so l9 would expand to 10^9 copies of "lol",
  // about 3 GB. The refusal comes at position 98, the end of the declaration of l1, before any use
  // of l9 is reached.
  for (int i = 1; i <= 9; ++i)
    laughs += "<!ENTITY l" + std::to_string(i) + " \"" + repeated("&l" + std::to_string(i - 1) + ";", 10) + "\">";
  laughs += "]>";
  const std::string laughsMessage = ": сущность l1 ссылается на другие сущности";
  // The positions show how early parsing stops. In the second case head takes 28 characters, Code
  // 6 and each further tag 3: 28 + 6 + 253 * 3 = 793, the end of the first tag that is too deep,
  // out of a million. In the third, 9151 lies within a1024, the 1025th of 200,000 attributes. In
  // the fifth, 2288933 is the end of the entity's declaration, ahead of its use. Changing a limit
  // or the head moves these numbers.
  const std::pair<std::string, std::string> refused[] = {
      // Modules nested 50,000 deep; a million elements deep inside Code.
      {head + repeated("<Child><M>", 25000) + tail, "t: " + deep + "1298" + tooDeep},
      {head + "<Code>" + repeated("<a>", 1000000) + tail, "t: " + deep + "793" + tooDeep},
      {"<LumoEngineApp" + attributes + "/>", "t: " + deep + "9151" + crowded},
      {"<!DOCTYPE LumoEngineApp [<!ATTLIST LumoEngineApp" + declared + ">]><LumoEngineApp/>",
       "t: " + deep + "15339: объявлено больше " + std::to_string(XmlMaxAttributes) + " атрибутов"},
      {"<!DOCTYPE LumoEngineApp [<!ENTITY e \"<a" + attributes + "/>\">]><LumoEngineApp>&e;</LumoEngineApp>",
       "t: ошибка XML в строке 1, позиция 2288933" + crowded},
      {laughs + "<LumoEngineApp><Metadata><P><Object ClassName=\"&l9;\"/></P></Metadata></LumoEngineApp>",
       "t: ошибка XML в строке 1, позиция 98" + laughsMessage},
  };
  for (const auto& [text, message] : refused) {
    // Both readers must give the same message for each text, so the limits have to hold in the
    // parsing that comes before either one looks at the structure.
    for (auto read : {+[](const std::string& t) { ReadProjectDocument(t, "t"); },
                      +[](const std::string& t) { ReadRunDocument(t, "t"); }}) {
      try {
        read(text);
        ADD_FAILURE() << message;
      } catch (const EXMLReadError& e) {
        EXPECT_EQ(e.Message, message);
      }
    }
  }

  // At the limits the documents read.
  EXPECT_NO_THROW(ReadRunDocument(
      head + "<Code>" + repeated("<a>", XmlMaxDepth - 4) + "x" + repeated("</a>", XmlMaxDepth - 4) + "</Code>" + tail,
      "t"));
  std::string most;
  for (int i = 0; i < XmlMaxAttributes; ++i) most += " a" + std::to_string(i) + "='1'";
  EXPECT_NO_THROW(ReadRunDocument("<LumoEngineApp" + most + "/>", "t"));

  // A 100 KB entity used 20,000 times in an attribute and in a text is left
  // out; character references and the predefined entities are read.
  TRunDocument doc = ReadRunDocument(
      withEntity(100000, head + "<Object ClassName=\"a" + repeated("&e;", 20000) +
                             "&amp;&lt;&#1055;\">f</Object><Code>" + repeated("&e;", 20000) + "c</Code>" + tail),
      "t");
  ASSERT_EQ(doc.Modules.Count(), 1);
  // Expanded, the entity would add 100,000 * 20,000 = 2 * 10^9 characters to this attribute. What
  // stays is the leading letter, the two predefined entities and character 1055, the Cyrillic
  // capital.
  EXPECT_EQ(doc.Modules.Objects(0)->ClassName, "a&<П");
  EXPECT_EQ(doc.MainSource, "c");
  // Elements inside an entity are parsed (and checked) in a context of their own.
  EXPECT_EQ(ReadRunDocument(
                "<!DOCTYPE LumoEngineApp [<!ENTITY e \"<a><b/></a>\">]>" + head + "<Code>x&e;y</Code>" + tail, "t")
                .MainSource,
            "xy");
}

// A text past the size limit is refused whole, on reading and on writing, so
// no document loses the end of a module.
TEST(AppDocument, TextsPastTheSizeLimitAreRefusedNotCut) {
  std::string code;
  while (code.size() < XmlMaxText) code += "if a < b then x := 'q&';\r\n";
  // The loop overshoots, and this cuts the text to exactly the limit. Its "<" and "&" grow when
  // escaped, so the XML is longer than XmlMaxText and still reads: the limit applies to the text
  // itself, not to its escaped form.
  code.resize(XmlMaxText);
  auto tree = [](const std::string& Code) {
    TProjectNodes nodes;
    nodes.push_back(node("P", niCodeModule, nullptr, "", Code.c_str()));
    return nodes;
  };
  const std::string text = WriteProjectDocument("o", tree(code));
  EXPECT_EQ(ReadRunDocument(text, "t").MainSource, code);
  EXPECT_THROW(WriteProjectDocument("o", tree(code + "x")), EXMLWriteError);
  std::string longer = text;
  // Five characters in the file but one byte once read, so the text is past the limit by a single
  // byte, as in the write above.
  longer.insert(longer.find("</Code>"), "&amp;");
  try {
    ReadRunDocument(longer, "t");
    ADD_FAILURE();
  } catch (const EXMLReadError& e) {
    EXPECT_NE(e.Message.find("текст длиннее 10000000 байт"), std::string::npos) << e.Message;
  }
}

TEST(RunDocument, ModulesInDocumentOrder) {
  std::string text = WriteProjectDocument("opts", sampleTree());
  TRunDocument doc = ReadRunDocument(text, "t");
  EXPECT_TRUE(doc.HasOptions);
  EXPECT_EQ(doc.OptionsText, "opts");
  EXPECT_TRUE(doc.HasMetadata);
  EXPECT_EQ(doc.MainSource, kProgram);
  // Folders and modules with no texts are not listed; their children are.
  ASSERT_EQ(doc.Modules.Count(), 3);
  EXPECT_EQ(doc.Modules.Names(0), "NewProject");
  // Used is set for the module that supplies the main source and for no other at this point.
  EXPECT_TRUE(doc.Modules.Objects(0)->Used);
  EXPECT_EQ(doc.Modules.Names(1), "Main");
  EXPECT_FALSE(doc.Modules.Objects(1)->Used);
  EXPECT_EQ(doc.Modules.Objects(1)->ClassName, "TMainForm");
  EXPECT_EQ(doc.Modules.Objects(1)->Object, kForm);
  EXPECT_EQ(doc.Modules.Names(2), "Report1");
}

TEST(RunDocument, ForgivingReading) {
  // No Options: nothing to apply; non-elements passed over; duplicates kept with
  // the first found by name; a first module with no texts still gives the main
  // source (empty) and is not listed.
  TRunDocument doc = ReadRunDocument(
      "<LumoEngineApp><Metadata><!-- c --><Prog><Child><Dup><Code>one</Code></Dup>text<dup><Code>two</Code></dup>"
      "</Child></Prog></Metadata></LumoEngineApp>",
      "t");
  EXPECT_FALSE(doc.HasOptions);
  EXPECT_EQ(doc.MainSource, "");
  ASSERT_EQ(doc.Modules.Count(), 2);
  EXPECT_EQ(doc.Modules.Find("DUP")->Code, "one");
  // Prog is not listed because it has no texts, and Dup does not inherit its mark: being first in
  // the list is not enough for Used.
  EXPECT_FALSE(doc.Modules.Objects(0)->Used);
  EXPECT_EQ(doc.Modules.Find("missing"), nullptr);

  // Nested modules count only when Child starts with an element.
  TRunDocument skipped = ReadRunDocument(
      "<LumoEngineApp><Metadata><P><Code>p</Code><Child>text<M><Code>m</Code></M></Child></P></Metadata>"
      "</LumoEngineApp>",
      "t");
  // The text between Dup and dup above did no harm, but here text comes first in Child, and the
  // module M behind it is skipped.
  EXPECT_EQ(skipped.Modules.Count(), 1);

  try {
    ReadRunDocument("<Other/>", "t");
    ADD_FAILURE();
  } catch (const EAppDocumentError& e) {
    EXPECT_EQ(e.Message, "Неподдерживаемый формат файла");
  }
  // Only a wrong root name is an error; a bare root reads as a document with its flags off and no
  // modules.
  TRunDocument bare = ReadRunDocument("<LumoEngineApp/>", "t");
  EXPECT_FALSE(bare.HasMetadata);
  EXPECT_EQ(bare.Modules.Count(), 0);
}

}  // namespace
