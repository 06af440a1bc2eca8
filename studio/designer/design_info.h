// Small rules the designer shares: the default name of a component from its
// class name, and the design position of a non-visual component, kept in its
// design info (left in the low 16 bits, top in the high 16 bits, both signed).
#pragma once

#include <cstdint>
#include <string>

class TComponent;

// "TButton" gives "Button"; a name of two characters or less, or one whose
// second character is a digit ("TX", "T2Data"), stays as it is.
std::string ClassNameToComponentName(const std::string& ClassName);

int LeftFromDesignInfo(std::int32_t Info);
int TopFromDesignInfo(std::int32_t Info);
std::int32_t MakeDesignInfo(int Left, int Top);
// A control's left and top; for any other component its design position.
int HintLeft(TComponent* Component);
int HintTop(TComponent* Component);
