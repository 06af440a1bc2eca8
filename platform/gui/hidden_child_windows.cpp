/*
 * Keeps one program-wide list of parent windows, compared by address and never dereferenced.
 */
#include "platform/gui/hidden_child_windows.h"

#include <algorithm>
#include <vector>

namespace {
// A handful at most (the windows that ask), reached only on the GUI thread.
std::vector<const TWinControl*>& deferringParents() {
  // Never deleted, so windows destroyed while the program exits can still be looked up here.
  static auto* parents = new std::vector<const TWinControl*>;
  return *parents;
}
}  // namespace

void DeferHiddenChildWindows(const TWinControl* Parent) {
  if (!DefersHiddenChildWindows(Parent)) deferringParents().push_back(Parent);
}

bool DefersHiddenChildWindows(const TWinControl* Parent) {
  const std::vector<const TWinControl*>& parents = deferringParents();
  return !parents.empty() && std::find(parents.begin(), parents.end(), Parent) != parents.end();
}

void ForgetHiddenChildWindows(const TWinControl* Parent) {
  std::vector<const TWinControl*>& parents = deferringParents();
  // Does nothing for a parent that was never added, so it can be called for any window.
  if (!parents.empty()) parents.erase(std::remove(parents.begin(), parents.end(), Parent), parents.end());
}
