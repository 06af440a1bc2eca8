// Prints the object-text tree the way the platform lays stored forms out: two
// spaces per level, one property per line, floats as 20-digit extended numbers,
// UTF-8 text kept as it is and control characters as #nn codes.
#pragma once

#include <string>

#include "platform/classes/object_text_value.h"

std::string PrintObjectText(const TTextObject& Object);
// One value as it follows "Name = " at the given property indent.
std::string PrintTextValue(const TTextValue& Value, int Indent);
