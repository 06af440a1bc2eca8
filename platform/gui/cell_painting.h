// Drawing helpers the grids share: where a cell's text, check box and title
// image go inside the cell, the dotted focus frame, and the darker shade of a
// highlighted row.
#pragma once

#include "platform/classes/alignment.h"
#include "platform/classes/geometry.h"
#include "platform/gui/control_types.h"
#include "platform/gui/graphics_types.h"
#include "platform/gui/stdctrl_types.h"

class TCanvas;

// The part of a cell its text is drawn in: Padding pixels off the right edge,
// off the left one with left alignment (one more off the right with right
// alignment), off the top with top layout and off the bottom with bottom
// layout; an edge that crosses its opposite one stops on it.
TRect CellTextRect(const TRect& Cell, TAlignment Alignment, TTextLayout Layout, int Padding);

// Where an image of Width x Height goes in a cell by the alignment, centred
// vertically.
TPoint CellImagePosition(const TRect& Cell, int Width, int Height, TAlignment Alignment, int Padding);

// A title image beside the title text: the image's rectangle (stretched when the
// image had to be cut to the cell) and the rectangle left for the text.
struct TCellGlyphPlacement {
  TRect Image;
  TRect Text;
  bool Stretched = false;
};
TCellGlyphPlacement PlaceCellGlyph(const TRect& Cell, int ImageWidth, int ImageHeight, TButtonLayout Layout);

// A frame of single pixels of Color at every second position along the edges.
void DrawDottedRect(TCanvas* Canvas, const TRect& R, TColor Color);

// Each of the colour's red, green and blue parts less by Amount, not below 0
// (system colours are resolved first).
TColor DarkerColor(TColor Color, int Amount);
