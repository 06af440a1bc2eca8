// TPersistent: objects that can copy each other's state (Assign) and that the
// object inspector and the object-text format name by a path.
#pragma once

#include <string>

#include "platform/rtl/object.h"

class TFiler;

class VELKO_SHARED TPersistent : public TObject {
  VELKO_CLASS_DECLARE(TPersistent)
 public:
  // Copies Source's state into this object; Source may be nullptr. The base asks
  // Source to AssignTo this object and raises EConvertError when nobody can.
  virtual void Assign(TPersistent* Source);
  // The name the inspector shows: the owner's path, a "." and this object's name.
  virtual std::string GetNamePath();

 protected:
  // The object's owner for naming purposes (collections, sub-objects).
  virtual TPersistent* GetOwner() { return nullptr; }
  // The other half of Assign: copy this object into Dest. The base raises
  // EConvertError "Cannot assign a <source class> to a <dest class>."
  virtual void AssignTo(TPersistent* Dest);
  // Names the data this object keeps in object text besides its published
  // properties (see TFiler); the base has none.
  virtual void DefineProperties(TFiler*) {}
  friend class TObjectTextReader;
  friend class TObjectTextWriter;
  friend class TCollection;
};
