// The argument kinds of the bridges, over event types made for the test: the
// control events use the same kinds (sets, points, rectangles, characters,
// 16-bit keys, var Booleans and integers, a function result).
#include "bindings/classlib/event_bridge.h"
#include "platform/classes/publish.h"
#include "tests/classlib/classlib_fixture.h"

namespace {

// Element tsA to tsD take bits 0 to 3, so they fall in the native set's own range.
enum TTestShiftEnum { tsA, tsB, tsC, tsD };
using TTestShift = TSetOf<TTestShiftEnum>;

// The order must match the signature of TTestKindsEvent, since parameters are addressed by
// position. The back mask counts the same way from bit 0: 0b1101010 has bits 1, 3, 5 and 6, which
// are Key, Ch, R and Handled. Size is bit 7 and left out.
constexpr TParamInfo kKindsParams[] = {
    {0, "Sender", "TObject", &TI_ClassParameter}, {pfVar, "Key", "Word", nullptr},
    {0, "Shift", "TTestShift", nullptr},          {pfVar, "Ch", "Char", nullptr},
    {0, "MousePos", "TPoint", nullptr},           {pfVar, "R", "TRect", nullptr},
    {pfVar, "Handled", "Boolean", nullptr},       {pfVar, "Size", "Integer", nullptr}};
// constinit makes the compiler reject any initialiser that would run at start-up, so the record is
// complete before other static objects are built.
constinit const TTypeInfo TI_TTestKindsEvent = MethodTypeInfo("TTestKindsEvent", mkProcedure, kKindsParams);
using TTestKindsEvent =
    TEvent<&TI_TTestKindsEvent, void(TObject* Sender, std::uint16_t& Key, TTestShift Shift, char& Ch, TPoint MousePos,
                                     TRect& R, bool& Handled, int& Size)>;
// Everything but Size comes back.
VELKO_BRIDGE(TTestKindsHandler, TTestKindsEvent, 0b1101010)
VELKO_BRIDGE_DEFINE(TTestKindsHandler)

constexpr TParamInfo kAskParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                     {0, "Other", "TObject", &TI_ClassParameter}};
constinit const TTypeInfo TI_TTestAskEvent = MethodTypeInfo("TTestAskEvent", mkFunction, kAskParams, "Boolean");
using TTestAskEvent = TEvent<&TI_TTestAskEvent, bool(TObject* Sender, TObject* Other)>;
// Neither parameter is a var parameter, so the back mask is 0; the answer travels as the function
// result instead.
VELKO_BRIDGE(TTestAskHandler, TTestAskEvent, 0)
VELKO_BRIDGE_DEFINE(TTestAskHandler)

template <class Bridge>
TMethod bridgeFor(TTestRoutine& Routine) {
  // The routine takes ownership of the bridge through Bridge.reset, and the bridge points back at
  // the routine. The returned method holds the bare bridge pointer, so an event made from it is
  // usable only while the routine lives.
  auto* b = new Bridge;
  b->Proc = &Routine;
  Routine.Bridge.reset(b);
  return TMethod{b->GetHandlerCode(), b};
}

TEST_F(ClasslibTest, ArgumentsGoInByValueAndVarArgumentsComeBack) {
  TTestRoutine routine(&compiler, 8);
  // The routine's set keeps its elements beyond the native set's four bytes.
  SetBits before;
  // Element 40 is outside the native 32 bits and must survive; tsA is inside them and must go,
  // because the shift passed below lacks it.
  before.include(40);
  before.include(tsA);
  routine.setParam(2, Variant(before));
  routine.OnRun = [](TTestRoutine& r) {
    r.setParam(1, Variant(0));
    r.setParam(3, Variant("a"));
    TRect changed{1, 2, 3, 4};
    // A record travels as its raw bytes, so the size has to be that of the native TRect the bridge
    // copies back into.
    r.setParam(5, Variant::ofRecord(&changed, sizeof changed));
    r.setParam(6, Variant(true));
    r.setParam(7, Variant(999));
  };
  TTestKindsEvent event(bridgeFor<TTestKindsHandler>(routine));
  std::uint16_t key = 13;
  char ch = 'x';
  TRect rect{10, 20, 30, 40};
  bool handled = false;
  int size = 5;
  TTestShift shift;
  shift.Include(tsB);
  shift.Include(tsD);
  // The compiler object serves as Sender simply because it is a live TObject with a reference to
  // compare.
  event(&compiler, key, shift, ch, TPoint{7, 8}, rect, handled, size);

  ASSERT_EQ(routine.Calls.size(), 1u);
  const std::vector<Variant>& in = routine.Calls[0];
  EXPECT_EQ(in[0].toInt64(), LiveObjects::RefOf(&compiler));
  EXPECT_EQ(in[1].toInt32(), 13);
  const SetBits passed = in[2].toSet();
  EXPECT_FALSE(passed.has(tsA));
  EXPECT_TRUE(passed.has(tsB));
  EXPECT_TRUE(passed.has(tsD));
  EXPECT_TRUE(passed.has(40));
  EXPECT_EQ(in[3].toString(), "x");
  EXPECT_EQ(RecordArg<TPoint>(in[4]), (TPoint{7, 8}));
  EXPECT_EQ(RecordArg<TRect>(in[5]), (TRect{10, 20, 30, 40}));
  EXPECT_EQ(in[7].toInt32(), 5);

  EXPECT_EQ(key, 0);
  EXPECT_EQ(ch, 'a');
  EXPECT_EQ(rect, (TRect{1, 2, 3, 4}));
  EXPECT_TRUE(handled);
  // The routine wrote 999 into its slot, but the native variable keeps 5.
  EXPECT_EQ(size, 5);  // not in the back mask

  // An emptied character gives character 0.
  routine.OnRun = [](TTestRoutine& r) { r.setParam(3, Variant("")); };
  event(&compiler, key, shift, ch, TPoint{}, rect, handled, size);
  EXPECT_EQ(ch, '\0');

  // An exception leaves the var arguments as they were.
  routine.OnRun = [](TTestRoutine& r) {
    r.setParam(7, Variant(1));
    throw EAbort("stop");
  };
  // The first run wrote 0 here, so 13 is set again to make an unwanted write-back visible.
  key = 13;
  EXPECT_THROW(event(&compiler, key, shift, ch, TPoint{}, rect, handled, size), EAbort);
  EXPECT_EQ(key, 13);
}

TEST_F(ClasslibTest, AFunctionEventAnswersTheRoutinesResult) {
  TTestRoutine routine(&compiler, 2);
  TTestAskEvent event(bridgeFor<TTestAskHandler>(routine));
  routine.ResultValue = Variant(true);
  EXPECT_TRUE(event(nullptr, &compiler));
  // The result is converted to a Boolean, so a numeric 0 answers false just as a Variant holding
  // false would.
  routine.ResultValue = Variant(0);
  EXPECT_FALSE(event(nullptr, &compiler));
  EXPECT_EQ(routine.Calls[1][1].toInt64(), LiveObjects::RefOf(&compiler));
}

}  // namespace
