// What LumoStudio's end-to-end tests share: starting the program, its main
// bar, and application documents written for it to open.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/harness/e2e_session.h"

// A code module of a document: its name and source text.
struct TE2EModule {
  std::string Name;
  std::string Code;
};

class StudioE2E : public TE2ETest {
 protected:
  // Starts lumostudio (on Document when it is not empty) and waits until its
  // main bar is shown; the test fails when it never is.
  TE2EProgram& StartStudio(const std::string& Document = "");
  // The main bar as it is now.
  TE2EWindow MainBar();
  // The code editor window once it is shown (empty after the time-out).
  TE2EWindow WaitForEditor();
  // Opens the main menu's title Title (0 "Файл" ... 6 "Справка") with the
  // mouse and chooses its enabled item Item (0 the first) with the keys.
  void ChooseMenu(int Title, int Item);
  // The same, counting the items from the menu's end (0 the last).
  void ChooseMenuFromEnd(int Title, int ItemFromEnd);
  // Double-clicks line Line (0 the program) of the project manager's tree.
  void OpenProjectLine(int Line);
  // Opens the program's page (line 0 of the project tree) and clicks into its
  // text; the code editor window, empty when it never showed.
  TE2EWindow EditProgram();
  // The first window shown now that was not among Before, once there is one
  // (a question box, a file dialog); empty after the time-out.
  TE2EWindow WaitForNewWindow(const std::vector<TE2EWindow>& Before);
  // The page of the code editor window above its message list, and the list.
  static TE2ERect EditorPage(const TE2EWindow& Editor) {
    return {Editor.Left, Editor.Top + 30, Editor.Width, Editor.Height - 200};
  }
  static TE2ERect MessageList(const TE2EWindow& Editor) {
    return {Editor.Left, Editor.Bottom() - 180, Editor.Width, 180};
  }
  // Red text (the message list's errors) in Rect now.
  int RedPixels(const TE2ERect& Rect);
  // Writes an application document into the session's HOME: the program
  // Program (code ProgramCode) with Modules below it, in Language
  // ("PASCAL" or "VPASCAL"); answers its path.
  std::string WriteDocument(const std::string& FileName, const std::string& Language, const std::string& Program,
                            const std::string& ProgramCode, const std::vector<TE2EModule>& Modules = {});

  TE2EProgram* studio_ = nullptr;

 private:
  // Opens the main menu's title Title with the mouse.
  void openMenu(int Title);
};

// Letters of any colour in the code editor, not the grey lines it draws
// between blocks.
bool Letter(TE2EColor C);
// Colours LumoStudio draws: the execution point's green arrow; pure red (a
// breakpoint's dot, the message list's errors); the teal of strings, smoothed
// into the white background.
bool LimeArrow(TE2EColor C);
bool RedInk(TE2EColor C);
bool StringTeal(TE2EColor C);

// The main bar's title: the product name.
extern const char kStudioTitle[];
