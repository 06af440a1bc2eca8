#include "platform/sheet/read_budget.h"

void TsReadBudget::Charge(std::uint64_t ACells, std::uint64_t ABytesEach) {
  const std::uint64_t left = kBytes - used_;
  // Compared with the room left, so no product or sum can overflow.
  if (ABytesEach > left || (ACells && ACells > left / (kCellBytes + ABytesEach)))
    throw EFPSpreadsheet("Файл \"" + source_ + "\" не читается: его ячейки заняли бы больше " +
                         std::to_string(kBytes >> 20) + " МБ");
  used_ += ACells * (kCellBytes + ABytesEach);
}
