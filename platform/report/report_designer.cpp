/*
 * Holds the editing state behind a report designer and applies each edit directly to the report.
 * The current page is an index and the selection a list of view IDs, looked up on that page
 * whenever views are needed. Mouse work runs from MouseDown or PlaceView through MouseMove to
 * MouseUp, with the starting boxes remembered so each move is computed from the press. Edits set
 * Modified, while Save and Open clear it.
 */
#include "platform/report/report_designer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/classes/name_compare.h"
#include "platform/classes/string_stream.h"
#include "platform/gui/picture.h"
#include "platform/report/report_addins.h"
#include "platform/report/report_expression.h"

namespace {
constexpr int kHandle = 4;  // how near a corner or edge the mouse must be to size
constexpr int kBandHeight = 40;
constexpr int kPasteOffset = 8;

// Only text is lowered, so tail must be given in lower case: "A.XML" matches ".xml".
bool endsWith(const std::string& text, const std::string& tail) {
  if (text.size() < tail.size()) return false;
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[text.size() - tail.size() + i])) != tail[i]) return false;
  return true;
}

bool isXml(const std::string& fileName) { return endsWith(fileName, ".xml") || endsWith(fileName, ".lrx"); }
}  // namespace

TfrDesignerModel::TfrDesignerModel(TfrReport& Report) : report_(Report) {}

// Adds a page to an empty report and pulls a stale index back into range, so the result can be
// used without a check.
TfrPage* TfrDesignerModel::Page() {
  if (report_.Pages().Count() == 0) report_.Pages().Add();
  pageIndex_ = std::clamp(pageIndex_, 0, report_.Pages().Count() - 1);
  return report_.Pages().Pages(pageIndex_);
}

void TfrDesignerModel::SetPageIndex(int Index) {
  if (Index < 0 || Index >= report_.Pages().Count()) throw EReportError("no page " + std::to_string(Index));
  pageIndex_ = Index;
  // Selected IDs are looked up on the current page only, so they mean nothing after a page change.
  selection_.clear();
}

int TfrDesignerModel::AddPage() {
  report_.Pages().Add();
  Modified = true;
  SetPageIndex(report_.Pages().Count() - 1);
  return pageIndex_;
}

void TfrDesignerModel::DeletePage(int Index) {
  if (Index < 0 || Index >= report_.Pages().Count()) throw EReportError("no page " + std::to_string(Index));
  report_.Pages().Delete(Index);
  Modified = true;
  selection_.clear();
  // Called for its side effects: it adds a page if the last one went, and clamps the index. With
  // three pages and index 2 current, deleting page 2 leaves index 1.
  Page();  // a report keeps one page at least
}

// Rounds to the nearest grid line, ties going up. With a grid of 8, 11 gives 8, 12 gives 16 and -3
// gives 0.
int TfrDesignerModel::snapped(int value) const {
  if (!SnapToGrid || GridSize <= 1) return value;
  // Integer division truncates towards zero, so negative values are rounded away from zero by
  // hand: -3 gives -8 as the line below, and the next step then picks the nearer one.
  int down = value >= 0 ? value / GridSize * GridSize : -((-value + GridSize - 1) / GridSize * GridSize);
  return value - down >= (GridSize + 1) / 2 ? down + GridSize : down;
}

// Returns nullptr when the page no longer holds the ID. Unlike Page, it never adds a page, which
// lets const methods use it.
TfrView* TfrDesignerModel::byID(int ID) const {
  TfrPage* page = report_.Pages().Count() ? report_.Pages().Pages(pageIndex_) : nullptr;
  int index = page ? page->FindObjectByID(ID) : -1;
  return index < 0 ? nullptr : page->Objects[std::size_t(index)].get();
}

// Stacks the new band under the lowest existing one, or at the top margin when there is none, and
// spans it between the side margins. Other views do not push it down.
TfrBand* TfrDesignerModel::AddBand(TfrBandType Type) {
  TfrPage* page = Page();
  int top = page->TopMargin();
  for (auto& object : page->Objects)
    if (dynamic_cast<TfrBand*>(object.get())) top = std::max(top, object->y + object->dy);
  auto band = std::make_unique<TfrBand>();
  band->BandType = Type;
  band->Name = "Band" + std::to_string(band->ID());
  band->x = page->LeftMargin(), band->y = top;
  band->dx = page->pgWidth - page->LeftMargin() - page->RightMargin(), band->dy = kBandHeight;
  TfrBand* added = page->Add(std::move(band));
  Modified = true;
  Select(added);
  return added;
}

