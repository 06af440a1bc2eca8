// The designer slot of a form. While a form and its controls are in design
// state, every message the toolkit delivers to them goes first to the form's
// designer (IsDesignMsg); what the designer handles never reaches the control,
// so designed controls get no input of their own.
#pragma once

#include <functional>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/geometry.h"
#include "platform/gui/control_types.h"

class TCanvas;
class TControl;
class TCustomForm;
class TPersistent;

struct TDesignMessage {
  enum TKind {
    dmMove,       // the window moved (already applied)
    dmSize,       // the window was resized (already applied)
    dmActivate,   // Active tells which way
    dmPaint,      // the sender painted itself; Canvas draws over it
    dmSetCursor,  // the mouse is over the sender's client area
    dmMouseMove,
    dmLButtonDown,
    dmLButtonDblClk,
    dmRButtonDown,
    dmLButtonUp,
    dmRButtonUp,
    dmKeyDown,
    dmSysKeyDown,
  };
  TKind Kind = dmMouseMove;
  TPoint Pos;  // mouse messages: in the sender's client coordinates
  TShiftState Shift;
  Word Key = 0;
  bool Active = false;
  TCanvas* Canvas = nullptr;
};

// What a form's designer answers; the form designer of the studio implements it.
class TIDesigner {
 public:
  virtual ~TIDesigner() = default;
  // True when the designer took the message and the control must not act on it.
  virtual bool IsDesignMsg(TControl* Sender, TDesignMessage& Message) = 0;
  virtual void Modified() = 0;
  virtual void Notification(TComponent* AComponent, TOperation Operation) = 0;
  // Draws the grid on the host's canvas.
  virtual void PaintGrid(TCanvas* Canvas) = 0;
  // Raises to refuse the rename of a designed component.
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) = 0;
  virtual TComponent* LookupRoot() = 0;
  // Draws handles, outlines and band on the overlay above the host's controls.
  virtual void PaintOverlay(TCanvas* Canvas) = 0;
};

// The designer whose design a component belongs to (installed by the designer
// manager; empty outside the studio).
extern std::function<TIDesigner*(TPersistent* Component)> OnGetDesignerForComponent;
TIDesigner* FindRootDesigner(TPersistent* Component);
