// Images compiled into the program under a name, the way the platform keeps
// them as resources: a unit registers the file bytes of its images once, and
// controls load them by name into raster images. Names ignore case.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/shared_symbols.h"

class TRasterImage;

// The bytes are those of an image file in any format the raster images read
// (XPM, PNG, BMP ...). Registering a name again replaces its image.
void RegisterImageResource(const std::string& Name, std::string_view Bytes);
// Registers an image whose bytes Make writes when they are first asked for
// (a program's generated pictures, most of which are never shown). Make runs
// while the table is locked: it must not register or look up images itself.
void RegisterImageResource(const std::string& Name, std::function<std::string()> Make);
bool ImageResourceExists(const std::string& Name);
// The file bytes registered under Name, if any.
VELKO_SHARED bool FindImageResource(const std::string& Name, std::string& Bytes);
// Replaces Image's pixels by the named image; false, leaving Image as it was,
// when there is no such image or its bytes are no image.
bool LoadImageResource(TRasterImage* Image, const std::string& Name);
