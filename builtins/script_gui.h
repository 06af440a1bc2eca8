// The seam through which the routine library reaches the GUI: its dialogs
// (ShowMessage, InputBox, MessageBox and CopyFile's overwrite question), the
// screen and style metrics and the default font quality. A GUI host installs
// the GUI library's functions here; tests and hosts without a GUI answer
// through their own. Until something is installed every dialog is accepted as
// it opens (the default button, the initial text), the screen has no size and
// the font quality is not kept.
#pragma once

#include <functional>
#include <string>

struct TScriptGui {
  std::function<void(const std::string& Text)> ShowMessage;
  // The text entered; ADefault when cancelled.
  std::function<std::string(const std::string& ACaption, const std::string& APrompt, const std::string& ADefault)>
      InputBox;
  // Windows message-box flags in, the code of the button pressed out.
  std::function<int(const std::string& Text, const std::string& Caption, int Flags)> MessageBox;
  // The screen's width and height in pixels.
  std::function<int()> ScreenWidth;
  std::function<int()> ScreenHeight;
  // The quality (a TFontQuality value) of every font made from now on and of
  // the hint font.
  std::function<void(int Quality)> SetFontQuality;
};

// The functions in use; replace members to answer elsewhere.
TScriptGui& ScriptGui();

// The code of the button a message box with these flags offers as its default:
// the button set of the low four bits, the default-button number of bits 8-9.
int DefaultMessageBoxAnswer(int Flags);
