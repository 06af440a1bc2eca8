// Desktop shortcuts as Desktop Entry files: a launcher on the user's desktop
// that starts a program with one argument, in a given working folder.
#pragma once

#include <string>

// The user's desktop folder with a trailing "/": XDG_DESKTOP_DIR of the user
// dirs file, else ~/Desktop.
std::string UserDesktopFolder();

// Name made fit to be a file name in one folder: no "/", no control
// characters, no leading "." (which would hide it); "Приложение" when nothing
// is left.
std::string ShortcutFileName(const std::string& Name);

// Exec's value for Program with the single argument Argument: each quoted and
// escaped so that the launcher hands both over unchanged.
std::string DesktopExecValue(const std::string& Program, const std::string& Argument);

// The text of a launcher shown as Name.
std::string DesktopEntryText(const std::string& Target, const std::string& Arguments, const std::string& WorkingFolder,
                             const std::string& Name, const std::string& Description);

// Writes the launcher ShortcutFile (a ".desktop" file named after what it shows).
void CreateDesktopShortcut(const std::string& Target, const std::string& Arguments, const std::string& WorkingFolder,
                           const std::string& ShortcutFile, const std::string& Description);
