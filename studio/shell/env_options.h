// LumoStudio's per-user settings files in the settings folder: "EnvOptions.xml"
// (window bounds, designer, editor and language settings), "SynColors.cfg"
// (the Pascal highlighter's colours and styles) and "history.txt" (recent
// projects). Reading applies the fitting rules that keep windows on the
// screen; every file is written through a temporary file and a rename, so a
// failed write never leaves half a file.
#pragma once

#include <string>

#include "platform/gui/control_types.h"
#include "studio/designer/designer_settings.h"
#include "studio/editor/editor_settings.h"

class TSynCustomHighlighter;
class TStrings;
class TXMLConfig;

struct TWindowBounds {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TWindowBounds&) const = default;
};

// The main bar's height when the settings file does not give one.
constexpr int kDefaultMainBarHeight = 96;

// What the fitting rules measure against.
struct TScreenArea {
  int Width = 0, Height = 0;
  int VirtualHeight = 0;  // the height of all monitors together
};

// How the program's windows appear on the task bar: stored, without effect on
// this platform.
enum TTaskBarBehavior { tbDefault, tbMultiButton, tbSingleButton };

// Everything "EnvOptions.xml" holds besides the editor settings, which live
// in EditorSettings().
struct TEnvOptions {
  TWindowBounds Main;
  // The inspector and the project manager are 250 pixels wide until the file says otherwise.
  TWindowBounds Inspector{0, 0, 250, 0};
  TWindowBounds ProjectManager{0, 0, 250, 0};
  TWindowBounds Editor;
  TDesignerSettings Designer;
  TTaskBarBehavior TaskBarBehavior = tbDefault;
};

// Reads the file into Options and Editor with the fitting rules; keys the file
// lacks take their defaults (the designer keys and the font name the current
// values). A malformed file raises EXMLReadError.
void ReadEnvOptions(const std::string& FileName, const TScreenArea& Screen, TEnvOptions& Options,
                    TEditorSettings& Editor);
// Without a file: the inspector below the main window, the project manager at
// the right edge beside it, the code editor right of the inspector.
void PlaceWindowsByDefault(const TScreenArea& Screen, TEnvOptions& Options);

// The configuration of FileName to write into, keeping what it holds; a
// malformed file is started afresh.
void OpenEnvConfig(TXMLConfig& Config, const std::string& FileName);
// The window bounds; the editor's only when WithEditor.
void WriteWindowBounds(TXMLConfig& Config, const TEnvOptions& Options, bool WithEditor);
// The designer, editor and language keys.
void WriteEnvSettings(TXMLConfig& Config, const TEnvOptions& Options, const TEditorSettings& Editor);
// Writes the configuration to its file.
void SaveEnvConfig(TXMLConfig& Config);

// "SynColors.cfg": one section per attribute under its stored name.
void LoadHighlighterColors(TSynCustomHighlighter& Highlighter, const std::string& FileName);
void SaveHighlighterColors(const TSynCustomHighlighter& Highlighter, const std::string& FileName);

// Replaces FileName's content by Text through a temporary file beside it; a
// failed write leaves the old file as it was. Private files are the user's alone.
void WriteSettingsFile(const std::string& FileName, const std::string& Text, bool Private = false);
