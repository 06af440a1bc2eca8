#include <gtest/gtest.h>

#include "platform/classes/encoding.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "test_util.h"

namespace {
using L = std::vector<std::string>;
}  // namespace

TEST(StringListTest, TextSplitsAtEveryLineBreakKind) {
  struct Case {
    std::string text;
    L expected;
  } cases[] = {
      {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},     {"a\n\n", {"a", ""}}, {"", {}}, {"\n", {""}}, {"a\r", {"a"}},
      {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}},
  };
  TStringList s;
  for (const Case& c : cases) {
    s.SetText(c.text);
    EXPECT_EQ(Lines(s), c.expected) << c.text;
  }
  s.SetText("a\nb");
  EXPECT_EQ(s.Text(), "a\nb\n");
  s.LineBreak = "|";
  EXPECT_EQ(s.Text(), "a|b|");
  s.SetText("x|y\nz");
  EXPECT_EQ(Lines(s), (L{"x", "y\nz"}));
}

TEST(StringListTest, DelimitedTextReadsAsThePlatform) {
  struct Case {
    char delimiter;
    bool strict;
    std::string text;
    L expected;
  } cases[] = {
      {',', false, "a, b,\"c d\",\"e\"\"f\",,g h, \"i\" j,k", {"a", "b", "c d", "e\"f", "", "g", "h", "i", "j", "k"}},
      {',', false, "", {}},
      {',', false, ",", {"", ""}},
      {',', false, "a,", {"a", ""}},
      {',', false, " a ,b ", {"a", "b"}},
      {',', false, "\"a", {"a"}},
      {',', false, "x\"y\"z,w", {"x\"y\"z", "w"}},
      {',',
       false,
       "\ta\x01"
       "b",
       {"a", "b"}},
      {',', false, "a , ,b", {"a", "", "b"}},
      {',', false, "a,\"b\"c,d", {"a", "b", "c", "d"}},
      {',', false, "\"a\"\"", {"a\""}},
      {',', false, "a,,", {"a", "", ""}},
      {';', false, "a;b c;\"d;e\"", {"a", "b", "c", "d;e"}},
      {';', true, "a;b c; \"d;e\"", {"a", "b c", " \"d", "e\""}},
      {',', true, "a, b ,c", {"a", " b ", "c"}},
      {',', true, "\"a\"b,c", {"a", "b", "c"}},
      {',', true, "\"a,b", {"a,b"}},
  };
  TStringList s;
  for (const Case& c : cases) {
    s.Delimiter = c.delimiter;
    s.StrictDelimiter = c.strict;
    s.SetDelimitedText(c.text);
    EXPECT_EQ(Lines(s), c.expected) << c.text;
  }
}

TEST(StringListTest, DelimitedTextWritesAsThePlatform) {
  TStringList s;
  s.SetText("a\nb c\n\nd\"e\nf,g\n h");
  EXPECT_EQ(s.CommaText(), "a,\"b c\",,\"d\"\"e\",\"f,g\",\" h\"");
  s.Delimiter = ';';
  EXPECT_EQ(s.DelimitedText(), "a;\"b c\";;\"d\"\"e\";f,g;\" h\"");
  EXPECT_EQ(s.CommaText(), "a,\"b c\",,\"d\"\"e\",\"f,g\",\" h\"");  // always ',' and '"'
  s.QuoteChar = '\'';
  EXPECT_EQ(s.DelimitedText(), "a;'b c';;d\"e;f,g;' h'");
  s.Delimiter = ',';
  s.QuoteChar = '"';
  s.StrictDelimiter = true;
  s.SetText("a b\nc,d\ne\"f\n\ng");
  EXPECT_EQ(s.DelimitedText(), "a b,\"c,d\",\"e\"\"f\",,g");
  s.StrictDelimiter = false;
  s.Clear();
  EXPECT_EQ(s.CommaText(), "");
  s.Add("");
  EXPECT_EQ(s.CommaText(), "\"\"");
  s.Add("");
  EXPECT_EQ(s.CommaText(), ",");
}

