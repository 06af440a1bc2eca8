/*
 * Checks text helpers that split a full name, lay a number over a template, capitalise words and
 * pull mobile numbers out of free text. The helpers are called directly for most cases and then by
 * name through CallRoutine, which also covers the passing of Variant arguments, results written
 * back into them, and a string list handed over as an object reference.
 */
#include <gtest/gtest.h>

#include "builtins/text_algorithms.h"
#include "platform/classes/string_list.h"
#include "tests/builtins/call_routine.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextAlgorithms, UnpackFIO) {
  struct Case {
    const char* Text;
    const char *Fam, *Imja, *Otch;
  };
  // A run of blanks counts as one separator and a fourth word is dropped, but a leading blank
  // makes the surname empty, so "Иван" stays the first name.
  for (const Case& c : {Case{"Иванов  Иван Иванович Младший", "Иванов", "Иван", "Иванович"},
                        Case{" Иван Иванович", "", "Иван", "Иванович"}, Case{"", "", "", ""},
                        Case{"Петров", "Петров", "", ""}, Case{"Петров Пётр   ", "Петров", "Пётр", ""}}) {
    const TFullName name = UnpackFIO(c.Text);
    EXPECT_EQ(name.Fam + "|" + name.Imja + "|" + name.Otch, std::string(c.Fam) + "|" + c.Imja + "|" + c.Otch)
        << c.Text;
  }
  // The parts come back in slots 1 to 3, so the call needs a named vector it can change. The
  // missing patronymic must replace the 3 with empty text.
  std::vector<Variant> args{Variant("Сидоров Сидор"), Variant(1), Variant(2), Variant(3)};
  CallRoutine("UnpackFIO", args);
  EXPECT_EQ(args[1].toString() + args[2].toString() + args[3].toString(), "СидоровСидор");
}

TEST(TextAlgorithms, IntStringAndNameCase) {
  EXPECT_EQ(IntString("00000", 42), "00042");
  // The digits take the right end of the template: 42 over ABCDE leaves ABC. A number longer than
  // the template is given whole.
  EXPECT_EQ(IntString("ABCDE", 42), "ABC42");
  EXPECT_EQ(IntString("000", -42), "-42");
  EXPECT_EQ(IntString("00", 12345), "12345");
  EXPECT_EQ(CallRoutine("IntString", {Variant("0000"), Variant(7)}).toString(), "0007");
  EXPECT_EQ(NameCase("иВАНОВ иван"), "Иванов Иван");
  // A blank starts a new word, a hyphen does not.
  EXPECT_EQ(NameCase("анна-мария"), "Анна-мария");
  EXPECT_EQ(NameCase(""), "");
  EXPECT_EQ(CallRoutine("NameCase", {Variant("пётр  великий")}).toString(), "Пётр  Великий");
}

TEST(TextAlgorithms, GetMobileTel) {
  EXPECT_EQ(GetMobileTel("+7 (912) 345-67-89", "8"), Lines{"89123456789"});
  EXPECT_EQ(GetMobileTel("9123456789 9223456789", "8"), (Lines{"89123456789", "89223456789"}));
  EXPECT_EQ(GetMobileTel("912 345", "8"), Lines{});
  EXPECT_EQ(GetMobileTel("912 34  5678901234; 8 922 345 67 89", "8"), Lines{"89223456789"});
  EXPECT_EQ(GetMobileTel("", "8"), Lines{});
  // An empty FirstNumber gives the ten digits alone instead of reading past it.
  EXPECT_EQ(GetMobileTel("9123456789", ""), Lines{"9123456789"});
}

TEST(TextAlgorithms, GetMobilePhone) {
  EXPECT_EQ(GetMobilePhone("8-912-345-67-89", "+7", "9"), Lines{"+79123456789"});
  // Blanks break a number here, though hyphens do not; GetMobileTel joins digits across single
  // blanks.
  EXPECT_EQ(GetMobilePhone("8 912 345 67 89", "+7", "9"), Lines{});
  EXPECT_EQ(GetMobilePhone("9123456789,+79223456789", "8", "9"), (Lines{"89123456789", "89223456789"}));
  TStringList list;
  const Variant ref(static_cast<long long>(LiveObjects::RefOf(&list)));
  EXPECT_TRUE(CallRoutine("GetMobilePhone", {Variant("8-912-345-67-89"), ref, Variant("+7"), Variant("9")}).toBool());
  // The failing call must neither add to the list nor clear it: the number found before stays at
  // index 0 and the next one lands at index 1.
  EXPECT_FALSE(CallRoutine("GetMobilePhone", {Variant("8-912-345-67-89"), ref, Variant("+7"), Variant("")}).toBool());
  CallRoutine("GetMobileTel", {Variant("9123456789"), ref, Variant("8")});
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), "+79123456789");
  EXPECT_EQ(list.Get(1), "89123456789");
}

}  // namespace
