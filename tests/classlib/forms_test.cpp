/*
 * Checks how forms and frames are created, closed, freed and focused through script calls, and
 * what the screen and application objects answer. Creation consults the compiler's OnCreateForm
 * and OnCreateFrame hooks; with no hook a form is still built plain, while a frame comes out as
 * nil. Closing asks the query routine first, and then the close routine settles an action that
 * starts as caFree. The tests rely on the global Application, which the test environment creates
 * before the first of them runs.
 */
#include <string>

#include "bindings/classlib/forms_importer.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "platform/gui/screen.h"
#include "tests/classlib/classlib_fixture.h"

namespace {

template <class Ev>
Ev eventFor(TTestRoutine& Routine) {
  // A code and handler pair is also what BindEvent stores in an event property, so an event can be
  // fired here without an object that publishes it.
  return Ev(TMethod{Routine.GetEventCode(Ev::TypeInfo()), Routine.GetEventHandler()});
}

TEST_F(ClasslibTest, FormsAreMadeByTheHostOrPlainAndWatched) {
  for (const char* name : {"Create", "Создать"}) {
    TObject* made = create("TForm", {Variant(0LL)}, name);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->ClassType(), TForm::StaticClass());
    // Gives the compiler data to hold for the form; without it the null lookup after Free would
    // prove nothing.
    compiler.CreateClassData(made);
    call("TCustomForm", "Free", made, {});
    EXPECT_EQ(compiler.FindClassData(made), nullptr) << "the compiler hears of the form's removal";
  }

  // The hosted form belongs to this local component and goes with it at the end of the test, while
  // the fixture's compiler still exists.
  TComponent owner(nullptr);
  TVpType* seenType = nullptr;
  TComponent* seenOwner = nullptr;
  compiler.OnCreateForm = [&](TComponent* AOwner, TVpType* AType) -> TComponent* {
    seenOwner = AOwner;
    seenType = AType;
    return new TForm(AOwner);
  };
  TObject* hosted = create("ТФорма", {Ref(&owner)}, "Создать");
  EXPECT_EQ(seenOwner, &owner);
  // This is the same descriptor that the fixture puts in the slot after the constructor's
  // arguments.
  EXPECT_EQ(seenType, type("ТФорма"));
  EXPECT_EQ(static_cast<TComponent*>(hosted)->Owner(), &owner);
  compiler.OnCreateForm = [](TComponent*, TVpType*) -> TComponent* { return nullptr; };
  // A hook that answers null is final: the script gets 0 and no plain form is made in its place.
  EXPECT_EQ(call("TForm", "Create", nullptr, {Variant(0LL)}).toInt64(), 0);
}

TEST_F(ClasslibTest, FramesAreOnlyMadeByTheHost) {
  // Uses call and not create, because create would turn the answer into a pointer and lose the
  // variant type checked next.
  const Variant none = call("TFrame", "Create", nullptr, {Variant(0LL)});
  EXPECT_EQ(none.type(), varInt64) << "nil, not an unassigned value a script would take for an object";
  EXPECT_EQ(none.toInt64(), 0);
  compiler.OnCreateFrame = [](TComponent* AOwner, TVpType*) -> TComponent* { return new TFrame(AOwner); };
  TObject* frame = create("ТФрэйм", {Variant(0LL)}, "Создать");
  ASSERT_NE(frame, nullptr);
  compiler.CreateClassData(frame);
  // Goes through TObject's Free, not a member of the frame's own type, and the compiler must still
  // drop its data.
  free(frame);
  EXPECT_EQ(compiler.FindClassData(frame), nullptr);
}

TEST_F(ClasslibTest, CloseRoutinesStartFromFreeAndDecideTheAction) {
  TTestRoutine keep(&compiler, 2);
  // Starts at caHide to show that the incoming action is ignored: the routine sees caFree and, as
  // it changes nothing, caFree comes out.
  TCloseAction action = caHide;
  eventFor<TCloseEvent>(keep)(&compiler, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(keep.Calls[0][1].toInt32(), caFree);

  TTestRoutine hide(&compiler, 2);
  hide.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant(static_cast<int>(caHide))); };
  eventFor<TCloseEvent>(hide)(&compiler, action);
  EXPECT_EQ(action, caHide);

  TTestRoutine nonsense(&compiler, 2);
  nonsense.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant(77)); };
  // The action enters as caHide from the call before, so caNone can only come from this one.
  eventFor<TCloseEvent>(nonsense)(&compiler, action);
  EXPECT_EQ(action, caNone) << "a value naming no action keeps the form";

  TTestRoutine refuse(&compiler, 2);
  refuse.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant(false)); };
  bool canClose = true;
  eventFor<TCloseQueryEvent>(refuse)(&compiler, canClose);
  EXPECT_FALSE(canClose);

  TTestRoutine help(&compiler, 3);
  help.ResultValue = Variant(true);
  help.OnRun = [](TTestRoutine& r) { r.setParam(2, Variant(false)); };
  bool callHelp = true;
  // This event has no sender, so parameter 0 is already the 7 and parameter 2 is the flag; the
  // routine's ResultValue becomes the result of the event.
  EXPECT_TRUE(eventFor<THelpEvent>(help)(7, 42, callHelp));
  EXPECT_FALSE(callHelp);
  EXPECT_EQ(help.Calls[0][0].toInt32(), 7);
  EXPECT_EQ(help.Calls[0][1].toInt32(), 42);

  TTestRoutine tooShort(&compiler, 1);
  EXPECT_THROW(tooShort.GetEventCode(&TI_TCloseEvent), EInvalidCast);
}

