// The editors the designer offers for charts: a list source's points in a
// grid. Shown modally by EditChartDataPoints; the form can also be driven
// without showing it (fill the grid, then Apply).
#pragma once

#include "platform/gui/form.h"

class TListChartSource;
class TStringGrid;

class TChartDataPointsEditor : public TForm {
  VELKO_CLASS_DECLARE(TChartDataPointsEditor)
 public:
  // One row a point, columns X, each Y, Color ("?" or empty for the series'
  // own, else a number such as $0000FF) and Text; one empty row to add to.
  explicit TChartDataPointsEditor(TListChartSource* ASource);
  TStringGrid* Grid() const { return grid_; }
  // Replaces the source's points by the grid's rows; rows left wholly empty are skipped.
  void Apply();

 private:
  TListChartSource* source_;
  TStringGrid* grid_;
};

// Shows the editor; the points change only when it is closed with OK.
bool EditChartDataPoints(TListChartSource* ASource);