TEST(StringListTest, NamesAndValues) {
  TStringList s;
  s.SetText("k1=v1\nK2=v2=x\nnoeq\n=v\nb = 2");
  EXPECT_EQ(s.Values("k2"), "v2=x");
  EXPECT_EQ(s.Names(1), "K2");
  EXPECT_EQ(s.Names(2), "");
  EXPECT_EQ(s.Names(3), "");
  EXPECT_EQ(s.Values("b"), "");
  EXPECT_EQ(s.Values("b "), " 2");
  EXPECT_EQ(s.IndexOfName("K1"), 0);
  EXPECT_EQ(s.IndexOfName("zz"), -1);
  EXPECT_EQ(s.ValueFromIndex(2), "noeq");
  s.SetValues("k1", "new");
  s.SetValues("k9", "nine");
  s.SetValues("K2", "");  // an empty value keeps the line
  EXPECT_EQ(Lines(s), (L{"k1=new", "K2=", "noeq", "=v", "b = 2", "k9=nine"}));
  s.NameValueSeparator = ':';
  s.Add("a:b");
  EXPECT_EQ(s.Values("A"), "b");
}

TEST(StringListTest, SortingFindAndDuplicates) {
  TStringList s;
  s.SetText("b\nA\na\nC");
  s.Sort();
  EXPECT_EQ(Lines(s), (L{"a", "A", "b", "C"}));  // the platform's unstable order
  s.SetCaseSensitive(true);
  s.Sort();
  EXPECT_EQ(Lines(s), (L{"A", "C", "a", "b"}));
  s.SetCaseSensitive(false);
  EXPECT_EQ(s.IndexOf("c"), 1);
  s.Clear();
  s.Add("Яблоко");
  s.Add("апельсин");
  EXPECT_EQ(s.IndexOf("ЯБЛОКО"), 0);
  s.Sort();
  EXPECT_EQ(Lines(s), (L{"апельсин", "Яблоко"}));

  int index = -1;
  EXPECT_THROW(s.Find("x", index), EListError);
  s.Clear();
  s.SetSorted(true);
  s.Add("b");
  s.Add("a");
  EXPECT_EQ(s.Add("B"), 1);  // dupIgnore: the existing line's index
  EXPECT_EQ(Lines(s), (L{"a", "b"}));
  EXPECT_TRUE(s.Find("B", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(s.Find("bb", index));
  EXPECT_EQ(index, 2);
  try {
    s.Insert(0, "x");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "Operation not allowed on sorted list");
  }
  EXPECT_THROW(s.Put(0, "x"), EStringListError);
  s.Duplicates = dupError;
  try {
    s.Add("a");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "String list does not allow duplicates");
  }
  EXPECT_THROW(s.Move(0, 1), EStringListError);
  EXPECT_EQ(Lines(s), (L{"a", "b"}));  // nothing lost
  s.Duplicates = dupAccept;
  s.Add("b");
  EXPECT_TRUE(s.Find("b", index));
  EXPECT_EQ(index, 1);  // the first of equal lines
  EXPECT_EQ(Lines(s), (L{"a", "b", "b"}));
  s.SetSorted(false);
  s.Add("0");
  s.SetSorted(true);
  EXPECT_EQ(Lines(s), (L{"0", "a", "b", "b"}));
}

