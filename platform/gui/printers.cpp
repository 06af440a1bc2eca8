// The printer object and its class records: a program has them before it
// first prints (and before it needs the toolkit).
#include "platform/gui/printers.h"

#include "platform/classes/publish.h"

namespace {
constexpr const char* kPrinterTypeNames[] = {"ptLocal", "ptNetWork"};
}  // namespace
constinit const TTypeInfo TI_TPrinterType = EnumTypeInfo("TPrinterType", kPrinterTypeNames);

VELKO_CLASS_DEFINE(TPrinter, TObject, nullptr)
VELKO_CLASS_DEFINE(EPrinter, Exception, nullptr)

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() {
  if (Printing()) Abort();
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}
