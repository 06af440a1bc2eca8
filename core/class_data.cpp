#include "core/class_data.h"

TVpClassData::~TVpClassData() {
  for (std::int32_t i = 0; i < Fields.Count(); ++i) delete Fields.GetItem(i);
}
