// The pictures of the main bar's tool buttons: icons of the desktop's icon
// theme found by their standard names (the theme the system installs, then
// the shared fallback theme), and a tile with letters for a command no icon
// fits or when the theme is missing.
#pragma once

#include <string>
#include <vector>

class TAction;
class TCustomImageList;

// The file of the icon Name of Size x Size pixels in the icon themes under
// the XDG data folders (PNG files only); empty when there is none.
std::string FindThemeIcon(const std::string& Name, int Size);

struct TToolPicture {
  TAction* Action;
  // The theme icon's name; empty: the tile with Letters.
  std::string IconName;
  std::string Letters;
};

// Adds each picture to Images (made 24 x 24 when it is empty) and gives its
// action the picture's index.
void AddToolPictures(TCustomImageList* Images, const std::vector<TToolPicture>& Pictures);