// Built-in classes are tried before the add-ins, so an add-in with a built-in's name is never
// reached. If the view brings no name, the class name loses its first three and last four letters:
// "TfrMemoView" gives "Memo", so the first one becomes "Memo1".
TfrView* TfrDesignerModel::AddView(const std::string& ClassName, int Left, int Top, int Width, int Height) {
  std::unique_ptr<TfrView> view;
  if (ClassName == "TfrMemoView") view = std::make_unique<TfrMemoView>();
  else if (ClassName == "TfrPictureView") view = std::make_unique<TfrPictureView>();
  else if (ClassName == "TfrShapeView") view = std::make_unique<TfrShapeView>();
  else if (ClassName == "TfrCheckBoxView") view = std::make_unique<TfrCheckBoxView>();
  else if (ClassName == "TfrRoundRectView") view = std::make_unique<TfrRoundRectView>();
  else if (ClassName == "TfrBarcodeView") view = std::make_unique<TfrBarcodeView>();
  else if (TfrAddInObjectInfo* addIn = frFindAddIn(ClassName)) view = addIn->Create();
  if (!view) throw EReportError("unknown view class \"" + ClassName + "\"");
  // Names are unique on the page: the base name and a number.
  std::string base = view->Name.empty() ? ClassName.substr(3, ClassName.size() - 7) : view->Name;
  TfrPage* page = Page();
  for (int n = 1;; ++n)
    if (!page->FindObject(base + std::to_string(n))) {
      view->Name = base + std::to_string(n);
      break;
    }
  view->x = snapped(Left), view->y = snapped(Top);
  // A small size can snap to 0, as 3 does on a grid of 8, so one pixel is the least.
  view->dx = std::max(1, snapped(Width)), view->dy = std::max(1, snapped(Height));
  TfrView* added = page->Add(std::move(view));
  Modified = true;
  Select(added);
  return added;
}

// Adds the view at its default size, then starts a Place drag so that later MouseMove calls
// stretch it. AddView has selected the view, and MouseMove relies on that to find it. Do not call
// MouseDown for the same press, as it would reset the drag.
TfrView* TfrDesignerModel::PlaceView(const std::string& ClassName, int X, int Y) {
  // A memo a line high; a barcode wide enough for a dozen digits at more than
  // two pixels a bar, so that scanners read it from a picture; others square.
  const bool memo = ClassName == "TfrMemoView" || ClassName == "TfrRoundRectView";
  const bool barcode = ClassName == "TfrBarcodeView";
  TfrView* view = AddView(ClassName, X, Y, memo ? 100 : barcode ? 320 : 80, memo ? 24 : barcode ? 40 : 80);
  placeBand_ = nullptr;
  // No break: where bands overlap, the last in Objects wins, which is the one nearest the front.
  // Only Y counts, so a press beside the band still belongs to it.
  for (auto& object : Page()->Objects)
    if (auto* band = dynamic_cast<TfrBand*>(object.get()); band && Y >= band->y && Y < band->y + band->dy)
      placeBand_ = band;
  drag_ = Drag::Place;
  dragX_ = X, dragY_ = Y;
  // Keeps the default box as snapped by AddView; placeTo returns to it while the mouse is still
  // near the press.
  dragStart_ = {{view->x, view->y, view->dx, view->dy}};
  placeTo(*view, X, Y);
  return view;
}

// The placed view spans from the press to the point; a click (no real drag)
// keeps its default size.
void TfrDesignerModel::placeTo(TfrView& View, int X, int Y) {
  const Box& start = dragStart_.front();
  // Taking the smaller and larger coordinates lets the drag run in any direction. On a grid of 8,
  // pressing at 20,20 and going to 60,44 gives x 24, y 24, width 40 and height 24.
  if (std::abs(X - dragX_) > kHandle || std::abs(Y - dragY_) > kHandle) {
    View.x = snapped(std::min(X, dragX_)), View.y = snapped(std::min(Y, dragY_));
    View.dx = std::max(kHandle, snapped(std::max(X, dragX_)) - View.x);
    View.dy = std::max(kHandle, snapped(std::max(Y, dragY_)) - View.y);
  } else {
    View.x = start.x, View.y = start.y, View.dx = start.dx, View.dy = start.dy;
  }
  if (!placeBand_) return;
  // Views belong to the band their top lies in: the whole view stays there.
  View.dy = std::min(View.dy, placeBand_->dy);
  // The height is cut first, so the upper limit cannot fall below the band's top. In a band at 100
  // with height 40, a view 24 high placed at 130 moves up to 116.
  View.y = std::clamp(View.y, placeBand_->y, placeBand_->y + placeBand_->dy - View.dy);
}

