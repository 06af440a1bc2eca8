#include "studio/editor/editor_host.h"

TEditorHost& EditorHost() {
  static TEditorHost host;
  return host;
}
