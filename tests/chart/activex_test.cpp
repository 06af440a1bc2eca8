// The ActiveX container where COM does not exist: a stored active container
// still loads, and activating one raises.
#include <gtest/gtest.h>

#include "platform/classes/object_text_reader.h"
#include "platform/classes/type_info.h"
#include "platform/gui/activex_container.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"

namespace {

TEST(ActiveXContainer, StoredActiveLoadsInactiveAndReportsOnce) {
  const std::string text =
      "object Host: TForm\n"
      "  object Ole: TActiveXContainer\n"
      "    Left = 8\n"
      "    OleClassName = 'Shell.Explorer'\n"
      "    Active = True\n"
      "  end\n"
      "end\n";
  std::vector<std::string> reported;
  // The handler keeps a reference to the local vector, so it has to be removed before the test
  // returns. The test uses an Application that must already exist.
  Application->AddOnExceptionHandler(nullptr, [&](TObject*, TObject* E) {
    reported.push_back(static_cast<Exception*>(E)->Message);
    return true;
  });
  TForm form(nullptr);
  // Loading must not throw although the text says Active = True: the failure goes to the handler,
  // and the properties around it are still read.
  TObjectTextReader().ReadRootComponent(text, &form);
  Application->RemoveOnExceptionHandler(nullptr);
  auto* ole = dynamic_cast<TActiveXContainer*>(form.FindComponent("Ole"));
  ASSERT_NE(ole, nullptr);
  EXPECT_EQ(ole->OleClassName, "Shell.Explorer");
  EXPECT_EQ(ole->Left(), 8);
  EXPECT_FALSE(ole->Active());
  // Exactly one report: activation is tried once during loading and not repeated.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported[0].find("not supported on this platform"), std::string::npos);

  // Set from code, the same failure reaches the caller as an exception. Switching off is always
  // allowed, even when the container was never active.
  EXPECT_THROW(ole->SetActive(true), ENotSupportedException);
  ole->SetActive(false);
  EXPECT_TRUE(ole->ComServer().isEmpty());
}

TEST(ActiveXContainer, PublishesTheDockCaptionEvent) {
  // The event is looked up by its published name; the result is null when there is none, so it is
  // checked before use.
  PPropInfo event = GetPropInfo(TActiveXContainer::StaticClass(), "OnGetDockCaption");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(std::string(event->PropType->Name), "TGetDockCaptionEvent");
}

}  // namespace
