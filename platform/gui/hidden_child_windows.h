// Parents whose hidden windowed children get their native windows when first
// shown instead of together with the parent's: a window with pages the user
// may never open starts without making theirs. A control without its native
// window keeps its state in itself, but a few answer differently until it
// exists (a data grid's default column widths, the window lists scripts can
// walk), so a parent only takes this on when asked.
#pragma once

class TWinControl;

void DeferHiddenChildWindows(const TWinControl* Parent);
bool DefersHiddenChildWindows(const TWinControl* Parent);
// Called as Parent goes, so that a later control at its address starts plain.
void ForgetHiddenChildWindows(const TWinControl* Parent);
