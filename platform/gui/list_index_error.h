// The one error the controls' item lists raise for an index out of range.
#pragma once

// Raises EListError "List index (N) out of bounds".
[[noreturn]] void RaiseListIndexError(int index);
