// The Firebird and the multi-database bindings each have an alert event type
// named TEventAlert with a bridge named TEventAlertHandler; a host registers
// both, and each event type must keep its own binding's bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compiler.h"
#include "platform/db/fb/event_alerts.h"
#include "platform/db/multi/firebird_event_alerter.h"
#include "project/host_setup.h"

TEST(AlertBridges, EachAlertTypeKeepsItsOwnBridgeAndOneRoutineServesBothComponents) {
  TVpCompiler compiler(nullptr);
  std::vector<std::string> printed;
  // The host's own Print collects texts in a vector, so the outcome of the script can be compared
  // after the run.
  SetUpScriptHost(compiler, {{"procedure Print(V: Variant)", [&](TObject*, Variant& Params) {
                                printed.push_back(Params.at(0).toString());
                                return Variant();
                              }}});
  // The same program is returned for whatever name the compiler asks. It binds one routine to the
  // alert events of two unrelated components.
  compiler.OnGetUnitSource = [](const std::string&) {
    return std::string(R"(program Alerts;
var
  E: TIBEvents;
  A: TZIBEventAlerter;
procedure Alert(Sender: TObject; EventName: AnsiString; EventCount: LongInt; var CancelAlerts: Boolean);
begin
end;
begin
  E := TIBEvents.Create(nil);
  A := TZIBEventAlerter.Create(nil);
  E.OnEventAlert := @Alert;
  A.OnEventAlert := @Alert;
  Print(Assigned(E.OnEventAlert) and Assigned(A.OnEventAlert));
  A.Free;
  E.Free;
end.)");
  };
  std::vector<std::string> errors;
  // Errors are gathered so that the assertion on Compile can show the first one.
  compiler.OnError = [&](TVpCompilerMessage* Message) { errors.push_back(Message->GetText()); };
  ASSERT_TRUE(compiler.Compile()) << (errors.empty() ? "" : errors.front());
  // The lookups go by the address of the event's type information, since names could not tell the
  // two apart.
  TClass firebird = compiler.FindEventHandlerClass(&TI_TEventAlert);
  TClass multi = compiler.FindEventHandlerClass(&TI_TZEventAlert);
  ASSERT_NE(firebird, nullptr);
  ASSERT_NE(multi, nullptr);
  EXPECT_NE(firebird, multi);
  // The equal class names are the point of the test: only the class pointers compared above
  // differ.
  EXPECT_EQ(std::string(firebird->name), "TEventAlertHandler");
  EXPECT_EQ(std::string(multi->name), "TEventAlertHandler");
  Variant result;
  compiler.Run(result);
  // The script prints a single value, true only if both events are assigned after the two
  // bindings.
  EXPECT_EQ(printed, (std::vector<std::string>{"True"}));
}
