// What the end-to-end tests of the form designer share: a document with one
// designed form, opening it, and finding the inspector's rows and the
// palette's buttons on the screen.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/studio/studio_e2e.h"

class DesignerE2E : public StudioE2E {
 protected:
  // Writes a document whose program uses the module Unit1, a form Form1 of
  // 500 x 400 pixels at (300, 300) holding Components (object text, indented
  // by four) declared by Fields (one "Name: TClass;" per line); answers its path.
  std::string WriteFormDocument(const std::string& FileName, const std::string& Components, const std::string& Fields);
  // Opens Unit1 from the project tree and shows its form (F12 in the code
  // editor); answers the form's window, empty when it never shows.
  TE2EWindow OpenForm();
  // Clicks the form at a point of its client area (the form has no frame:
  // there is no window manager).
  void ClickForm(const TE2EWindow& Form, int X, int Y);
  TE2EWindow Inspector();
  // The inspector's property rows as they are drawn now, top to bottom: found
  // by the silver line under each row. The inspector is raised first.
  std::vector<TE2ERect> InspectorRows();
  // Clicks the name of row Index (of the sorted list) and answers its place.
  TE2ERect ClickInspectorRow(int Index);
  // The palette's component buttons on the page shown, left to right.
  std::vector<TE2ERect> PaletteButtons();
  // The saved document's text once it holds Text (empty on time-out).
  std::string WaitForSavedText(const std::string& Path, const std::string& Text);
};

// The bytes of a dBase III table with the character fields Fields (name and
// length) holding Rows.
std::string DbfTableBytes(const std::vector<std::pair<std::string, int>>& Fields,
                          const std::vector<std::vector<std::string>>& Rows);
