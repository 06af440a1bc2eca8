// Shared by the grid tests: one application with the Fusion style and a DejaVu
// font (so text sizes are the same everywhere), a grid that exposes the engine's
// protected parts, and pixel reading from the grid's window.
#pragma once

#include <QImage>
#include <memory>
#include <vector>

#include "controls/xgrids.h"
#include "platform/gui/form.h"

class TTestXGrid : public TCustomXGrid {
  VELKO_CLASS_DECLARE(TTestXGrid)
 public:
  using TCustomXGrid::CheckedBitmap;
  using TCustomXGrid::DefineProperties;
  using TCustomXGrid::DrawCellText;
  using TCustomXGrid::GetImageForCheckBox;
  using TCustomXGrid::GetSelectedState;
  using TCustomXGrid::IsColumnTitleCell;
  using TCustomXGrid::ScrollBarInfo;
  using TCustomXGrid::TCustomXGrid;
  using TCustomXGrid::VisualChange;
  // Every cell PrepareCanvas ran for.
  std::vector<TPoint> Prepared;

 protected:
  void PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) override {
    Prepared.push_back({aCol, aRow});
    TCustomXGrid::PrepareCanvas(aCol, aRow, aState);
  }
};

// A shown form holding a grid of the given client size (no scroll bars or
// border in the way).
struct TGridOnForm {
  std::unique_ptr<TForm> Form{new TForm(nullptr)};
  TTestXGrid* Grid = new TTestXGrid(Form.get());
  TGridOnForm(int Width = 300, int Height = 200);
  // The grid's window as painted now.
  QImage Shot();
};

inline TxGridOptions WithOption(TxGridOptions Options, TxGridOption Option) {
  Options.Include(Option);
  return Options;
}
inline TxGridOptions WithoutOption(TxGridOptions Options, TxGridOption Option) {
  Options.Exclude(Option);
  return Options;
}

TColor PixelAt(const QImage& Image, int X, int Y);
void Settle();
