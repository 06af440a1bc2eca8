// Shared by the inspector tests: one application for the program, dialogs
// answered and recorded, and the user's clicks and keys on an inspector page.
#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/dialogs.h"

class TOIPropertyGrid;
class TWinControl;

class TCustomForm;

std::vector<TDialogRequest>& DialogLog();
// Answers the dialogs while set (else each gets its default answer).
std::function<TDialogAnswer(const TDialogRequest&)>& DialogAnswer();
// Runs Action while Act handles the modal form it shows.
void OnNextModal(const std::function<void(TCustomForm*)>& Act, const std::function<void()>& Action);
void Settle();
QWidget* NativeWidget(TWinControl* Control);

// Clicks the row of Path on its value; the row's value editor opens.
void ClickRow(TOIPropertyGrid* Grid, const std::string& Path);
// Clicks the "+" before the row's name.
void ClickExpander(TOIPropertyGrid* Grid, const std::string& Path);
void DoubleClickRow(TOIPropertyGrid* Grid, const std::string& Path);
// Selects the row, types Text over its value and presses Enter.
void TypeValue(TOIPropertyGrid* Grid, const std::string& Path, const std::string& Text);
// Selects the row and moves its value list down (or up) by keys.
void StepValue(TOIPropertyGrid* Grid, const std::string& Path, bool Down = true);
