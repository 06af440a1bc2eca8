// The pictures of the main bar's tool buttons: icons of the desktop's icon
// theme found by their standard names (the theme the system installs, then
// the shared fallback theme), and a tile with letters for a command no icon
// fits or when the theme is missing.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TAction;
class TCanvas;
class TCustomImageList;

// The file of the icon Name of Size x Size pixels in the icon themes under
// the XDG data folders (PNG files only); empty when there is none.
std::string FindThemeIcon(const std::string& Name, int Size);

struct TToolPicture {
  TAction* Action;  // nullptr: a picture an action switches to by its index
  // The theme icon's name; empty: the tile with Letters.
  std::string IconName;
  std::string Letters;
  // Drawn on a blank picture instead, when set: the theme's pictures of the
  // run commands are pale grey and look disabled.
  std::function<void(TCanvas* Canvas, int Size)> Draw = {};
};

// Adds each picture to Images (made 24 x 24 when it is empty) and gives its
// action the picture's index.
void AddToolPictures(TCustomImageList* Images, const std::vector<TToolPicture>& Pictures);

// The run commands' pictures, in colour while they do something: run (a
// green triangle), step (a green triangle against a bar), stop (a red
// square; grey while there is nothing to stop).
void DrawRunPicture(TCanvas* Canvas, int Size);
void DrawStepPicture(TCanvas* Canvas, int Size);
void DrawStopPicture(TCanvas* Canvas, int Size);
void DrawIdleStopPicture(TCanvas* Canvas, int Size);
