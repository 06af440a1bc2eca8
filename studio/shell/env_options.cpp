/*
 * Loads and stores the IDE's settings: window bounds, designer and editor options in an XML file,
 * highlighter colours in an ini file. ReadEnvOptions works from the main bar to the inspector, the
 * project manager and the editor, since each window's defaults build on bounds already read.
 * Saving goes in steps on one config object: OpenEnvConfig, then the Write functions for the
 * wanted parts, then SaveEnvConfig. Both formats are made up in memory and end in
 * WriteSettingsFile, which replaces the target by renaming a finished temporary file.
 */
#include "studio/shell/env_options.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/classes/colors.h"
#include "platform/classes/ini_files.h"
#include "platform/classes/string_stream.h"
#include "platform/editor/highlighter.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/xml/xml_config.h"
#include "platform/xml/xml_read_limits.h"
#include "platform/xml/xml_write.h"

namespace {

TWindowBounds ReadBounds(TXMLConfig& Config, const std::string& Path, const TWindowBounds& Defaults) {
  return {Config.GetValue(Path + "/Left", Defaults.Left), Config.GetValue(Path + "/Top", Defaults.Top),
          Config.GetValue(Path + "/Width", Defaults.Width), Config.GetValue(Path + "/Height", Defaults.Height)};
}

void WriteBounds(TXMLConfig& Config, const std::string& Path, const TWindowBounds& Bounds) {
  Config.SetValue(Path + "/Left", Bounds.Left);
  Config.SetValue(Path + "/Top", Bounds.Top);
  Config.SetValue(Path + "/Width", Bounds.Width);
  Config.SetValue(Path + "/Height", Bounds.Height);
}

// The inspector's and the project manager's rule: a window that starts past the
// right edge comes back onto the screen, its right edge stays on it, its bottom too.
void FitOnScreen(TWindowBounds& Bounds, const TScreenArea& Screen) {
  // On a screen 1920 wide, a window of width 250 stored at Left 2000 comes back to 1920 - 250 =
  // 1670.
  if (Screen.Width < Bounds.Left) Bounds.Left = Screen.Width - Bounds.Width;
  if (Bounds.Left + Bounds.Width > Screen.Width) Bounds.Left = Screen.Width - Bounds.Width;
  // The bottom is cut, not moved: with a screen height of 1080, Top 800 and Height 400 give a
  // height of 280.
  if (Bounds.Top + Bounds.Height > Screen.Height) Bounds.Height = Screen.Height - Bounds.Top;
}

// Only 0 to 2 are cast to the enum; any other number in the file keeps the current key.
TShiftStateEnum ModifierOf(int Code, TShiftStateEnum Current) {
  return Code >= 0 && Code <= 2 ? TShiftStateEnum(Code) : Current;
}

// A key whose text is no integer reads as Fallback.
int ReadColorKey(TIniFile& Ini, const std::string& Section, const std::string& Key, int Fallback) {
  const std::string text = Ini.ReadString(Section, Key, "");
  int value = 0;
  return TryStrToInt(text, value) ? value : Fallback;
}

}  // namespace

