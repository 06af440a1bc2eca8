// A small class library for the core's tests of member access, script classes
// and event binding: TObject and TComponent with their constructors and Free,
// a button component with published properties and an OnClick event, a bridge
// for notify events, and a point record.
#pragma once

#include <string>

#include "core/binding.h"
#include "platform/classes/component.h"
#include "platform/classes/set_of.h"

enum TTestColour { tcRed, tcGreen, tcBlue };
extern const TTypeInfo TI_TTestColour, TI_TTestColours;

class TTestButton : public TComponent {
  VELKO_CLASS_DECLARE(TTestButton)
 public:
  using TComponent::TComponent;
  void Click() { OnClick(this); }
  std::string Caption;
  int Count = 0;
  bool Enabled = true;
  TSetOf<TTestColour> Colours;
  TNotifyEvent OnClick;
};

// The designed root scripts derive their form classes from.
class TForm : public TComponent {
  VELKO_CLASS_DECLARE(TForm)
 public:
  using TComponent::TComponent;
  std::string Caption;
  TNotifyEvent OnCreate;
};

// Registers the library with the compiler of a test host (call before Compile).
void AddTestLibrary(TVpCompiler& Compiler);
