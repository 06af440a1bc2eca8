// The project options of an application, stored as component text inside its
// application document, and the expansion of environment references in the
// folder lists they hold. LumoStudio edits them; LumoRun reads the same
// component from the document, so the published names, types and order are part
// of the file format.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

class TPicture;
class TIcon;
class TStrings;

class TProjectOptions : public TComponent {
  VELKO_CLASS_DECLARE(TProjectOptions)
 public:
  // Named "ProjOption", with an empty picture, icon and module list and the
  // minimum engine version 0.0.0 (no check).
  explicit TProjectOptions(TComponent* AOwner);
  ~TProjectOptions() override;
  // From other options: the picture, the icon, the title and the author only.
  void Assign(TPersistent* Source) override;

  TPicture* Picture() const { return picture_.get(); }
  void SetPicture(TPicture* Value);
  TIcon* AppIcon() const { return appIcon_.get(); }
  void SetAppIcon(TIcon* Value);
  TStrings* AutoCreateExternal() const { return autoCreateExternal_.get(); }
  void SetAutoCreateExternal(TStrings* Value);
  const std::string& ExternalPath() const { return externalPath_; }
  // Fires OnExternalPathChange when the value differs (also while the options
  // are read from component text).
  void SetExternalPath(const std::string& Value);

  std::string Title;
  std::string AppName;
  std::string Language;  // "PASCAL" or "VPASCAL"
  std::string AppAutor;
  std::int32_t MinVMajor = 0;
  std::int32_t MinVMinor = 0;
  std::int32_t MinVRevision = 0;
  std::string StartParametrs;

  TNotifyEvent OnExternalPathChange;

 private:
  std::unique_ptr<TPicture> picture_;
  std::unique_ptr<TIcon> appIcon_;
  std::unique_ptr<TStrings> autoCreateExternal_;
  std::string externalPath_;
};

// Path with environment-variable references expanded in all four notations
// (%NAME%, !NAME!, $NAME and ${NAME}).
std::string ExpandPathVariables(const std::string& Path);
