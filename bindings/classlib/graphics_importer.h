// The importer of the graphics classes: fonts, pens, brushes, the canvas, the
// picture and the image classes, their value types, the raster-operation
// constants and the colour conversions. Graphics objects are not components, so
// the generic Create asks this importer to build them with their own constructors.
#pragma once

#include "bindings/classlib/class_table.h"

VELKO_TABLE_IMPORTER(TGraphicsImport)
