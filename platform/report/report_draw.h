// Drawing prepared pages through a canvas: the preview, the printer and the
// PDF export all draw the same way, so what the preview shows is what prints.
#pragma once

#include "platform/report/report.h"

class TCanvas;

// Draws Page with its top-left corner at (Left, Top), every length times Scale
// (1 draws at 96 pixels per inch). The paper is white.
VELKO_SHARED void frDrawPage(const TfrPreparedPage& Page, TCanvas& Canvas, double Scale = 1, int Left = 0,
                             int Top = 0);

// The height of one memo line of a font of that size, in pixels.
int frLineHeight(int FontSize);
