// TActiveXContainer: the control that would embed an ActiveX object. COM does
// not exist here, so the container keeps its published properties (forms and
// scripts that name them load) and activating it raises a clear error.
#pragma once

#include <string>

#include "platform/gui/win_control.h"

extern const TTypeInfo TI_TStatusTextEvent;
using TStatusTextEvent = TEvent<&TI_TStatusTextEvent, void(TObject* Sender, const std::string& Text)>;
// The caption a dock site shows for the docked control AControl.
extern const TTypeInfo TI_TGetDockCaptionEvent;
using TGetDockCaptionEvent =
    TEvent<&TI_TGetDockCaptionEvent, void(TObject* Sender, TObject* AControl, std::string& ACaption)>;

class TActiveXContainer : public TWinControl {
  VELKO_CLASS_DECLARE(TActiveXContainer)
 public:
  explicit TActiveXContainer(TComponent* AOwner);
  std::string OleClassName;
  // Always unassigned: no dispatch object can be made or handed in here.
  Variant ComServer() const { return Variant(); }
  void SetComServer(const Variant& Value);
  bool Active() const { return false; }
  // True raises ENotSupportedException; a form being loaded only reports it
  // through the application once it has loaded, so the form still opens.
  void SetActive(bool Value);
  TStatusTextEvent OnStatusText;
  TGetDockCaptionEvent OnGetDockCaption;

 protected:
  void Loaded() override;

 private:
  bool activeStored_ = false;
};