TEST(StringListTest, IndexErrorsObjectsAndMove) {
  TStringList s;
  s.Add("a");
  try {
    s.Get(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index (5) out of bounds");
  }
  EXPECT_THROW(s.Delete(-1), EStringListError);
  EXPECT_THROW(s.Insert(3, "x"), EStringListError);
  EXPECT_THROW(s.Move(0, 3), EStringListError);
  TObject obj;
  s.AddObject("b", &obj);
  s.Move(1, 0);
  EXPECT_EQ(Lines(s), (L{"b", "a"}));
  EXPECT_EQ(s.GetObject(0), &obj);
  EXPECT_EQ(s.IndexOfObject(&obj), 0);
  s.Add("c");
  s.Move(0, 2);
  EXPECT_EQ(Lines(s), (L{"a", "c", "b"}));
  s.Move(2, 0);
  EXPECT_EQ(Lines(s), (L{"b", "a", "c"}));
  TStringList copy;
  copy.Assign(&s);
  EXPECT_EQ(Lines(copy), Lines(s));
  EXPECT_EQ(copy.GetObject(0), &obj);
}

// Each line keeps its bytes whole (empty, NUL inside, long, Cyrillic) through
// replacing, sorting, deleting and copying, and replacing a line keeps its
// object.
TEST(StringListTest, LinesKeepTheirBytesAndObjects) {
  const std::string nul("a\0b", 3), longLine(100000, 'z');
  TStringList s;
  TObject obj;
  s.AddObject("Ёж", &obj);
  s.Add("");
  s.Add(nul);
  s.Add(longLine);
  s.Put(0, "ёлка и ещё немного текста");
  EXPECT_EQ(s.GetObject(0), &obj);
  s.Put(2, "");
  s.Put(1, nul);
  EXPECT_EQ(Lines(s), (L{"ёлка и ещё немного текста", nul, "", longLine}));
  TStringList copy;
  copy = s;
  s.Put(1, "x");
  s.Delete(3);
  EXPECT_EQ(Lines(copy), (L{"ёлка и ещё немного текста", nul, "", longLine}));
  EXPECT_EQ(copy.GetObject(0), &obj);
  copy.Sort();
  EXPECT_EQ(Lines(copy), (L{"", nul, longLine, "ёлка и ещё немного текста"}));
  EXPECT_EQ(copy.GetObject(3), &obj);
  EXPECT_EQ(Lines(s), (L{"ёлка и ещё немного текста", "x", ""}));
}

namespace {
struct ChangeCounter : TObject {
  int changes = 0;
  void Changed(TObject*) { ++changes; }
};
}  // namespace

TEST(StringListTest, UpdatesAnnounceOnceAtTheEnd) {
  TStringList s;
  ChangeCounter counter;
  s.OnChange = TNotifyEvent::Of<&ChangeCounter::Changed>(&counter);
  s.Add("a");
  EXPECT_EQ(counter.changes, 1);
  s.BeginUpdate();
  s.Add("b");
  s.SetText("x\ny\nz");
  EXPECT_EQ(counter.changes, 1);
  s.EndUpdate();
  EXPECT_EQ(counter.changes, 2);
}

// A loaded list keeps the loaded text and its lines point into it: every
// change (writes, inserts, deletes, swaps, sorting, objects, copies, loading
// again) keeps each line exactly, at every kind of line break and with NUL
// and Cyrillic bytes inside lines.
TEST(StringListTest, LoadedLinesKeepTheirBytesThroughChanges) {
  const std::string nul("n\0l", 3);
  TMemoryStream m;
  m.WriteBytes("ёж\r\n" + nul + "\r\rc\nЯблоко\n\nb");
  m.SetPosition(0);
  TStringList s;
  s.LoadFromStream(&m);
  const L loaded{"ёж", nul, "", "c", "Яблоко", "", "b"};
  EXPECT_EQ(Lines(s), loaded);
  TObject obj;
  s.PutObject(1, &obj);
  TStringList copy;
  copy = s;
  s.Put(0, "новый");
  s.Insert(2, "вставка");
  s.Delete(3);
  s.Exchange(0, 5);
  EXPECT_EQ(Lines(s), (L{"", nul, "вставка", "c", "Яблоко", "новый", "b"}));
  EXPECT_EQ(s.GetObject(1), &obj);
  std::string scratch;
  EXPECT_EQ(s.GetView(4, scratch), "Яблоко");
  s.Sort();
  EXPECT_EQ(Lines(s), (L{"", "b", "c", nul, "вставка", "новый", "Яблоко"}));
  EXPECT_EQ(s.GetObject(3), &obj);
  EXPECT_EQ(s.Text(), "\nb\nc\n" + nul + "\nвставка\nновый\nЯблоко\n");
  // Deleting every loaded line leaves the written ones.
  s.SetSorted(true);
  for (const char* line : {"", "b", "c", "Яблоко"}) s.Delete(s.IndexOf(line));
  s.Delete(s.IndexOf(nul));
  EXPECT_EQ(Lines(s), (L{"вставка", "новый"}));
  s.SetSorted(false);
  // The copy is a list of its own, whole after the original changed.
  EXPECT_EQ(Lines(copy), loaded);
  EXPECT_EQ(copy.GetObject(1), &obj);
  copy.Put(1, "x");
  TStringList second;
  second = copy;
  copy.Clear();
  EXPECT_EQ(Lines(second), (L{"ёж", "x", "", "c", "Яблоко", "", "b"}));
  // Loading again replaces every line, and an empty text leaves none.
  m.SetPosition(0);
  second.LoadFromStream(&m);
  EXPECT_EQ(Lines(second), loaded);
  TMemoryStream empty;
  second.LoadFromStream(&empty);
  EXPECT_EQ(second.Count(), 0);
}

// A sorted list loads its lines as Add takes them: in order, duplicates kept,
// dropped or refused; a custom line break splits at itself alone.
TEST(StringListTest, LoadedLinesFollowSortingAndLineBreak) {
  TMemoryStream m;
  m.WriteBytes("b\na\nB\nc");
  struct Case {
    TDuplicates duplicates;
    L expected;
  } cases[] = {{dupIgnore, {"a", "b", "c"}}, {dupAccept, {"a", "B", "b", "c"}}};
  for (const Case& c : cases) {
    TStringList s;
    s.SetSorted(true);
    s.Duplicates = c.duplicates;
    m.SetPosition(0);
    s.LoadFromStream(&m);
    EXPECT_EQ(Lines(s), c.expected);
    int index = -1;
    EXPECT_TRUE(s.Find("C", index));
    EXPECT_EQ(index, int(c.expected.size()) - 1);
  }
  TStringList refusing;
  refusing.SetSorted(true);
  refusing.Duplicates = dupError;
  m.SetPosition(0);
  EXPECT_THROW(refusing.LoadFromStream(&m), EStringListError);
  // The failed load left the list announcing its changes again.
  ChangeCounter counter;
  refusing.OnChange = TNotifyEvent::Of<&ChangeCounter::Changed>(&counter);
  refusing.Add("z");
  EXPECT_EQ(counter.changes, 1);
  TStringList own;
  own.LineBreak = "|";
  TMemoryStream piped;
  piped.WriteBytes("a\nb|c\r|");
  piped.SetPosition(0);
  own.LoadFromStream(&piped);
  EXPECT_EQ(Lines(own), (L{"a\nb", "c\r"}));
}

TEST(StringListTest, LoadDetectsMarksAndSaveFollowsEncoding) {
  TTempFolder tmp;
  TStringList s;
  struct Case {
    std::string bytes;
    L expected;
    std::uint32_t codePage;
    bool bom;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "a\r\nb",
       {"a", "b"},
       65001,
       true},
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0\x2F\x04",
                   10),
       {"a", "Я"},
       1200,
       true},
      {std::string("\xFE\xFF\0a\0\n\x04\x2F", 8), {"a", "Я"}, 1201, true},
      {"a\xD0\xAF\nb", {"aЯ", "b"}, 65001, false},
  };
  for (const Case& c : cases) {
    WriteFileBytes(tmp.File("in.txt"), c.bytes);
    s.LoadFromFile(tmp.File("in.txt"));
    EXPECT_EQ(Lines(s), c.expected);
    EXPECT_EQ(s.Encoding()->CodePage(), c.codePage);
    EXPECT_EQ(s.WriteBOM, c.bom);
  }
  // Without a mark the default encoding is used and becomes Encoding.
  EXPECT_EQ(s.Encoding(), TEncoding::Default());

  // A given encoding skips only its own mark.
  WriteFileBytes(tmp.File("in.txt"), "a\xDF\n");
  s.LoadFromFile(tmp.File("in.txt"), TEncoding::GetEncoding(1251));
  EXPECT_EQ(Lines(s), (L{"aЯ"}));
  WriteFileBytes(tmp.File("in.txt"),
                 "\xEF\xBB\xBF"
                 "b");
  s.LoadFromFile(tmp.File("in.txt"), TEncoding::UTF8());
  EXPECT_EQ(Lines(s), (L{"b"}));

  s.SetText("a\nЯ");
  s.WriteBOM = false;
  s.SaveToFile(tmp.File("o.txt"), TEncoding::Unicode());
  EXPECT_EQ(ReadFileBytes(tmp.File("o.txt")), std::string("a\0\n\0\x2F\x04\n\0", 8));
  s.WriteBOM = true;
  s.SaveToFile(tmp.File("o.txt"), TEncoding::UTF8());
  EXPECT_EQ(ReadFileBytes(tmp.File("o.txt")),
            "\xEF\xBB\xBF"
            "a\nЯ\n");
  // Without an encoding the one of the last load is used.
  WriteFileBytes(tmp.File("in.txt"), "x");
  s.LoadFromFile(tmp.File("in.txt"), TEncoding::GetEncoding(1251));
  s.SetText("Я");
  s.SaveToFile(tmp.File("o.txt"));
  EXPECT_EQ(ReadFileBytes(tmp.File("o.txt")), "\xDF\n");
  EXPECT_THROW(s.LoadFromFile(tmp.File("none.txt")), EFOpenError);
}

