// The bundled example run as scripts/run runs it, without its demonstration.
#include "tests/e2e/harness/e2e_session.h"

namespace {

bool Dark(TE2EColor C) { return E2ERed(C) + E2EGreen(C) + E2EBlue(C) < 3 * 100; }

}  // namespace

using LumoRunE2E = TE2ETest;

TEST_F(LumoRunE2E, AmountsSpellsATypedSumAndCloses) {
  TE2ESession& s = Session();
  TE2EProgram& run = s.Start("lumorun", {VELKO_EXAMPLES "/amounts/amounts.lm9"});
  const TE2EWindow form = s.WaitForWindow("Сумма прописью", std::chrono::seconds(60), run.Pid());
  ASSERT_TRUE(form) << s.Report();
  // The form as designed: the sum's edit, the button below it, the words
  // under the button.
  const TE2ERect words{form.X(12), form.Y(88), 436, 40};
  s.Focus(form);
  EXPECT_EQ(s.Grab().Count(words, Dark), 0);
  s.Click(form.X(200), form.Y(24));
  s.Key("ctrl+a");
  s.Type("21");
  s.Click(form.X(160), form.Y(62));
  EXPECT_TRUE(s.WaitUntil([&] { return s.Grab().Count(words, Dark) > 50; })) << s.Report();
  s.SaveScreen("words");
  // "Закрыть" ends the program.
  s.Click(form.X(398), form.Y(148));
  EXPECT_EQ(run.WaitForExit(), 0) << s.Report();
}