void ReadEnvOptions(const std::string& FileName, const TScreenArea& Screen, TEnvOptions& Options,
                    TEditorSettings& Editor) {
  TXMLConfig config(nullptr);
  // A read error is not caught here, so it reaches the caller before any option has been changed.
  config.SetFilename(FileName);

  TWindowBounds& main = Options.Main;
  main = ReadBounds(config, "IDE/Main", {0, 0, Screen.Width, kDefaultMainBarHeight});
  // The width is limited to what is left of the screen: at Left 100 on a 1920 screen, a stored
  // 1900 becomes 1820.
  main.Width = std::min(main.Width, Screen.Width - main.Left);

  TWindowBounds& inspector = Options.Inspector;
  // The key is spelled "Inpector" here and in WriteWindowBounds. Changing it in one place alone
  // would lose the saved bounds.
  inspector.Left = config.GetValue("IDE/Inpector/Left", 0);
  inspector.Top = config.GetValue("IDE/Inpector/Top", main.Top + main.Height + 38);
  inspector.Width = config.GetValue("IDE/Inpector/Width", 250);
  // With the main bar at Top 0 and 100 high, Top defaults to 138, and a virtual height of 1080
  // leaves 1080 - 138 - 74 = 868.
  inspector.Height = config.GetValue("IDE/Inpector/Height", Screen.VirtualHeight - inspector.Top - 74);
  FitOnScreen(inspector, Screen);

  TWindowBounds& manager = Options.ProjectManager;
  // Width is read before Left because the default Left needs it: 1920 - 250 - 14 = 1656.
  manager.Width = config.GetValue("IDE/ProjectManager/Width", 250);
  manager.Left = config.GetValue("IDE/ProjectManager/Left", Screen.Width - manager.Width - 14);
  manager.Top = config.GetValue("IDE/ProjectManager/Top", inspector.Top);
  manager.Height = config.GetValue("IDE/ProjectManager/Height", inspector.Height);
  FitOnScreen(manager, Screen);

  TWindowBounds& editor = Options.Editor;
  editor = ReadBounds(config, "IDE/Editor", {260, inspector.Top, 800, 600});
  editor.Width = std::min(editor.Width, Screen.Width - editor.Left);
  editor.Height = std::min(editor.Height, Screen.Height - editor.Top);

  TDesignerSettings& designer = Options.Designer;
  // The designer's current values serve as defaults, so a missing key leaves its setting as it is.
  designer.SetGridStep(config.GetValue("Designer/GridStep", designer.GridStep()));
  designer.ShowGrid = config.GetValue("Designer/ShowGrid", designer.ShowGrid);
  designer.FirstSelectThenDrag = config.GetValue("Designer/FirstSelectThenDrag", designer.FirstSelectThenDrag);
  designer.ShowHints = config.GetValue("Designer/ShowHints", designer.ShowHints);
  const int method = config.GetValue("Designer/MovObjMethod", int(designer.MoveObjectMethod));
  // Any number other than movKontur reads as movObject, so a stray value cannot become an invalid
  // enum.
  designer.MoveObjectMethod = method == movKontur ? movKontur : movObject;
  designer.SetControlKeyMove(ModifierOf(config.GetValue("Designer/ControlKeyMove", int(designer.ControlKeyMove())),
                                        designer.ControlKeyMove()));
  designer.SetControlKeyResize(ModifierOf(
      config.GetValue("Designer/ControlKeyResize", int(designer.ControlKeyResize())), designer.ControlKeyResize()));
  const int taskBar = config.GetValue("Designer/TaskBarBehavior", int(Options.TaskBarBehavior));
  // Out-of-range numbers are ignored and the present behaviour stays.
  if (taskBar >= tbDefault && taskBar <= tbSingleButton) Options.TaskBarBehavior = TTaskBarBehavior(taskBar);

  // The file holds a mode number that is expanded into the set of control keys; ControlKeyModeOf
  // turns it back on saving.
  ControlKeysOfMode(config.GetValue("Editor/ControlKeyMode", 0), Editor.EditorControlKeys);
  Editor.EditorFontName = config.GetValue("Editor/FontName", Editor.EditorFontName);
  Editor.EditorFontSize = config.GetValue("Editor/FontSize", 10);
  Editor.ReadOnlyGrayFont = config.GetValue("Editor/ReadOnlyGrayFont", true);
  Editor.ReadOnlyEditorColor = TColor(config.GetValue("Editor/ReadOnlyEditorColor", int(clWhite)));
  Editor.LangID = config.GetValue("Language/LangID", 0);
}

// Puts the windows in their default places from the present main bar, so Options.Main must be
// filled first. The inspector and the project manager keep their widths; with an inspector 250
// wide the editor starts at 270.
void PlaceWindowsByDefault(const TScreenArea& Screen, TEnvOptions& Options) {
  TWindowBounds& inspector = Options.Inspector;
  inspector.Left = 0;
  inspector.Top = Options.Main.Top + Options.Main.Height + 38;
  inspector.Height = Screen.VirtualHeight - inspector.Top - 74;
  TWindowBounds& manager = Options.ProjectManager;
  manager.Left = Screen.Width - manager.Width - 14;
  manager.Top = inspector.Top;
  manager.Height = inspector.Height;
  Options.Editor = {inspector.Left + inspector.Width + 20, inspector.Top, 800, 600};
}

void OpenEnvConfig(TXMLConfig& Config, const std::string& FileName) {
  try {
    Config.SetFilename(FileName);
  } catch (const EXMLReadError&) {
    // The damaged file was reported when it was read; what is written now replaces it.
    Config.Clear();
  }
}

void WriteWindowBounds(TXMLConfig& Config, const TEnvOptions& Options, bool WithEditor) {
  WriteBounds(Config, "IDE/Main", Options.Main);
  WriteBounds(Config, "IDE/Inpector", Options.Inspector);
  // When left out, the editor bounds already in Config remain and are saved again with the rest.
  if (WithEditor) WriteBounds(Config, "IDE/Editor", Options.Editor);
  WriteBounds(Config, "IDE/ProjectManager", Options.ProjectManager);
}

