#include "project/designed_frame.h"

#include "platform/classes/publish.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/designer_slot.h"

VELKO_CLASS_DEFINE(TZoFrame, TFrame, nullptr)

VELKO_PUBLISH(TZoFrame) {
  using namespace Published;
  P.List({Property("VirtualClassName", &TI_AnsiString, &TZoFrame::VirtualClassName, &TZoFrame::SetVirtualClassName),
          SharedControlProperty::Caption});
}

TZoFrame::TZoFrame(TComponent* AOwner) : TFrame(AOwner) {
  // A further frame of the same owner starts without the default name rather
  // than clash with the first; its stored text names it.
  if (!AOwner || !AOwner->FindComponent("ZoFrame")) SetName("ZoFrame");
}

void TZoFrame::SetName(const std::string& NewName) {
  TFrame::SetName(NewName);
  if (!Owner()) SetVirtualClassName("T" + Name());
}

void TZoFrame::SetVirtualClassName(const std::string& Value) { virtualClassName_ = Value.substr(0, 255); }

void TZoFrame::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  TFrame::ValidateRename(AComponent, CurName, NewName);
  if (Designer && !CurName.empty() && !NewName.empty()) Designer->ValidateRename(AComponent, CurName, NewName);
}
