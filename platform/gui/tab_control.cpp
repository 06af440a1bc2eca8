/*
 * Lays out, paints and drives a strip of tabs and the pages behind it. A page joins or leaves
 * through SetParent, which updates pages_ and pageIndex_; changes to pages, captions and layout
 * settings end in tabsChanged, which limits the index, places the pages, realigns and repaints.
 * Clicks, keys and property writes go through SetPageIndex, which asks OnChanging first and ends
 * in Change. Tab places are not cached: painting, hit testing and TabRect compute them anew with
 * placeTabs. Tab numbers skip pages with hidden tabs while page numbers count them, so pageOfTab
 * and tabOfPage convert between the two; in TTabControl both are the same line number.
 */
#include "platform/gui/tab_control.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/item_strings.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_index_error.h"
#include "platform/gui/theme_services.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// In the order of TTabStyle's enumerators: a new style needs its name at the same place here.
constexpr const char* tabStyleNames[] = {"tsTabs", "tsButtons", "tsFlatButtons"};
// In the order of TTabPosition's enumerators, like the style names above.
constexpr const char* tabPositionNames[] = {"tpTop", "tpBottom", "tpLeft", "tpRight"};

// Mirrors the signature of TTabChangingEvent in the header; pfVar stands where the handler takes a
// reference, here bool& AllowChange.
constexpr TParamInfo changingParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {pfVar, "AllowChange", "Boolean", &TI_Boolean}};
// The rectangle goes by const reference and carries no type info, hence pfConst and nullptr.
constexpr TParamInfo drawTabParams[] = {{0, "Control", "TCustomTabControl", &TI_ClassParameter},
                                        {0, "TabIndex", "LongInt", &TI_LongInt},
                                        {pfConst, "Rect", "TRect", nullptr},
                                        {0, "AActive", "Boolean", &TI_Boolean}};
// ImageIndex is pfVar because the handler answers by writing to it.
constexpr TParamInfo getImageParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "TabIndex", "LongInt", &TI_LongInt},
                                         {pfVar, "ImageIndex", "LongInt", &TI_LongInt}};

}  // namespace

// constinit has these built at compile time, so static initializers in other units can use them
// whatever order they run in.
constinit const TTypeInfo TI_TTabStyle = EnumTypeInfo("TTabStyle", tabStyleNames);
constinit const TTypeInfo TI_TTabPosition = EnumTypeInfo("TTabPosition", tabPositionNames);
constinit const TTypeInfo TI_TTabChangingEvent = MethodTypeInfo("TTabChangingEvent", mkProcedure, changingParams);
constinit const TTypeInfo TI_TDrawTabEvent = MethodTypeInfo("TDrawTabEvent", mkProcedure, drawTabParams);
constinit const TTypeInfo TI_TTabGetImageEvent = MethodTypeInfo("TTabGetImageEvent", mkProcedure, getImageParams);

VELKO_CLASS_DEFINE(TCustomPage, TWinControl, nullptr)
VELKO_CLASS_DEFINE(TTabSheet, TCustomPage, nullptr)
VELKO_CLASS_DEFINE(TCustomTabControl, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TPageControl, TCustomTabControl, nullptr)
VELKO_CLASS_DEFINE(TTabControl, TCustomTabControl, nullptr)

