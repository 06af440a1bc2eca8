/*
 * Builds a splash window from a 120 by 80 picture, checks the form it puts up, then handles
 * messages until the window closes by itself and confirms that the form is gone.
 */
#include "runhost/splash_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/picture.h"

namespace {

TForm* SplashForm(TSplashWindow& Splash) {
  // Null means the splash owns no form, which the test expects once the window has closed.
  for (int i = 0; i < Splash.ComponentCount(); ++i)
    if (auto* form = dynamic_cast<TForm*>(Splash.Components(i))) return form;
  return nullptr;
}

TEST(SplashWindow, ShowsThePictureAboveTheBarUntilItsTimerCloses) {
  TPicture picture;
  picture.Bitmap()->SetSize(120, 80);
  TComponent owner(nullptr);
  auto* splash = new TSplashWindow(&owner, &picture);
  TForm* form = SplashForm(*splash);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_EQ(form->FormStyle(), fsStayOnTop);
  EXPECT_EQ(form->ClientWidth(), 120);
  // The 80 rows of the picture plus 20 for the bar make 100.
  EXPECT_EQ(form->ClientHeight(), 100);
  // The window has its own copy: the options may drop theirs.
  picture.SetGraphic(nullptr);
  splash->SetMaxProgress(3);
  splash->Step();
  EXPECT_TRUE(splash->Showing());

  // Three seconds after it appeared the window goes, and steps do nothing.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Handling messages lets the timer fire; the limit turns a window that stays open into a
  // failure, not a hang.
  while (splash->Showing() && std::chrono::steady_clock::now() < limit) {
    Application->ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(splash->Showing());
  EXPECT_EQ(SplashForm(*splash), nullptr);
  splash->Step();
}

}  // namespace
