// What the report designer does to a report, apart from its window: pages are
// added and removed; bands are added by type and sized by their lower edge;
// views are placed, selected (one or several), moved and sized with the mouse
// or the keys, snapped to the grid, aligned, copied and pasted, deleted and
// put in front of or behind the others; the report is saved and opened in
// its binary and XML forms. Coordinates are page pixels at 96 per inch.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/report/report.h"

class TBitmap;

class TfrDesignerModel {
 public:
  explicit TfrDesignerModel(TfrReport& Report);
  TfrReport& Report() { return report_; }
  // The page shown; a report without pages gets one.
  TfrPage* Page();
  int PageIndex() const { return pageIndex_; }
  void SetPageIndex(int Index);
  int AddPage();
  void DeletePage(int Index);

  int GridSize = 4;
  bool SnapToGrid = true;
  bool Modified = false;

  // A band of Type across the page below the lowest band.
  TfrBand* AddBand(TfrBandType Type);
  // A view of a built-in kind ("TfrMemoView", "TfrPictureView",
  // "TfrShapeView", "TfrCheckBoxView", "TfrRoundRectView", "TfrBarcodeView")
  // or of a registered add-in, placed at Box and selected alone.
  TfrView* AddView(const std::string& ClassName, int Left, int Top, int Width, int Height);

  // Placing with the mouse: a press puts a view of the kind at the point in
  // its default size; dragging on spans it from the press to the mouse. A
  // view placed in a band stays inside that band.
  TfrView* PlaceView(const std::string& ClassName, int X, int Y);

  // The topmost view (a view over a band before the band) at the point.
  TfrView* ViewAt(int X, int Y) const;
  std::vector<TfrView*> Selection() const;
  void Select(TfrView* View, bool AddToSelection = false);
  void ClearSelection() { selection_.clear(); }

  // The mouse: a press on a selected view's lower-right corner (or a band's
  // lower edge) sizes it, elsewhere on a view selects and moves it (with
  // Shift it is added to the selection); the moves and sizes snap to the grid.
  void MouseDown(int X, int Y, bool Shift);
  void MouseMove(int X, int Y);
  void MouseUp(int X, int Y);

  // The keys: arrows move the selection by a pixel, with Shift they size it.
  void MoveSelection(int DX, int DY);
  void SizeSelection(int DW, int DH);
  void DeleteSelection();
  void BringToFront();
  void SendToBack();
  // Lines the selection up with its first view.
  void AlignLefts();
  void AlignTops();
  void Copy();
  // The copied views again, 8 pixels further on, selected.
  void Paste();

  // Page setup of the page shown: paper size in pixels and orientation (Size
  // its number in the paper table, 0 for a size of its own), margins, and the
  // columns data bands fill.
  void SetPaper(int Width, int Height, TPrinterOrientation Orientation, int Size = 0);
  void SetMargins(int Left, int Top, int Right, int Bottom);
  void SetColumns(int Count, int Width, int Gap);
  // The picture editor: takes an image file's bytes into View. A file the
  // platform cannot read as an image raises EReportError and leaves View as
  // it was.
  void LoadPicture(TfrPictureView& View, const std::string& FileName);

  // The report's variables: Name stands for Field of DataSet, or (with an
  // empty DataSet) for the expression Field; a name taken already is
  // redefined. Category starts a group of variables when it is not there yet.
  void SetVariable(const std::string& Category, const std::string& Name, const std::string& DataSet,
                   const std::string& Field);
  void DeleteVariable(const std::string& Name);

  // Templates: the report with comment lines and a picture; a new report
  // starts as a copy of one (without its file name).
  void SaveTemplate(const std::string& FileName, const std::vector<std::string>& Comments, TBitmap* Picture);
  void NewFromTemplate(const std::string& FileName);

  // Saves and opens by the file's extension: ".xml" (or ".lrx") the XML form,
  // anything else the binary one.
  void Save(const std::string& FileName);
  void Open(const std::string& FileName);

 private:
  enum class Drag { None, Move, Size, Place };
  void placeTo(TfrView& View, int X, int Y);
  int snapped(int value) const;
  TfrView* byID(int ID) const;
  TfrReport& report_;
  int pageIndex_ = 0;
  std::vector<int> selection_;  // view IDs, the first one leading
  std::vector<std::unique_ptr<TfrView>> clipboard_;
  Drag drag_ = Drag::None;
  int dragX_ = 0, dragY_ = 0;
  // Where the dragged views were when the mouse went down, by selection order.
  struct Box {
    int x, y, dx, dy;
  };
  std::vector<Box> dragStart_;
  TfrBand* placeBand_ = nullptr;  // the band a view is being placed in
};
