// Saving a dataset's file so that a failed save never costs the old one.
#pragma once

#include <functional>
#include <string>

class TComponent;
class TStream;

// Write fills a temporary file beside FileName, which then replaces the old
// file in one rename. When Write raises or the rename fails the temporary file
// is removed and the old file stays as it was; the error names Component.
void ReplaceFileWith(const std::string& FileName, const std::function<void(TStream*)>& Write,
                     const TComponent* Component = nullptr);
