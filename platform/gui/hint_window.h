// Hints shown by a control at a point of its own (cell hints of grids), apart
// from the hint the application shows for the control under the mouse.
#pragma once

#include <string>

#include "platform/classes/geometry.h"

class TControl;

// Shows Text in a hint window at Point of Control's client area.
void ShowHintAt(TControl* Control, TPoint Point, const std::string& Text);
// Takes down a hint ShowHintAt showed.
void CancelHint();
