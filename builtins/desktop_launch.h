// Starting programs and opening documents and addresses for scripts, without a
// shell: programs start directly with their parameters split into arguments,
// documents and URLs go to the desktop's opener (xdg-open). Neither waits for
// what it started.
#pragma once

#include <string>

// Starts Program (a path, or a name looked up on PATH) with Parameters split at
// blanks ("..." and '...' group) in Directory (empty: ours). False when it
// cannot be started.
bool StartProgram(const std::string& Program, const std::string& Parameters, const std::string& Directory);

// Hands a file or an address to the desktop's opener; false when there is none,
// it cannot be started or Target is empty.
bool OpenWithDesktop(const std::string& Target);

// Hands an existing file or folder to the desktop's opener; a name that names
// nothing is never handed on, since the opener would only fail later, unseen.
bool OpenDocumentWithDesktop(const std::string& Path);

// Whether Target starts with a URL scheme ("https:", "mailto:") and has more
// after it.
bool IsAddress(const std::string& Target);

// The program that opens addresses, for FindDefaultBrowser: the BROWSER
// variable's first entry, else the desktop's opener; empty when neither exists.
std::string DefaultBrowser();

// Whether Name is a program that can be started: a runnable file, or a
// runnable file of that name on PATH.
bool IsProgram(const std::string& Name);