namespace {
// What both tab controls publish around their own entries.
template <class V>
TPublishEntry tabControlEntries() {
  // clang-format off
  return Published::Group({
      Property("Images", ClassTypeInfo(TCustomImageList::StaticClass()), &V::Images, &V::SetImages),
      Property("MultiLine", &TI_Boolean, &V::MultiLine, &V::SetMultiLine).Default(0),
      ParentFont, ParentShowHint, PopupMenu, ShowHint,
      Property("ShowTabs", &TI_Boolean, &V::ShowTabs, &V::SetShowTabs).Default(1),
      Property("Style", &TI_TTabStyle, &V::Style, &V::SetStyle).Default(tsTabs),
      Property("TabHeight", &TI_SmallInt, &V::TabHeight, &V::SetTabHeight).Default(0),
      TabOrder,
      Property("TabPosition", &TI_TTabPosition, &V::TabPosition, &V::SetTabPosition).Default(tpTop),
      TabStop,
      Property("TabWidth", &TI_SmallInt, &V::TabWidth, &V::SetTabWidth).Default(0),
      Visible,
      Event("OnChange", &V::OnChange),
      Event("OnChanging", &V::OnChanging),
      OnContextPopup, OnDragDrop, OnDragOver,
      Event("OnDrawTab", &V::OnDrawTab),
      OnEndDrag, OnEnter, OnExit,
      Event("OnGetImageIndex", &V::OnGetImageIndex),
      OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnResize, OnStartDrag,
  });
  // clang-format on
}
}  // namespace

