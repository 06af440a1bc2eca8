// The importer of charts: the chart control, its series, axes, sources,
// styles, tools and axis transformations, the colour type TChartColor with
// its default-colour constant clTAColor, and the bridges of the axis-mark text
// and user-defined transform events.
#pragma once

#include "bindings/classlib/class_table.h"
#include "platform/chart/chart_parts.h"
#include "platform/chart/chart_transform.h"

class TChartImport : public TTableImporter {
  VELKO_CLASS_DECLARE(TChartImport)
 public:
  TChartImport();
  void AddConsts(const TAddConstProc& AddConst) override;
};

// Runs the script routine with the proposed text and the mark value; the text
// the routine leaves in its first parameter is the one drawn.
class TChartAxisMarkToTextHandler : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TChartAxisMarkToTextHandler)
 public:
  const TMethodCode* GetHandlerCode() override;
  void CallHandler(std::string& AText, double AMark);
};

// Runs the script routine with the value and the current result; the routine's
// second parameter afterwards is the result.
class TTransformEventHandler : public TVpEventHandler {
  VELKO_CLASS_DECLARE(TTransformEventHandler)
 public:
  const TMethodCode* GetHandlerCode() override;
  void CallHandler(double AX, double& AT);
};