// Searches from the end of Objects, which is the front. A band is returned only if no other view
// lies under the point, so views on a band can be picked even when the band comes later in the
// list.
TfrView* TfrDesignerModel::ViewAt(int X, int Y) const {
  TfrPage* page = report_.Pages().Count() ? report_.Pages().Pages(pageIndex_) : nullptr;
  if (!page) return nullptr;
  TfrView* band = nullptr;
  for (auto it = page->Objects.rbegin(); it != page->Objects.rend(); ++it) {
    TfrView* v = it->get();
    // The lower edge of a band belongs to it, so it can be grabbed there.
    if (X < v->x || X > v->x + v->dx || Y < v->y || Y > v->y + v->dy) continue;
    if (!dynamic_cast<TfrBand*>(v)) return v;
    if (!band) band = v;
  }
  return band;
}

// Views come in the order they were selected, which decides the reference view for aligning. IDs
// no longer on the page are skipped.
std::vector<TfrView*> TfrDesignerModel::Selection() const {
  std::vector<TfrView*> views;
  for (int id : selection_)
    if (TfrView* v = byID(id)) views.push_back(v);
  return views;
}

// A null View without AddToSelection just clears the selection. An ID is never entered twice.
void TfrDesignerModel::Select(TfrView* View, bool AddToSelection) {
  if (!AddToSelection) selection_.clear();
  if (View && std::find(selection_.begin(), selection_.end(), View->ID()) == selection_.end())
    selection_.push_back(View->ID());
}

// Sizing is tested before the hit test, so a selected view's corner can be grabbed from up to 4
// pixels outside it, or where another view covers it.
void TfrDesignerModel::MouseDown(int X, int Y, bool Shift) {
  drag_ = Drag::None;
  dragX_ = X, dragY_ = Y;
  // Sizing: the lower-right corner of a selected view, or anywhere along a
  // selected band's lower edge.
  for (TfrView* v : Selection()) {
    bool nearBottom = std::abs(Y - (v->y + v->dy)) <= kHandle;
    bool nearRight = std::abs(X - (v->x + v->dx)) <= kHandle;
    if (nearBottom && (nearRight || dynamic_cast<TfrBand*>(v))) {
      // Only one view is sized at a time, so the rest of the selection is dropped. The loop runs
      // over a copy, so changing selection_ here does not disturb it.
      selection_ = {v->ID()};
      drag_ = Drag::Size;
      dragStart_ = {{v->x, v->y, v->dx, v->dy}};
      return;
    }
  }
  TfrView* hit = ViewAt(X, Y);
  if (!hit) {
    if (!Shift) selection_.clear();
    return;
  }
  // Pressing on a view that is already selected keeps the whole selection, so a group can be
  // dragged together.
  bool selected = std::find(selection_.begin(), selection_.end(), hit->ID()) != selection_.end();
  if (!selected) Select(hit, Shift);
  drag_ = Drag::Move;
  dragStart_.clear();
  // Boxes are stored in Selection order and MouseMove pairs them by index, so the selection must
  // not change during a drag.
  for (TfrView* v : Selection()) dragStart_.push_back({v->x, v->y, v->dx, v->dy});
}

// Positions are worked out from the boxes at the press, not from the previous move, so rounding to
// the grid does not build up over a long drag.
void TfrDesignerModel::MouseMove(int X, int Y) {
  // A click that does not move leaves views where they are, on the grid or not.
  if (drag_ == Drag::None || (X == dragX_ && Y == dragY_)) return;
  std::vector<TfrView*> views = Selection();
  if (drag_ == Drag::Place) {
    if (!views.empty()) placeTo(*views.front(), X, Y);
    Modified = true;
    return;
  }
  for (std::size_t i = 0; i < views.size() && i < dragStart_.size(); ++i) {
    const Box& start = dragStart_[i];
    // The distance is snapped, not the position, so views keep their offsets from each other: on a
    // grid of 8, a view at 5 dragged by 10 goes to 13.
    if (drag_ == Drag::Move) {
      // Moves go by whole grid steps.
      views[i]->x = start.x + snapped(X - dragX_);
      views[i]->y = start.y + snapped(Y - dragY_);
    } else {
      // Here the far edge itself is snapped. On a grid of 8, a view at 5 with width 20 pulled by
      // 10 has its edge at 35, which snaps to 32, so the width becomes 27. A band changes only its
      // height.
      if (!dynamic_cast<TfrBand*>(views[i]))
        views[i]->dx = std::max(1, snapped(start.x + start.dx + X - dragX_) - start.x);
      views[i]->dy = std::max(1, snapped(start.y + start.dy + Y - dragY_) - start.y);
    }
  }
  Modified = true;
}