// Keys and number forms must match what ReadEnvOptions reads; enums are stored as their ordinals.
void WriteEnvSettings(TXMLConfig& Config, const TEnvOptions& Options, const TEditorSettings& Editor) {
  const TDesignerSettings& designer = Options.Designer;
  Config.SetValue("Designer/GridStep", designer.GridStep());
  Config.SetValue("Designer/ShowGrid", designer.ShowGrid);
  Config.SetValue("Designer/FirstSelectThenDrag", designer.FirstSelectThenDrag);
  Config.SetValue("Designer/ShowHints", designer.ShowHints);
  Config.SetValue("Designer/MovObjMethod", int(designer.MoveObjectMethod));
  Config.SetValue("Designer/ControlKeyMove", int(designer.ControlKeyMove()));
  Config.SetValue("Designer/ControlKeyResize", int(designer.ControlKeyResize()));
  Config.SetValue("Designer/TaskBarBehavior", int(Options.TaskBarBehavior));
  Config.SetValue("Editor/ControlKeyMode", ControlKeyModeOf(Editor.EditorControlKeys));
  Config.SetValue("Editor/FontName", Editor.EditorFontName);
  Config.SetValue("Editor/FontSize", Editor.EditorFontSize);
  Config.SetValue("Editor/ReadOnlyEditorColor", int(Editor.ReadOnlyEditorColor));
  Config.SetValue("Editor/ReadOnlyGrayFont", Editor.ReadOnlyGrayFont);
  Config.SetValue("Language/LangID", Editor.LangID);
}

void SaveEnvConfig(TXMLConfig& Config) {
  // The XML is completed in memory first, so an error while producing it leaves the settings file
  // untouched.
  TStringStream text("");
  WriteXMLFile(Config.Document(), &text);
  WriteSettingsFile(Config.Filename(), text.DataString());
}

void LoadHighlighterColors(TSynCustomHighlighter& Highlighter, const std::string& FileName) {
  TIniFile ini(FileName);
  for (int i = 0; i < Highlighter.AttrCount(); ++i) {
    TSynHighlighterAttributes* attribute = Highlighter.Attribute(i);
    const std::string& section = attribute->StoredName();
    // Each key is optional: an absent one leaves the attribute's value alone, while one that is
    // present but not an integer sets the fallback.
    if (ini.ValueExists(section, "Background"))
      attribute->Background = TColor(ReadColorKey(ini, section, "Background", int(clWindow)));
    if (ini.ValueExists(section, "Foreground"))
      attribute->Foreground = TColor(ReadColorKey(ini, section, "Foreground", int(clWindowText)));
    if (ini.ValueExists(section, "Style"))
      attribute->Style = TFontStyles::FromOrdinal(std::uint32_t(ReadColorKey(ini, section, "Style", 0)));
    if (ini.ValueExists(section, "StyleMask"))
      attribute->StyleMask = TFontStyles::FromOrdinal(std::uint32_t(ReadColorKey(ini, section, "StyleMask", 0)));
  }
  // Called once after the loop, so all the attributes are changed by the time the highlighter
  // announces it.
  Highlighter.DefHighlightChange();
}

void SaveHighlighterColors(const TSynCustomHighlighter& Highlighter, const std::string& FileName) {
  TStringStream text("");
  {
    // The inner block ends the ini object's life before the text is taken from the stream it
    // writes to.
    TIniFile ini(&text);
    for (int i = 0; i < Highlighter.AttrCount(); ++i) {
      const TSynHighlighterAttributes* attribute = Highlighter.Attribute(i);
      const std::string& section = attribute->StoredName();
      ini.WriteInteger(section, "Background", int(attribute->Background));
      ini.WriteInteger(section, "Foreground", int(attribute->Foreground));
      ini.WriteInteger(section, "Style", int(attribute->Style.Bits));
      ini.WriteInteger(section, "StyleMask", int(attribute->StyleMask.Bits));
    }
    // Brings the entries into the stream; DataString is read only after this.
    ini.UpdateFile();
  }
  WriteSettingsFile(FileName, text.DataString());
}

// Writes Text to a temporary file beside the target and renames it over the target, so a failed
// write leaves the old file in place. Both failures remove the temporary file and throw
// EFCreateError.
void WriteSettingsFile(const std::string& FileName, const std::string& Text, bool Private) {
  // The process id keeps two running instances from writing into the same temporary file.
  const std::string temporary = FileName + ".tmp" + std::to_string(getpid());
  // Made with its final mode before anything is written into it.
  if (Private) {
    const int fd = open(temporary.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      // The mode given to open applies only to a file it creates; this also narrows one left over
      // under the same name.
      fchmod(fd, S_IRUSR | S_IWUSR);
      close(fd);
    }
  }
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << Text;
    // Flushing brings a late write error, such as a full disk, into the stream state before it is
    // tested.
    out.flush();
    if (!out) {
      out.close();
      std::remove(temporary.c_str());
      throw EFCreateError("Unable to create file \"" + FileName + "\"");
    }
  }
  if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
    // Saved at once, because std::remove may overwrite errno before the message is built.
    const int error = errno;
    std::remove(temporary.c_str());
    throw EFCreateError("Unable to create file \"" + FileName + "\": " + std::strerror(error));
  }
}
