// TFiler: how a class stores data that is not a published property (the lines of
// a string list, the bytes of an image, a component's design position) in object
// text. A class overrides TPersistent::DefineProperties and names each such
// property with the code that reads and writes it; the object-text reader and
// writer each pass their own filer.
#pragma once

#include <functional>
#include <string>

#include "platform/classes/object_text_value.h"

class TPersistent;

class TFiler {
 public:
  virtual ~TFiler() = default;
  // When writing an inherited form: the ancestor's object that the one being
  // written inherits from, so only what differs from it needs writing.
  TPersistent* Ancestor = nullptr;
  // A value of any form. HasData: whether the writer should write it at all.
  virtual void DefineProperty(const std::string& Name, const std::function<void(const TTextValue&)>& ReadData,
                              const std::function<TTextValue()>& WriteData, bool HasData) = 0;
  // Binary data "{hex}", as raw bytes.
  virtual void DefineBinaryProperty(const std::string& Name, const std::function<void(const std::string&)>& ReadData,
                                    const std::function<std::string()>& WriteData, bool HasData) = 0;
};
