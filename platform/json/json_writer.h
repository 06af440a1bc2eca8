// The JSON texts of a value tree: the compact one-line form and the laid-out
// form with its options and indent.
#pragma once

#include <string>
#include <string_view>

#include "platform/json/json_data.h"

// A text between quotes as JSON writes it: '"', '\' and control characters
// escaped (\b \t \n \f \r, else \u00XX); everything else, UTF-8 included, as is.
std::string StringToJSONString(std::string_view S);

void WriteJSON(std::string& out, const TJSONData& data);
void WriteFormattedJSON(std::string& out, const TJSONData& data, TFormatOptions options, int indentSize);
