// Building the shell's dialogs in code: a control placed on a parent, a label,
// a side panel, a button, a page of a page control.
#pragma once

#include <string>

#include "platform/gui/button.h"
#include "platform/gui/label.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "platform/gui/win_control.h"

template <class T>
T* PlaceControl(TWinControl* Parent, TComponent* Owner, int Left, int Top, int Width, int Height) {
  auto* control = new T(Owner);
  control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

inline TLabel* PlaceLabel(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top,
                          int Width = 150) {
  auto* label = PlaceControl<TLabel>(Parent, Owner, Left, Top, Width, 18);
  label->SetCaption(Caption);
  return label;
}

// A captionless panel along one side of Parent (or filling it).
inline TPanel* AddSidePanel(TWinControl* Parent, TComponent* Owner, TAlign Align, int Size = 0) {
  auto* panel = new TPanel(Owner);
  panel->SetParent(Parent);
  panel->SetAlign(Align);
  if (Align == alTop || Align == alBottom) panel->SetHeight(Size);
  else if (Align == alLeft || Align == alRight) panel->SetWidth(Size);
  panel->SetCaption("");
  return panel;
}

inline TButton* PlaceButton(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top,
                            TModalResult Result = mrNone) {
  auto* button = PlaceControl<TButton>(Parent, Owner, Left, Top, 90, 27);
  button->SetCaption(Caption);
  button->ModalResult = Result;
  // Escape is the dialog's Cancel button (its close checks run as for a click).
  if (Result == mrCancel) button->SetCancel(true);
  return button;
}

inline TTabSheet* AddTabPage(TPageControl* Pages, TComponent* Owner, const std::string& Caption) {
  auto* page = new TTabSheet(Owner);
  page->SetPageControl(Pages);
  page->SetCaption(Caption);
  return page;
}