// A list longer than one write goes out whole, each line once, with the list's
// own line break, and loads back the same.
TEST(StringListTest, LongListSavesAndLoadsWhole) {
  TTempFolder tmp;
  TStringList s;
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "строка " + std::to_string(i) + std::string(std::size_t(i % 13), 'x');
    s.Add(line);
    expected += line + "\r\n";
  }
  s.LineBreak = "\r\n";
  s.SaveToFile(tmp.File("long.txt"), TEncoding::UTF8());
  EXPECT_EQ(ReadFileBytes(tmp.File("long.txt")), expected);
  TStringList back;
  back.LoadFromFile(tmp.File("long.txt"));
  EXPECT_EQ(Lines(back), Lines(s));
}

TEST(StringListTest, LoadFromStreamReadsFromThePosition) {
  TMemoryStream m;
  m.WriteBytes("skip|a\nb");
  m.SetPosition(5);
  TStringList s;
  s.LoadFromStream(&m);
  EXPECT_EQ(Lines(s), (L{"a", "b"}));
}

// A sorted list decides most of its searches from the first bytes of the
// lines: lines that share long starts, differ only in case, hold Cyrillic,
// NUL or invalid bytes still land in the order the comparison gives, and each
// is found again.
TEST(StringListTest, SortedListsKeepTheComparisonOrder) {
  const std::vector<std::string> pieces = {
      "a",       "B", "b", "я", "Я", "ё",      "\xD0", "\xFF",  std::string(1, '\0'), "abcdefg",
      "ABCDEFG", "z", " ", "é", "€", "\u2126", "ω",    "\u0130"};  // three-byte letters, letters whose lower case is
                                                                   // shorter
  unsigned state = 7;
  auto next = [&state](unsigned bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  };
  for (const bool caseSensitive : {false, true}) {
    TStringList s;
    s.SetCaseSensitive(caseSensitive);
    s.SetSorted(true);
    s.Duplicates = dupAccept;
    std::vector<std::string> added;
    for (int k = 0; k < 3000; ++k) {
      std::string line;
      for (unsigned n = next(5); n > 0; --n) line += pieces[next(unsigned(pieces.size()))];
      s.Add(line);
      added.push_back(line);
    }
    for (int i = 1; i < s.Count(); ++i)
      ASSERT_LE(s.CompareStrings(s.Get(i - 1), s.Get(i)), 0) << caseSensitive << " at " << i;
    for (const std::string& line : added) {
      int index = -1;
      ASSERT_TRUE(s.Find(line, index)) << line;
      EXPECT_EQ(s.CompareStrings(s.Get(index), line), 0);
      EXPECT_TRUE(index == 0 || s.CompareStrings(s.Get(index - 1), line) < 0);  // the first of equal lines
    }
    // Lines that may or may not be there: found exactly when an equal line is,
    // at the first place not below them.
    for (int k = 0; k < 1000; ++k) {
      std::string line;
      for (unsigned n = next(6); n > 0; --n) line += pieces[next(unsigned(pieces.size()))];
      int first = 0;
      while (first < s.Count() && s.CompareStrings(s.Get(first), line) < 0) ++first;
      const bool there = first < s.Count() && s.CompareStrings(s.Get(first), line) == 0;
      int index = -1;
      ASSERT_EQ(s.Find(line, index), there) << caseSensitive << " " << line;
      ASSERT_EQ(index, first) << caseSensitive << " " << line;
    }
  }
}

