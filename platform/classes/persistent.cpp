/*
 * Gives TPersistent its copy protocol and its dotted name path; in the base, Assign hands the work
 * to the source's AssignTo, which raises the error.
 */
#include "platform/classes/persistent.h"

#include "platform/classes/publish.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TPersistent, TObject, [] { return static_cast<TObject*>(new TPersistent); })
VELKO_PUBLISH(TPersistent) {}

void TPersistent::Assign(TPersistent* Source) {
  if (!Source) throw EConvertError("Cannot assign a Nil to a " + ClassName() + ".");
  Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + Dest->ClassName() + ".");
}

std::string TPersistent::GetNamePath() {
  std::string path = ClassName();
  TPersistent* owner = GetOwner();
  if (owner) {
    // Recurses up the owners; an owner with an empty path adds no dot.
    std::string ownerPath = owner->GetNamePath();
    if (!ownerPath.empty()) path = ownerPath + "." + path;
  }
  return path;
}
