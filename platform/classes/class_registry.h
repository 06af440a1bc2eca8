// The class registry: classes by name, for the object-text reader (children are
// created by class name) and for listing every published class.
#pragma once

#include <string_view>
#include <vector>

#include "platform/rtl/object.h"

// Registers a class; registering it again does nothing. A different class of the
// same name raises EFilerError: same-named classes must not exist twice.
VELKO_SHARED void RegisterClass(TClass AClass);
void UnRegisterClass(TClass AClass);
// By name, case-insensitively: GetClass answers nullptr, FindClass raises
// EClassNotFound "Class \"%s\" not found".
TClass GetClass(std::string_view AClassName);
TClass FindClass(std::string_view AClassName);
// Every registered class, in registration order.
std::vector<TClass> RegisteredClasses();