// Empty, as is TCustomTabControl's list below: the concrete classes publish the entries.
VELKO_PUBLISH(TCustomPage) {}
// PageIndex is marked as not stored. The defaults of ImageIndex and TabVisible match the members'
// initial values in the header and must change together with them.
VELKO_PUBLISH(TTabSheet) {
  using S = TTabSheet;
  // clang-format off
  P.List({
      BorderWidth, Caption, ChildSizing, ClientHeight, ClientWidth, Enabled, Font,
      Property("ImageIndex", &TI_LongInt, &S::ImageIndex, &S::SetImageIndex).Default(-1),
      Property("PageIndex", &TI_LongInt, &S::PageIndex, &S::SetPageIndex).StoredWhen([](TObject*) { return false; }),
      ParentFont, ParentShowHint, PopupMenu, ShowHint,
      Property("TabVisible", &TI_Boolean, &S::TabVisible, &S::SetTabVisible).Default(1),
      Visible,
      OnContextPopup, OnEnter, OnExit, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnResize,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomTabControl) {}
// The shared entries come from a template so that their member pointers have this class's type;
// the defaults there equal the header's initial values.
VELKO_PUBLISH(TPageControl) {
  using V = TPageControl;
  // clang-format off
  P.List({
      Property("ActivePage", ClassTypeInfo(TTabSheet::StaticClass()), &V::ActivePage, &V::SetActivePage),
      Align, Anchors, BorderSpacing, Constraints, DragCursor, DragMode, Enabled, Font,
      tabControlEntries<V>(),
  });
  // clang-format on
}
// TabIndex is pageIndex_ under another name, so its default of -1 is that member's starting value.
VELKO_PUBLISH(TTabControl) {
  using V = TTabControl;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Constraints, DragCursor, DragMode, Enabled, Font,
      Property("TabIndex", &TI_LongInt, &V::TabIndex, &V::SetTabIndex).Default(-1),
      Property("Tabs", ClassTypeInfo(TStrings::StaticClass()), &V::Tabs, &V::SetTabs),
      tabControlEntries<V>(),
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TCustomPage, TTabSheet

TCustomPage::TCustomPage(TComponent* AOwner) : TWinControl(AOwner) { SetVisible(false); }

// pages_ holds plain pointers, so a dying page has to take itself out. If the control went first,
// its destructor has set tabControl_ to null and nothing is left to do.
TCustomPage::~TCustomPage() {
  if (tabControl_) tabControl_->removePage(this);
}

// Moves the page between controls: the old one forgets it before the parent changes, and the new
// one lists it afterwards, when it is already a child that can be placed. The early return keeps a
// page from being listed twice. Under a parent that is no tab control, tabControl_ stays null.
void TCustomPage::SetParent(TWinControl* NewParent) {
  if (NewParent == Parent()) return;
  if (tabControl_) tabControl_->removePage(this);
  TWinControl::SetParent(NewParent);
  if (auto* tabs = dynamic_cast<TCustomTabControl*>(NewParent)) tabs->addPage(this);
}

// A repaint is enough: tabExtent reserves room for an image on every tab once there is an image
// list, whatever the index.
void TCustomPage::SetImageIndex(int Value) {
  imageIndex_ = Value;
  if (tabControl_) tabControl_->Invalidate();
}

// Showing or hiding one tab renumbers the tabs after it and may add or remove the whole strip, so
// the layout is redone.
void TCustomPage::SetTabVisible(bool Value) {
  if (tabVisible_ == Value) return;
  tabVisible_ = Value;
  if (tabControl_) tabControl_->tabsChanged();
}

// Searched on each call rather than stored, so it cannot go stale when pages move.
int TCustomPage::PageIndex() const {
  if (!tabControl_) return -1;
  const auto& pages = tabControl_->pages_;
  return int(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TCustomPage::SetPageIndex(int Value) {
  if (tabControl_) tabControl_->movePage(this, Value);
}

// Two steps: the place among the pages, then the count of shown tabs before it.
int TCustomPage::TabIndex() const { return tabControl_ ? tabControl_->tabOfPage(PageIndex()) : -1; }

// The caption is the tab's text, so its length can change the tab's width and the number of rows.
void TCustomPage::TextChanged() {
  TWinControl::TextChanged();
  if (tabControl_) tabControl_->tabsChanged();
}

TPageControl* TTabSheet::PageControl() const { return dynamic_cast<TPageControl*>(TabControl()); }

// A null Value takes the sheet out of its control, since SetParent does the removing and adding.
void TTabSheet::SetPageControl(TPageControl* Value) { SetParent(Value); }

// ---------------------------------------------------------------------------
// TCustomTabControl: pages and the chosen one

TCustomTabControl::TCustomTabControl(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(0, 0, 200, 200);
  SetTabStop(true);
  // The link reports changes inside the image list; exchanging the list itself goes through
  // SetImages.
  imagesLink_.OnChange = [this](TCustomImageList*) { Invalidate(); };
}

// Clearing tabControl_ keeps pages destroyed later, by the base destructors or another owner, from
// calling removePage on a control that is already gone.
TCustomTabControl::~TCustomTabControl() {
  // The pages outlive it when someone else owns them.
  for (TCustomPage* page : pages_) page->tabControl_ = nullptr;
  pages_.clear();
}

// images_ is not owned, so the pointer is dropped when the list is removed, before rowHeight or
// paintTab could use it again.
void TCustomTabControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

// The image size enters both rowHeight and tabExtent, so a new list needs a new layout and not
// just a repaint.
void TCustomTabControl::SetImages(TCustomImageList* Value) {
  LinkImageList(this, images_, Value, &imagesLink_);
  tabsChanged();
}

TCustomPage* TCustomTabControl::Page(int Index) const {
  if (Index < 0 || Index >= PageCount()) RaiseListIndexError(Index);
  return pages_[std::size_t(Index)];
}

void TCustomTabControl::addPage(TCustomPage* page) {
  page->tabControl_ = this;
  pages_.push_back(page);
  // The first page with a shown tab becomes the chosen one when there is none, without OnChanging
  // or OnChange. During loading the choice is left to Loaded.
  if (pageIndex_ < 0 && !ComponentState().Contains(csLoading) && page->tabVisible_) pageIndex_ = PageCount() - 1;
  tabsChanged();
}

// Keeps the same page chosen where it can. With A, B, C and B chosen (1), removing A makes the
// index 0, still B; removing B leaves 1, now C. If C is chosen and removed, the index falls to 1,
// and removing the sole page gives -1. A page that is not listed is ignored.
void TCustomTabControl::removePage(TCustomPage* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  int index = int(it - pages_.begin());
  pages_.erase(it);
  page->tabControl_ = nullptr;
  if (index < pageIndex_) --pageIndex_;
  else if (index == pageIndex_) pageIndex_ = std::min(pageIndex_, PageCount() - 1);
  tabsChanged();
}

void TCustomTabControl::movePage(TCustomPage* page, int index) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  // The chosen page is remembered by pointer, because the erase and insert below shift the
  // indexes.
  TCustomPage* active = pageIndex_ >= 0 && pageIndex_ < PageCount() ? pages_[std::size_t(pageIndex_)] : nullptr;
  pages_.erase(it);
  // Limited after the erase, so index is the page's final place: moving A to 2 in A, B, C, D gives
  // B, C, A, D. Values outside the range go to the nearest end.
  index = std::clamp(index, 0, PageCount());
  pages_.insert(pages_.begin() + index, page);
  if (active) pageIndex_ = int(std::find(pages_.begin(), pages_.end(), active) - pages_.begin());
  tabsChanged();
}

// Without a handler allow keeps its true, so the change goes ahead.
bool TCustomTabControl::CanChange() {
  bool allow = true;
  OnChanging(this, allow);
  return allow;
}

void TCustomTabControl::SetPageIndex(int Value) {
  // The tabs may not exist yet while loading, so the value is kept unchecked and Loaded tests it;
  // no event runs.
  if (ComponentState().Contains(csLoading)) {
    loadedPageIndex_ = Value;
    return;
  }
  // -1 is accepted and means no choice. Choosing the current index again does nothing, so the
  // events do not run.
  if (Value < -1 || Value >= tabSourceCount() || Value == pageIndex_) return;
  // An OnChanging handler may free this control; the reference taken beforehand tells whether it
  // still exists before a member is touched.
  std::int64_t self = LiveObjects::RefOf(this);
  if (!CanChange() || !LiveObjects::Resolve(self)) return;
  pageIndex_ = Value;
  showPages();
  Invalidate();
  // Last, so that a handler finds the new page already shown, and because it may free the control.
  Change();
}

void TCustomTabControl::Loaded() {
  TCustomControl::Loaded();
  // The index kept during loading is tested now that the tabs are there. One past the end is
  // dropped, and the first page is chosen if nothing else is.
  if (loadedPageIndex_ >= -1 && loadedPageIndex_ < tabSourceCount()) pageIndex_ = loadedPageIndex_;
  else if (pageIndex_ < 0 && PageCount() > 0) pageIndex_ = 0;
  loadedPageIndex_ = -1;
  // Makes up for the calls that tabsChanged ignored while csLoading was set.
  tabsChanged();
}

// Gives hidden pages the same bounds as the shown one. At most one page is visible, the one at
// pageIndex_; with -1 they are all hidden.
void TCustomTabControl::showPages() {
  TRect display = DisplayRect();
  for (int i = 0; i < PageCount(); ++i) {
    TCustomPage* page = pages_[std::size_t(i)];
    page->SetBounds(display.Left, display.Top, display.Width(), display.Height());
    page->SetVisible(i == pageIndex_);
  }
}

// The common end of changes that affect the layout. Does nothing while loading.
void TCustomTabControl::tabsChanged() {
  if (ComponentState().Contains(csLoading)) return;
  // The source may have shrunk: with index 4 and three tabs left it becomes 2, and with none left
  // -1. No event tells of this.
  pageIndex_ = std::min(pageIndex_, tabSourceCount() - 1);
  showPages();
  // Children that are not pages get their area from AdjustClientRect, so they must be aligned
  // again when the strip changes size.
  ReAlign();
  Invalidate();
}

// Pages lie where DisplayRect says, so their bounds are set again after an alignment run.
void TCustomTabControl::ControlsAligned() { showPages(); }

void TCustomTabControl::BoundsChanged(bool ClientSizeChanged) {
  TCustomControl::BoundsChanged(ClientSizeChanged);
  if (ClientSizeChanged) showPages();
}

void TCustomTabControl::SetMultiLine(bool Value) {
  multiLine_ = Value;
  tabsChanged();
}

void TCustomTabControl::SetTabHeight(int Value) {
  // Zero means automatic, and negative values count as zero; SetTabWidth does the same.
  tabHeight_ = std::max(0, Value);
  tabsChanged();
}

void TCustomTabControl::SetTabWidth(int Value) {
  tabWidth_ = std::max(0, Value);
  tabsChanged();
}

void TCustomTabControl::SetTabPosition(TTabPosition Value) {
  tabPosition_ = Value;
  tabsChanged();
}

void TCustomTabControl::SetStyle(TTabStyle Value) {
  // Style affects painting alone: no size is computed from it, so a repaint will do.
  style_ = Value;
  Invalidate();
}

void TCustomTabControl::SetShowTabs(bool Value) {
  showTabs_ = Value;
  tabsChanged();
}

// ---------------------------------------------------------------------------
// The tabs

std::string TCustomTabControl::tabCaption(int tabIndex) const {
  int page = pageOfTab(tabIndex);
  return page >= 0 ? pages_[std::size_t(page)]->Caption() : std::string();
}

// Counts the shown tabs up to tabIndex. With pages 0, 1, 2 and the tab of 1 hidden, tab 1 is page
// 2. Gives -1 past the last tab or for a negative index.
int TCustomTabControl::pageOfTab(int tabIndex) const {
  for (int i = 0, tab = 0; i < PageCount(); ++i)
    if (pages_[std::size_t(i)]->tabVisible_ && tab++ == tabIndex) return i;
  return -1;
}

// The reverse of pageOfTab: in the same example page 2 is tab 1, and page 1 gives -1. A chosen
// page whose tab is hidden therefore marks no tab as active.
int TCustomTabControl::tabOfPage(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= PageCount() || !pages_[std::size_t(pageIndex)]->tabVisible_) return -1;
  int tab = 0;
  for (int i = 0; i < pageIndex; ++i) tab += pages_[std::size_t(i)]->tabVisible_ ? 1 : 0;
  return tab;
}

int TCustomTabControl::TabCount() const {
  return int(std::count_if(pages_.begin(), pages_.end(), [](TCustomPage* p) { return p->tabVisible_; }));
}

int TCustomTabControl::GetImageIndex(int TabIndex) {
  int page = pageOfTab(TabIndex);
  // A tab control's tabs have no pages: their images come from OnGetImageIndex alone.
  int index = page >= 0 && page < PageCount() ? pages_[std::size_t(page)]->imageIndex_ : -1;
  // The page's own index is passed in as the starting value, so a handler that leaves it alone
  // keeps it.
  OnGetImageIndex(this, TabIndex, index);
  return index;
}

// A set height wins. Otherwise it is the text height plus 8, but at least the image height plus 6:
// text of 15 gives 23, and 30 with images 24 high.
int TCustomTabControl::rowHeight() const {
  if (tabHeight_ > 0) return tabHeight_;
  TCanvas* c = const_cast<TCustomTabControl*>(this)->Canvas();
  // The canvas is shared with painting and may hold another font, so the control's own is set
  // before measuring.
  c->Font()->Assign(Font());
  int h = c->TextHeight("Wg") + 8;
  if (images_) h = std::max(h, images_->Height() + 6);
  return h;
}

// Text width plus 16, and the image width plus 4 when there is a list: 40 of text with 16-wide
// images gives 76. A set width wins.
int TCustomTabControl::tabExtent(int tabIndex) const {
  if (tabWidth_ > 0) return tabWidth_;
  TCanvas* c = const_cast<TCustomTabControl*>(this)->Canvas();
  c->Font()->Assign(Font());
  return c->TextWidth(tabCaption(tabIndex)) + 16 + (images_ ? images_->Width() + 4 : 0);
}

// Tabs run along the strip; without MultiLine those past its end are not
// shown; with it they wrap into further rows, the chosen tab's row nearest
// the page.
std::vector<TCustomTabControl::TTabPlace> TCustomTabControl::placeTabs() const {
  std::vector<TTabPlace> places;
  const int count = TabCount();
  if (!showTabs_ || count == 0) return places;
  auto* self = const_cast<TCustomTabControl*>(this);
  // The strip runs along the client height when it stands at the left or right, else along the
  // width.
  const int length = vertical() ? self->ClientHeight() : self->ClientWidth();
  const int h = rowHeight();
  int row = 0, along = 2;
  std::vector<std::pair<int, int>> spans;  // start and extent along the strip
  for (int t = 0; t < count; ++t) {
    int extent = vertical() ? h : tabExtent(t);
    // Wraps when the tab would come within 2 of the end: at length 200 with tabs of 80, the third
    // would reach 242, so it starts row 1. The test along > 2 lets a tab longer than the strip
    // stay in the row it begins instead of leaving an empty one.
    if (multiLine_ && along > 2 && along + extent > length - 2) ++row, along = 2;
    places.push_back({row, {}});
    spans.emplace_back(along, extent);
    along += extent;
  }
  const int rows = row + 1;
  // Needs the rows from the first pass, which is why placing takes a second one.
  const int active = tabOfPage(pageIndex_) >= 0 ? places[std::size_t(tabOfPage(pageIndex_))].row : -1;
  for (int t = 0; t < count; ++t) {
    // Rows count outward from the page; the active row is moved next to it.
    int r = places[std::size_t(t)].row;
    // Depth 0 touches the page. With three rows and row 1 active, rows 0, 1, 2 get depths 2, 0, 1.
    // With no active tab the last row lies nearest the page.
    int depth = active < 0 ? rows - 1 - r : r == active ? 0 : r < active ? rows - 1 - r : rows - r;
    if (rows == 1) depth = 0;
    // Distance from the control's outer edge: for three rows of 20, depth 0 gives 40 and depth 2
    // gives 0.
    int across = (rows - 1 - depth) * h;
    int width = vertical() ? std::max(tabExtent(t), 40) : 0;
    auto [start, extent] = spans[std::size_t(t)];
    TRect rect;
    switch (tabPosition_) {
      case tpTop: rect = Bounds(start, across, extent, h); break;
      case tpBottom: rect = Bounds(start, self->ClientHeight() - across - h, extent, h); break;
      case tpLeft: rect = Bounds(across, start, width, h); break;
      case tpRight: rect = Bounds(self->ClientWidth() - across - width, start, width, h); break;
    }
    places[std::size_t(t)].rect = rect;
  }
  return places;
}

int TCustomTabControl::stripRows() const {
  // One row without MultiLine: no tab needs measuring to know it, and the
  // page layout asks at every tab added or renamed.
  if (!multiLine_) return showTabs_ && TabCount() > 0 ? 1 : 0;
  auto places = placeTabs();
  // Row numbers do not fall from one tab to the next, so the last tab has the highest.
  return places.empty() ? 0 : places.back().row + 1;
}

TRect TCustomTabControl::TabRect(int Index) const {
  auto places = placeTabs();
  // An index outside the placed tabs gives an empty rectangle, also when the strip is hidden.
  return Index >= 0 && Index < int(places.size()) ? places[std::size_t(Index)].rect : TRect{};
}

int TCustomTabControl::IndexOfTabAt(int X, int Y) const {
  auto places = placeTabs();
  auto* self = const_cast<TCustomTabControl*>(this);
  for (int t = 0; t < int(places.size()); ++t) {
    const TRect& r = places[std::size_t(t)].rect;
    // Without MultiLine a tab that runs past the strip's end cannot be hit: one from 150 to 210 in
    // a width of 200 is passed over. With MultiLine it can, since a tab longer than the strip has
    // no other row to go to.
    bool shown = vertical() ? r.Bottom <= self->ClientHeight() : r.Right <= self->ClientWidth();
    if ((shown || multiLine_) && r.Contains(X, Y)) return t;
  }
  return -1;
}

// The client area minus the strip, then 2 less on each side for the frame. A 200 by 200 client
// with one top row of 24 gives left 2, top 26, right 198, bottom 198.
TRect TCustomTabControl::DisplayRect() const {
  auto* self = const_cast<TCustomTabControl*>(this);
  TRect r = Rect(0, 0, self->ClientWidth(), self->ClientHeight());
  int strip = 0;
  if (showTabs_ && TabCount() > 0) {
    strip = stripRows() * rowHeight();
    // At the sides the text still runs across, so a row is as wide as the longest tab, with at
    // least 40.
    if (vertical()) {
      int widest = 40;
      for (int t = 0; t < TabCount(); ++t) widest = std::max(widest, tabExtent(t));
      strip = stripRows() * widest;
    }
  }
  switch (tabPosition_) {
    case tpTop: r.Top += strip; break;
    case tpBottom: r.Bottom -= strip; break;
    case tpLeft: r.Left += strip; break;
    case tpRight: r.Right -= strip; break;
  }
  // The page frame.
  return Rect(r.Left + 2, r.Top + 2, std::max(r.Left + 2, r.Right - 2), std::max(r.Top + 2, r.Bottom - 2));
}

TRect TCustomTabControl::AdjustClientRect(TRect R) {
  (void)R;
  // The incoming rectangle is ignored: the client size already yields the whole answer.
  return DisplayRect();
}

// ---------------------------------------------------------------------------
// Input and painting

void TCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Handlers run by the base call or by the focus change may free the control, so it is checked
  // after both.
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!LiveObjects::Resolve(self) || Button != mbLeft) return;
  int tab = IndexOfTabAt(X, Y);
  if (tab < 0) return;
  if (CanFocus() && !Focused()) SetFocus();
  // The hit is a tab number, while SetPageIndex takes a page number.
  if (LiveObjects::Resolve(self)) SetPageIndex(pageOfTab(tab));
}

void TCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  std::int64_t self = LiveObjects::RefOf(this);
  TCustomControl::KeyDown(Key, Shift);
  // A Key of 0 means the key has already been used up.
  if (!LiveObjects::Resolve(self) || Key == 0 || TabCount() == 0) return;
  int tab = tabOfPage(pageIndex_);
  bool forward = Key == VK_RIGHT || Key == VK_DOWN ||
                 (Key == VK_TAB && Shift.Contains(ssCtrl) && !Shift.Contains(ssShift));
  bool back = Key == VK_LEFT || Key == VK_UP || (Key == VK_TAB && Shift.Contains(ssCtrl) && Shift.Contains(ssShift));
  if (!forward && !back) return;
  // Cleared before the change, so the key counts as used even if OnChanging refuses.
  Key = 0;
  int count = TabCount();
  // Wraps at both ends: with four tabs, forward from 3 gives 0, and back from 0 gives (0 + 3) % 4
  // = 3. Stepping over tab numbers skips pages with hidden tabs.
  SetPageIndex(pageOfTab(((tab < 0 ? 0 : tab) + (forward ? 1 : count - 1)) % count));
}

