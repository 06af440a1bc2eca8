#include "studio/editor/editor_settings.h"

TEditorSettings& EditorSettings() {
  static TEditorSettings settings;
  return settings;
}
