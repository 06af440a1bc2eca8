/*
 * Calls control members by name through the registered importers and checks the outcome on the
 * native objects, with rectangles passed as record values. Events run the other way: eventFor
 * turns a TTestRoutine into a native event, the test fires it with variables of its own, and OnRun
 * writes to the routine's parameters to show which changes reach those variables.
 */
#include "bindings/classlib/wrapper_args.h"
#include "platform/gui/control.h"
#include "platform/gui/control_types.h"
#include "platform/gui/win_control.h"
#include "tests/classlib/classlib_fixture.h"

namespace {

template <class Ev>
Ev eventFor(TTestRoutine& Routine) {
  // The event's own type info goes to GetEventCode, so a routine with too few parameters raises
  // EInvalidCast here, before there is an event to fire.
  return Ev(TMethod{Routine.GetEventCode(Ev::TypeInfo()), Routine.GetEventHandler()});
}

TEST_F(ClasslibTest, SetBoundsTakesWidthAndHeight) {
  TObject* c = create("ТОконЭлементУправления", {Variant(0LL)}, "Создать");
  call("TControl", "SetBounds", c, {Variant(10), Variant(20), Variant(100), Variant(50)});
  auto* control = static_cast<TControl*>(c);
  EXPECT_EQ(control->Width(), 100);
  EXPECT_EQ(control->Height(), 50);
  // The size is added to the origin: 10 + 100 = 110 and 20 + 50 = 70 are the right and bottom
  // edges.
  EXPECT_EQ(RecordArg<TRect>(get("TControl", "BoundsRect", c)), (TRect{10, 20, 110, 70}));
  TRect moved{1, 2, 31, 42};
  set("TControl", "BoundsRect", c, Variant::ofRecord(&moved, sizeof moved));
  EXPECT_EQ(control->Left(), 1);
  EXPECT_EQ(control->Height(), 40);
  free(c);
}

TEST_F(ClasslibTest, AddControlMakesANamedChildAndRefusesUnknownClasses) {
  TObject* owner = create("TComponent", {Variant(0LL)});
  TObject* parent = create("TWinControl", {Ref(owner)});
  const TRect r{5, 6, 55, 36};
  const Variant bounds = Variant::ofRecord(&r, sizeof r);
  TObject* child = LiveObjects::Resolve(
      call("TWinControl", "AddControl", parent, {Variant("TWinControl"), Variant("Inner"), bounds}).toInt64());
  EXPECT_EQ(static_cast<TControl*>(child)->Parent(), parent);
  // The child gets the parent's owner, not the parent, so freeing owner at the end releases both.
  EXPECT_EQ(static_cast<TComponent*>(child)->Owner(), owner);
  EXPECT_EQ(static_cast<TComponent*>(child)->Name(), "Inner");
  EXPECT_EQ(static_cast<TControl*>(child)->BoundsRect(), r);
  EXPECT_EQ(get("TWinControl", "ControlCount", parent).toInt32(), 1);
  EXPECT_EQ(call("TWinControl", "FindChildControl", parent, {Variant("inner")}).toInt64(), LiveObjects::RefOf(child));
  // The second name is a registered class but no control; both must raise without leaving a child
  // behind, so the count stays 1.
  for (const char* bad : {"TNoSuchControl", "TStringList"})
    EXPECT_THROW(call("TWinControl", "AddControl", parent, {Variant(bad), Variant("X"), bounds}), EInvalidCast) << bad;
  EXPECT_EQ(get("TWinControl", "ControlCount", parent).toInt32(), 1);
  free(owner);
}

TEST_F(ClasslibTest, KeyAndMouseRoutinesSeeAndChangeTheEvent) {
  TTestRoutine keyDown(&compiler, 3);
  keyDown.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant(0)); };
  Word key = 13;
  TShiftState shift;
  shift.Include(ssCtrl);
  eventFor<TKeyEvent>(keyDown)(&compiler, key, shift);
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(keyDown.Calls[0][2].toSet().has(ssCtrl));
  EXPECT_FALSE(keyDown.Calls[0][2].toSet().has(ssShift));

  TTestRoutine keyPress(&compiler, 2);
  keyPress.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant("a")); };
  char ch = 'q';
  eventFor<TKeyPressEvent>(keyPress)(&compiler, ch);
  EXPECT_EQ(ch, 'a');

  TTestRoutine utf8(&compiler, 2);
  utf8.OnRun = [](TTestRoutine& r) { r.setParam(1, Variant("я")); };
  std::string typed = "ж";
  // Unlike the char of a key press, the text is not written back: the routine's "я" stays in its
  // own parameter.
  eventFor<TUTF8KeyPressEvent>(utf8)(&compiler, typed);
  EXPECT_EQ(typed, "ж");

  TTestRoutine popup(&compiler, 3);
  popup.OnRun = [](TTestRoutine& r) { r.setParam(2, Variant(true)); };
  bool handled = false;
  eventFor<TContextPopupEvent>(popup)(&compiler, TPoint{3, 4}, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(RecordArg<TPoint>(popup.Calls[0][1]), (TPoint{3, 4}));

  // A can-resize routine refuses through Accept but cannot change the size.
  TTestRoutine canResize(&compiler, 3);
  canResize.OnRun = [](TTestRoutine& r) {
    r.setParam(1, Variant(5));
    r.setParam(2, Variant(false));
  };
  int newSize = 120;
  bool accept = true;
  eventFor<TCanResizeEvent>(canResize)(&compiler, newSize, accept);
  EXPECT_FALSE(accept);
  EXPECT_EQ(newSize, 120);
  // GetValue records the parameters before OnRun runs, so this is the incoming 120 and not the 5
  // written afterwards.
  EXPECT_EQ(canResize.Calls[0][1].toInt32(), 120);

  // A routine too short for the mouse event is refused when it is assigned.
  TTestRoutine tooShort(&compiler, 3);
  EXPECT_THROW(tooShort.GetEventCode(&TI_TMouseEvent), EInvalidCast);
}

}  // namespace