void TCustomTabControl::paintTab(int tabIndex, const TRect& r, bool active) {
  TCanvas* c = Canvas();
  // A handler replaces the whole drawing of the tab, starting from the control's own font and
  // colour.
  if (OnDrawTab.Assigned()) {
    c->Font()->Assign(Font());
    c->Brush()->SetColor(Color());
    OnDrawTab(this, tabIndex, r, active);
    return;
  }
  TThemedPart part = style_ == tsTabs ? TThemedPart::Tab : TThemedPart::ToolButton;
  std::uint32_t state = (active ? tstChecked : tstNormal) | (IsEnabled() ? 0u : std::uint32_t(tstDisabled));
  // A flat button gets a background just when it is the chosen one.
  if (style_ != tsFlatButtons || active) ThemeServices().DrawElement(c, {part, state}, r);
  TRect content = ThemeServices().ContentRect({part, state}, r);
  int image = GetImageIndex(tabIndex);
  if (images_ && image >= 0) {
    images_->Draw(c, content.Left + 2, content.Top + (content.Height() - images_->Height()) / 2, image, IsEnabled());
    // Moves the text past the image; a tab without an image starts its text at the left edge.
    content.Left += images_->Width() + 4;
  }
  c->Font()->Assign(Font());
  ThemeServices().DrawText(c, {part, state}, tabCaption(tabIndex), content, 0);
}

