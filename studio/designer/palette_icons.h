// The palette's pictures, drawn by the studio itself: every palette class gets
// a 24 x 24 picture under its class name in the program's image resources (a
// tile in its page's colour with the letters that stand for the class), and
// the palette's image list gets the selection arrow and the picture of a
// class without one of its own.
#pragma once

#include <string>

class TCustomImageList;

// The letters a class's picture shows: the capitals of its name after the
// first letter (at most three), or its first three letters when it has fewer
// than two capitals ("TDBEdit" gives "DBE", "TButton" "BUT").
std::string PaletteIconLetters(const std::string& ClassName);
// An XPM picture of 24 x 24 pixels: a tile of Color (0xRRGGBB) with Letters on it.
std::string PaletteIconXpm(const std::string& Letters, unsigned Color);
// Registers the picture of every class of the palette once.
void RegisterPaletteIcons();
// Adds picture 0 (the selection arrow) and picture 1 (a class without a
// picture of its own) to Images.
void AddPaletteDefaultPictures(TCustomImageList* Images);
