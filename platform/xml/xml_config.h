// TXMLConfig: settings kept in an XML file under a root element "CONFIG". A
// value is addressed by a path of segments separated by "/": the last segment
// names an attribute, the others the elements leading to it. Integers are
// written in decimal, booleans as "True" and "False"; reading a value that is
// missing (or, for numbers and booleans, that does not parse) answers the
// default.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/component.h"

class TXMLDocument;
class TDOMElement;

class TXMLConfig : public TComponent {
  VELKO_CLASS_DECLARE(TXMLConfig)
 public:
  explicit TXMLConfig(TComponent* AOwner);
  ~TXMLConfig() override;

  // Setting a name reads that file when it exists (malformed XML raises
  // EXMLReadError and leaves the configuration empty), else starts empty.
  std::string Filename() const { return filename_; }
  void SetFilename(const std::string& AFilename);
  // Writes the file when anything changed since it was read or written.
  void Flush();
  void Clear();
  bool Modified() const { return modified_; }

  std::string GetValue(const std::string& APath, const std::string& ADefault);
  std::string GetValue(const std::string& APath, const char* ADefault) {
    return GetValue(APath, std::string(ADefault));
  }
  int GetValue(const std::string& APath, int ADefault);
  bool GetValue(const std::string& APath, bool ADefault);
  void SetValue(const std::string& APath, const std::string& AValue);
  void SetValue(const std::string& APath, const char* AValue) { SetValue(APath, std::string(AValue)); }
  void SetValue(const std::string& APath, int AValue);
  void SetValue(const std::string& APath, bool AValue);
  // The stored text of a value, or false when there is none.
  bool FindValue(const std::string& APath, std::string& AValue);
  void DeleteValue(const std::string& APath);
  // Removes the element the path names, with everything below it.
  void DeletePath(const std::string& APath);

  TXMLDocument* Document() const { return doc_.get(); }

 private:
  TDOMElement* findElement(const std::string& APath, bool Create, std::string& Attribute);
  std::unique_ptr<TXMLDocument> doc_;
  std::string filename_;
  bool modified_ = false;
};