void TCustomTabControl::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  TRect display = DisplayRect();
  // Grows the display area by the 2 that DisplayRect took off, so the frame surrounds the page.
  ThemeServices().DrawElement(c, {TThemedPart::Frame, tstNormal},
                              Rect(display.Left - 2, display.Top - 2, display.Right + 2, display.Bottom + 2));
  auto places = placeTabs();
  int active = tabOfPage(pageIndex_);
  // The active tab last, over its neighbours.
  for (int t = 0; t < int(places.size()); ++t)
    if (t != active) paintTab(t, places[std::size_t(t)].rect, false);
  if (active >= 0 && active < int(places.size())) paintTab(active, places[std::size_t(active)].rect, true);
  TCustomControl::Paint();
}

// ---------------------------------------------------------------------------
// TPageControl, TTabControl

TTabSheet* TPageControl::ActivePage() const {
  // The range test comes first because Page raises an error outside it. Null also when the chosen
  // page is no TTabSheet.
  return PageIndex() >= 0 && PageIndex() < PageCount() ? dynamic_cast<TTabSheet*>(Page(PageIndex())) : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* Value) {
  if (!Value) return SetPageIndex(-1);
  if (ComponentState().Contains(csLoading)) {
    // The sheet may not be a page yet: its index is found once all are.
    SetPageIndex(Value->PageIndex());
    return;
  }
  // A sheet that belongs to another control is ignored.
  if (Value->PageControl() == this) SetPageIndex(Value->PageIndex());
}

