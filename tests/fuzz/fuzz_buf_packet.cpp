// Loads arbitrary bytes as a dataset packet (binary or XML, chosen by the
// content) and reads every field of every row of whatever loads.
#include <cstdint>
#include <string>

#include "platform/classes/streams.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/sysutils_exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, std::int64_t(size));
  stream.SetPosition(0);
  TBufDataset dataset;
  try {
    dataset.LoadFromStream(&stream);
    std::size_t length = 0;
    for (dataset.First(); !dataset.Eof(); dataset.Next())
      for (int f = 0; f < dataset.FieldCount(); ++f) length += dataset.Fields()->Fields(f)->AsString().size();
    (void)length;
  } catch (const Exception&) {
  }
  return 0;
}
