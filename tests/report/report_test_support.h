// A small sales table in a memory dataset and a report over it, shared by the
// report tests.
#pragma once

#include <memory>
#include <string>

#include "platform/db/mem_dataset.h"
#include "platform/report/report.h"
#include "platform/report/report_dataset.h"

struct TSalesFixture {
  TSalesFixture();
  TMemDataset Table;
  TfrDBDataSet Source;  // named "Sales"
  TfrReport Report;
  TfrPage* Page = nullptr;

  // Adds a band of Type at top with Height and returns it.
  TfrBand* AddBand(TfrBandType Type, int Top, int Height);
  // Adds a memo at (Left, Top) Width wide holding Text.
  TfrMemoView* AddMemo(int Left, int Top, int Width, const std::string& Text);
};