TTabSheet* TPageControl::Pages(int Index) const { return dynamic_cast<TTabSheet*>(Page(Index)); }

TTabSheet* TPageControl::AddTabSheet() {
  // The new sheet has the same owner as this control; SetPageControl then lists it and, if nothing
  // is chosen yet, makes it the chosen page.
  auto* sheet = new TTabSheet(Owner());
  sheet->SetPageControl(this);
  return sheet;
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* CurPage, bool GoForward, bool CheckTabVisible) const {
  const int count = PageCount();
  if (count == 0) return nullptr;
  // Without a usable CurPage the search starts just before the first page going forward, or just
  // after the last going back, so that one is tried first.
  int start = CurPage && CurPage->PageControl() == this ? CurPage->PageIndex() : (GoForward ? count - 1 : 0);
  for (int k = 1; k <= count; ++k) {
    // Visits each page once and the start last. With four pages from 1, forward tries 2, 3, 0, 1
    // and back tries 0, 3, 2, 1. CurPage itself comes back when no other page fits.
    auto* page = Pages((start + (GoForward ? k : count - k)) % count);
    if (page && (!CheckTabVisible || page->TabVisible())) return page;
  }
  return nullptr;
}

void TPageControl::SelectNextPage(bool GoForward) {
  // Goes through SetPageIndex in the end, so OnChanging can still refuse; if the search returns
  // the same page, nothing happens.
  if (TTabSheet* next = FindNextPage(ActivePage(), GoForward, true)) SetActivePage(next);
}

// The list is given tabsChanged as its callback, which limits the index and redoes the layout. The
// list belongs to the control, so the captured pointer lives long enough.
TTabControl::TTabControl(TComponent* AOwner)
    : TCustomTabControl(AOwner), tabs_(new TItemStrings([this] { tabsChanged(); })) {}

// Defined here because the header just declares TItemStrings, and unique_ptr needs the full type
// to delete it.
TTabControl::~TTabControl() = default;

TStrings* TTabControl::Tabs() const { return tabs_.get(); }

// Fills the control's own list from Value, so the pointer returned by Tabs stays the same.
void TTabControl::SetTabs(TStrings* Value) { tabs_->Assign(Value); }

std::string TTabControl::tabCaption(int tabIndex) const {
  return tabIndex >= 0 && tabIndex < tabs_->Count() ? tabs_->Get(tabIndex) : std::string();
}

// Makes pageIndex_ range over the lines of text instead of the pages.
int TTabControl::tabSourceCount() const { return tabs_->Count(); }
