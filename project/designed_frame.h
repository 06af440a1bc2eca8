// TZoFrame: the frame class of designed frames, in the designer and at run
// time. Forms that place a frame store the frame's own class name in
// VirtualClassName, so the host can fill the placed frame from the module that
// designs that class.
#pragma once

#include <string>

#include "platform/gui/form.h"

class TIDesigner;

class TZoFrame : public TFrame {
  VELKO_CLASS_DECLARE(TZoFrame)
 public:
  // Named "ZoFrame", at 0, 0 with 320 by 240 pixels.
  explicit TZoFrame(TComponent* AOwner);

  // A frame without owner is a designed root: its class name follows its name.
  // A placed frame keeps the class name it was given.
  void SetName(const std::string& NewName) override;

  // The designer of a designed frame root (not owned); renames are checked by it.
  TIDesigner* Designer = nullptr;

  const std::string& VirtualClassName() const { return virtualClassName_; }
  // At most 255 bytes are kept, the length of the stored field.
  void SetVirtualClassName(const std::string& Value);

 protected:
  void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) override;

 private:
  std::string virtualClassName_;
};