// Applies the final point before ending the drag. placeBand_ points at a view on the page, so it
// is dropped here too.
void TfrDesignerModel::MouseUp(int X, int Y) {
  MouseMove(X, Y);
  drag_ = Drag::None;
  placeBand_ = nullptr;
}

// Steps are taken exactly as given, without snapping to the grid.
void TfrDesignerModel::MoveSelection(int DX, int DY) {
  for (TfrView* v : Selection()) v->x += DX, v->y += DY;
  Modified = true;
}

// Bands change their width here as well, unlike in a mouse drag.
void TfrDesignerModel::SizeSelection(int DW, int DH) {
  for (TfrView* v : Selection()) v->dx = std::max(1, v->dx + DW), v->dy = std::max(1, v->dy + DH);
  Modified = true;
}

void TfrDesignerModel::DeleteSelection() {
  TfrPage* page = Page();
  for (int id : selection_) {
    // The index is looked up afresh for each ID because every deletion shifts the views behind it.
    int index = page->FindObjectByID(id);
    if (index >= 0) page->Delete(index);
  }
  selection_.clear();
  Modified = true;
}

// The end of Objects is the front, so the unselected views go first. The partition is stable: A B
// C D with B and D selected becomes A C B D.
void TfrDesignerModel::BringToFront() {
  auto& objects = Page()->Objects;
  std::stable_partition(objects.begin(), objects.end(), [&](const std::unique_ptr<TfrView>& v) {
    return std::find(selection_.begin(), selection_.end(), v->ID()) == selection_.end();
  });
  Modified = true;
}

// The mirror of BringToFront: with B and D selected, A B C D becomes B D A C.
void TfrDesignerModel::SendToBack() {
  auto& objects = Page()->Objects;
  std::stable_partition(objects.begin(), objects.end(), [&](const std::unique_ptr<TfrView>& v) {
    return std::find(selection_.begin(), selection_.end(), v->ID()) != selection_.end();
  });
  Modified = true;
}

// The view selected first stays put and the others take its left edge. With nothing selected the
// loop body does not run, so front() is never called on an empty list.
void TfrDesignerModel::AlignLefts() {
  std::vector<TfrView*> views = Selection();
  for (TfrView* v : views) v->x = views.front()->x;
  Modified = true;
}

void TfrDesignerModel::AlignTops() {
  std::vector<TfrView*> views = Selection();
  for (TfrView* v : views) v->y = views.front()->y;
  Modified = true;
}

// Keeps clones, so the clipboard outlives changes to the originals or their deletion. Copying with
// nothing selected empties it.
void TfrDesignerModel::Copy() {
  clipboard_.clear();
  for (TfrView* v : Selection()) clipboard_.push_back(v->Clone());
}

// Clones again, so one copy can be pasted repeatedly. The offset counts from the copied position,
// so a second paste lands on the same spot as the first.
void TfrDesignerModel::Paste() {
  TfrPage* page = Page();
  selection_.clear();
  for (const auto& copied : clipboard_) {
    std::unique_ptr<TfrView> view = copied->Clone();
    view->x += kPasteOffset, view->y += kPasteOffset;
    std::string base = view->Name;
    while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
    // The old number was stripped from the name, so a copy of "Memo12" takes the lowest free name
    // from "Memo1" up. Each view is added before the next is named, so pasted views do not clash
    // with each other.
    for (int n = 1;; ++n)
      if (!page->FindObject(base + std::to_string(n))) {
        view->Name = base + std::to_string(n);
        break;
      }
    selection_.push_back(page->Add(std::move(view))->ID());
  }
  Modified = true;
}

