// Shared by the inspector tests, on the GUI tests' application and dialog
// record: the user's clicks and keys on an inspector page.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"
#include "tests/gui/gui_test_support.h"

class TOIPropertyGrid;
class TWinControl;

// Clicks the row of Path on its value; the row's value editor opens.
void ClickRow(TOIPropertyGrid* Grid, const std::string& Path);
// Clicks the "+" before the row's name.
void ClickExpander(TOIPropertyGrid* Grid, const std::string& Path);
void DoubleClickRow(TOIPropertyGrid* Grid, const std::string& Path);
// Selects the row, types Text over its value and presses Enter.
void TypeValue(TOIPropertyGrid* Grid, const std::string& Path, const std::string& Text);
// Selects the row and moves its value list down (or up) by keys.
void StepValue(TOIPropertyGrid* Grid, const std::string& Path, bool Down = true);
