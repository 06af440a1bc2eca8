// Publishing the properties every control kind shares. The platform's control
// classes each publish their own choice of them, in their own order, so a class
// names the ones it publishes:
//
//   VELKO_PUBLISH(TButton) {
//     PublishControlProperties(P.Info, {"Action", "Align", "Anchors"});
//     P.Property("Cancel", ...);
//     PublishControlProperties(P.Info, {"Caption", "Color", "OnClick"});
//   }
#pragma once

#include <initializer_list>

#include "platform/classes/typinfo.h"

// Publishes the named properties and events of TControl, TWinControl and
// TCustomControl; an unknown name is a programming error (EPropertyError).
void PublishControlProperties(TPublishedInfo& Info, std::initializer_list<const char*> Names);