TEST_F(ClasslibTest, ScriptFormsCloseAsTheirRoutinesDecide) {
  auto* form = static_cast<TForm*>(create("TForm", {Variant(0LL)}));
  TTestRoutine query(&compiler, 2);
  TTestRoutine closing(&compiler, 2);
  query.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant(false)); };
  BindEvent(form, "OnCloseQuery", query);
  BindEvent(form, "OnClose", closing);
  call("TCustomForm", "Show", form, {});
  EXPECT_TRUE(form->Visible());
  // The query runs before the close routine, and its false ends the attempt, so closing records no
  // call.
  call("TCustomForm", "Закрыть", form, {});
  EXPECT_TRUE(LiveObjects::IsLive(form)) << "the close query refused";
  EXPECT_TRUE(closing.Calls.empty());
  // Without OnRun the query leaves its parameter as it came in, which lets the next Close go
  // ahead.
  query.OnRun = nullptr;
  call("TCustomForm", "Close", form, {});
  ASSERT_EQ(closing.Calls.size(), 1u);
  // The form is released through the message queue, so the queue has to run before the form is
  // seen to be gone.
  Application->ProcessMessages();
  EXPECT_FALSE(LiveObjects::IsLive(form)) << "caFree releases the form";
}

TEST_F(ClasslibTest, ModalResultAndSelectNext) {
  auto* form = static_cast<TForm*>(create("TForm", {Variant(0LL)}));
  set("TCustomForm", "МодальныйРезультат", form, Variant(mrOk));
  EXPECT_EQ(get("TCustomForm", "ModalResult", form).toInt32(), mrOk);

  TButton* buttons[3];
  for (TButton*& b : buttons) {
    b = new TButton(form);
    b->SetParent(form);
  }
  buttons[1]->SetTabStop(false);
  // The form must be showing before one of its buttons can take the focus.
  call("TCustomForm", "Show", form, {});
  buttons[0]->SetFocus();
  call("TCustomForm", "SelectNext", form, {Ref(buttons[0]), Variant(false)});
  EXPECT_EQ(form->ActiveControl(), buttons[2]) << "backwards, past the control without a tab stop";
  // Going backwards from button 2 the next would be button 1, but its tab stop is off, so button 0
  // gets the focus.
  call("TCustomForm", "SelectNext", form, {Ref(buttons[2]), Variant(false)});
  EXPECT_EQ(form->ActiveControl(), buttons[0]);
  call("TCustomForm", "Free", form, {});
}

TEST_F(ClasslibTest, ScreenAndApplicationAnswer) {
  TScreen* screen = Screen;
  ASSERT_NE(screen, nullptr);
  EXPECT_GE(get("TScreen", "MonitorCount", screen).toInt32(), 1);
  EXPECT_EQ(get("TScreen", "DesktopLeft", screen).toInt32(), 0);
  EXPECT_EQ(get("TScreen", "DesktopTop", screen).toInt32(), 0);
  const int width = get("TScreen", "DesktopWidth", screen).toInt32();
  const int height = get("TScreen", "DesktopHeight", screen).toInt32();
  EXPECT_GT(width, 0);
  EXPECT_EQ(RecordArg<TRect>(get("TScreen", "DesktopRect", screen)), Rect(0, 0, width, height));
  EXPECT_EQ(get("TScreen", "PixelsPerInch", screen).toInt32(), 96);
  EXPECT_NE(get("TScreen", "PrimaryMonitor", screen).toInt64(), 0);
  const TPoint origin{0, 0};
  EXPECT_NE(call("TScreen", "MonitorFromPoint", screen, {RecordResult(origin), constant("mdNearest")}).toInt64(), 0);

  // Counts from the present number, so forms that already exist do not disturb the check.
  const int before = get("TScreen", "FormCount", screen).toInt32();
  auto* form = static_cast<TForm*>(create("TForm", {Variant(0LL)}));
  EXPECT_EQ(get("TScreen", "FormCount", screen).toInt32(), before + 1);
  EXPECT_EQ(getIndexed("TScreen", "Forms", screen, {Variant(0)}).toInt64(), LiveObjects::RefOf(form));
  call("TCustomForm", "Free", form, {});

  set("TApplication", "Title", Application, Variant("Проба"));
  EXPECT_EQ(get("TApplication", "Title", Application).toString(), "Проба");
  // The list is shared by the whole test program, so requests from earlier tests must go before
  // counting. The responder answers at once, which lets MessageBox return without a user.
  AnsweredDialogs().clear();
  const int answer = call("TApplication", "MessageBox", Application, {Variant(""), Variant(""), Variant(4)}).toInt32();
  ASSERT_EQ(AnsweredDialogs().size(), 1u);
  EXPECT_EQ(AnsweredDialogs()[0].Text, "");
  EXPECT_EQ(answer, 6) << "the default answer of yes/no is yes";
  EXPECT_FALSE(get("TApplication", "ExeName", Application).toString().empty());
}

}  // namespace