// Objects and order keys are kept beside the lines, made when the first object
// is set or the list is sorted: every line keeps its own through inserts,
// deletes, swaps and sorting whichever came first, and lines added after a
// Clear have none. A line whose first bytes are not valid UTF-8 orders by its
// bytes before and after the keys are made.
TEST(StringListTest, ObjectsAndKeysStayWithTheirLines) {
  TObject first, second;
  TStringList s;
  s.SetText("d\nb\nc");
  s.Insert(0, "e");
  s.PutObject(2, &first);  // "b"
  s.Insert(1, "a");
  s.AddObject("f", &second);
  s.Delete(0);
  s.Exchange(0, 3);
  EXPECT_EQ(Lines(s), (L{"c", "d", "b", "a", "f"}));
  const std::vector<TObject*> objects{nullptr, nullptr, &first, nullptr, &second};
  for (int i = 0; i < s.Count(); ++i) EXPECT_EQ(s.GetObject(i), objects[std::size_t(i)]) << i;
  s.SetSorted(true);
  EXPECT_EQ(Lines(s), (L{"a", "b", "c", "d", "f"}));
  EXPECT_EQ(s.GetObject(1), &first);
  EXPECT_EQ(s.GetObject(4), &second);
  EXPECT_EQ(s.Add("bb"), 2);
  EXPECT_EQ(s.GetObject(2), nullptr);
  EXPECT_EQ(s.GetObject(1), &first);
  s.PutObject(1, nullptr);
  EXPECT_EQ(s.IndexOfObject(&second), 5);
  s.Clear();
  s.Add("x");
  EXPECT_EQ(s.GetObject(0), nullptr);

  TStringList bytes;
  bytes.Duplicates = dupAccept;
  bytes.SetSorted(true);
  bytes.Add("\xff");
  bytes.Add("b");
  bytes.Add("\xfe");
  bytes.Add("A");
  bytes.Add("b");
  EXPECT_EQ(Lines(bytes), (L{"A", "b", "b", "\xfe", "\xff"}));
  int index = -1;
  EXPECT_TRUE(bytes.Find("\xfe", index));
  EXPECT_EQ(index, 3);
  EXPECT_TRUE(bytes.Find("B", index));
  EXPECT_EQ(index, 1);
}
