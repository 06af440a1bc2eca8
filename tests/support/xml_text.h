// Text put into an XML document that tests write by hand: the three characters
// that would end or start markup there are escaped.
#pragma once

#include <string>

std::string XmlText(const std::string& Text);