void TfrDesignerModel::SetPaper(int Width, int Height, TPrinterOrientation Orientation, int Size) {
  // Checked before the page is touched, so a refused call changes nothing. SetMargins and
  // SetColumns do the same.
  if (Width <= 0 || Height <= 0) throw EReportError("the paper needs a width and a height");
  Page()->ChangePaper(Size, Width, Height, Orientation);
  Modified = true;
}

void TfrDesignerModel::SetMargins(int Left, int Top, int Right, int Bottom) {
  if (Left < 0 || Top < 0 || Right < 0 || Bottom < 0) throw EReportError("margins cannot be negative");
  TfrPage* page = Page();
  page->Margins.Left = Left, page->Margins.Top = Top, page->Margins.Right = Right, page->Margins.Bottom = Bottom;
  Modified = true;
}

void TfrDesignerModel::SetColumns(int Count, int Width, int Gap) {
  if (Count < 1 || Width < 0 || Gap < 0) throw EReportError("a page has one column or more, of no negative size");
  TfrPage* page = Page();
  page->ColCount = Count, page->ColWidth = Width, page->ColGap = Gap;
  Modified = true;
}

// Decodes the file into a throwaway picture just to prove that it is one, then stores the raw file
// bytes in the view. If opening or decoding fails, the view keeps its old picture.
void TfrDesignerModel::LoadPicture(TfrPictureView& View, const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EReportError("cannot open \"" + FileName + "\"");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  TPicture check;
  TStringStream stream(bytes.str());
  try {
    check.LoadFromStream(&stream);
  } catch (const Exception& e) {
    throw EReportError("\"" + FileName + "\" is not a picture: " + e.Message);
  }
  View.Picture = bytes.str();
  Modified = true;
}

void TfrDesignerModel::SetVariable(const std::string& Category, const std::string& Name, const std::string& DataSet,
                                   const std::string& Field) {
  // A leading space marks a category in the list of values, so a variable name may not start with
  // one.
  if (Name.empty() || Name[0] == ' ') throw EReportError("a variable needs a name");
  TfrValues& values = report_.Values;
  TfrValue* value = values.FindVariable(Name);
  // Category matters only for a new variable; an existing one keeps its place and just gets the
  // new type, data set and field.
  if (!value) {
    if (!Category.empty() && values.Items.IndexOf(" " + Category) < 0) values.AddCategory(Category);
    value = &values.Add(Name);
  }
  value->Typ = DataSet.empty() ? vtOther : vtDBField;
  value->DataSet = DataSet;
  value->Field = Field;
  Modified = true;
}

void TfrDesignerModel::DeleteVariable(const std::string& Name) {
  TfrValues& values = report_.Values;
  // Entries without an object are passed over, so a category line is not deleted as a variable.
  // The method returns right after the deletion, since the indexes have shifted.
  for (int i = 0; i < values.Items.Count(); ++i)
    if (values.Objects(i) && SameName(values.Items.Get(i), Name)) {
      values.Items.Delete(i);
      Modified = true;
      return;
    }
  throw EReportError("no variable \"" + Name + "\"");
}

// Leaves FileName and Modified alone: writing a template does not count as saving the report.
void TfrDesignerModel::SaveTemplate(const std::string& FileName, const std::vector<std::string>& Comments,
                                    TBitmap* Picture) {
  TStringList lines;
  for (const std::string& line : Comments) lines.Add(line);
  report_.SaveTemplate(FileName, &lines, Picture);
}

void TfrDesignerModel::NewFromTemplate(const std::string& FileName) {
  report_.LoadTemplate(FileName, nullptr, nullptr, true);
  // Without a file name, the new report is not tied to the template's file. It is marked modified
  // because it has not been saved yet.
  report_.FileName.clear();
  pageIndex_ = 0;
  selection_.clear();
  Modified = true;
}

// The extension picks the format: .xml and .lrx are written as XML. FileName and Modified change
// only after the write, so if it throws, the report still counts as unsaved.
void TfrDesignerModel::Save(const std::string& FileName) {
  if (isXml(FileName)) report_.SaveToXMLFile(FileName);
  else report_.SaveToFile(FileName);
  report_.FileName = FileName;
  Modified = false;
}

void TfrDesignerModel::Open(const std::string& FileName) {
  if (isXml(FileName)) report_.LoadFromXMLFile(FileName);
  else report_.LoadFromFile(FileName);
  report_.FileName = FileName;
  // The page index and selected IDs belonged to the previous report, so both are reset.
  pageIndex_ = 0;
  selection_.clear();
  Modified = false;
}
