/*
 * Implements the object model of a report: pages holding views and bands, the copying of views,
 * and the named values and variables. Type tables and published member lists describe the classes
 * by name. Views are copied in two layers, Assign for the settings shared by source and target and
 * Clone for a new object of the same class. A page finds its bands and views by searching its
 * object list, and passes printing calls on to its Builder, which must be set before any of them
 * is made. Lookups by name or ID report a miss in their result, while a bad index throws
 * EReportError.
 */
#include "platform/report/report_model.h"

#include <algorithm>

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/gui/graphics_types.h"
#include "platform/report/report_expression.h"

namespace {
// EnumTypeInfo gets nothing but this table, so a name's position is its only link to an enum
// value. Keep the order in step with the enum; the same holds for the tables below.
constexpr const char* kBandTypeNames[] = {"btReportTitle",
                                          "btReportSummary",
                                          "btPageHeader",
                                          "btPageFooter",
                                          "btMasterHeader",
                                          "btMasterData",
                                          "btMasterFooter",
                                          "btDetailHeader",
                                          "btDetailData",
                                          "btDetailFooter",
                                          "btSubDetailHeader",
                                          "btSubDetailData",
                                          "btSubDetailFooter",
                                          "btOverlay",
                                          "btColumnHeader",
                                          "btColumnFooter",
                                          "btGroupHeader",
                                          "btGroupFooter",
                                          "btCrossHeader",
                                          "btCrossData",
                                          "btCrossFooter",
                                          "btChild",
                                          "btNone"};
constexpr const char* kFrameBorderNames[] = {"frbLeft", "frbTop", "frbRight", "frbBottom"};
constexpr const char* kFrameStyleNames[] = {"frsSolid",   "frsDash",       "frsDot",
                                            "frsDashDot", "frsDashDotDot", "frsDouble"};
constexpr const char* kValueTypeNames[] = {"vtNotAssigned", "vtDBField", "vtOther", "vtFRVar"};
constexpr const char* kOrientationNames[] = {"poPortrait", "poLandscape", "poReversePortrait", "poReverseLandscape"};
constexpr const char* kLayoutOrderNames[] = {"loColumns", "loRows"};
constexpr const char* kBarcodeTypeNames[] = {"bcCode_2_5_interleaved", "bcCode39", "bcCode128", "bcCodeEAN8",
                                             "bcCodeEAN13"};
// Shared by all views of all pages, so an ID is not tied to a page.
int nextViewID = 0;
}  // namespace

// constinit makes the compiler insist on constant initialization, so these records are ready
// before any dynamic initializer runs. A set type points to the record of its element type.
constinit const TTypeInfo TI_TfrBandType = EnumTypeInfo("TfrBandType", kBandTypeNames);
constinit const TTypeInfo TI_TfrBandTypes = SetTypeInfo("TfrBandTypes", &TI_TfrBandType);
constinit const TTypeInfo TI_TfrFrameBorder = EnumTypeInfo("TfrFrameBorder", kFrameBorderNames);
constinit const TTypeInfo TI_TfrFrameBorders = SetTypeInfo("TfrFrameBorders", &TI_TfrFrameBorder);
constinit const TTypeInfo TI_TfrFrameStyle = EnumTypeInfo("TfrFrameStyle", kFrameStyleNames);
constinit const TTypeInfo TI_TfrValueType = EnumTypeInfo("TfrValueType", kValueTypeNames);
constinit const TTypeInfo TI_TPrinterOrientation = EnumTypeInfo("TPrinterOrientation", kOrientationNames);
constinit const TTypeInfo TI_TLayoutOrder = EnumTypeInfo("TLayoutOrder", kLayoutOrderNames);
constinit const TTypeInfo TI_TfrBarcodeType = EnumTypeInfo("TfrBarcodeType", kBarcodeTypeNames);

// Each line names a class, its parent and a function that creates an instance. Just TfrMemoStrings
// and TfrView supply one; the others pass nullptr.
VELKO_CLASS_DEFINE(TfrObject, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TfrMemoStrings, TStringList, [] { return static_cast<TObject*>(new TfrMemoStrings); })
VELKO_CLASS_DEFINE(TfrView, TfrObject, [] { return static_cast<TObject*>(new TfrView); })
VELKO_CLASS_DEFINE(TfrCustomMemoView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrMemoView, TfrCustomMemoView, nullptr)
VELKO_CLASS_DEFINE(TfrPictureView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrShapeView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrLineView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrRoundRectView, TfrMemoView, nullptr)
VELKO_CLASS_DEFINE(TfrCheckBoxView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrCustomBarCodeView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrBarcodeView, TfrCustomBarCodeView, nullptr)
VELKO_CLASS_DEFINE(TfrBand, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrRect, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TfrPage, TfrObject, nullptr)
VELKO_CLASS_DEFINE(TfrPages, TObject, nullptr)
VELKO_CLASS_DEFINE(TfrValue, TObject, nullptr)
VELKO_CLASS_DEFINE(TfrValues, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TfrVariables, TObject, nullptr)

TfrObject::TfrObject() = default;
// Deleting memoStrings_ needs the complete TfrMemoStrings type, which is known here.
TfrObject::~TfrObject() = default;

// Gives a string list view of Memo, made on first use and owned by this object. It is refilled on
// each call, so lines changed directly in Memo show up after calling again; edits to the list
// travel back through TfrMemoStrings::Changed.
TfrMemoStrings* TfrObject::MemoStrings() {
  if (!memoStrings_) memoStrings_ = std::make_unique<TfrMemoStrings>(this);
  memoStrings_->Refresh();
  return memoStrings_.get();
}

using namespace Published;

VELKO_PUBLISH(TfrObject) { P.List({Field("Name", &TI_AnsiString, &TfrObject::Name)}); }
// ID is published through its getter alone, with no setter beside it.
VELKO_PUBLISH(TfrView) { P.List({Property("ID", &TI_LongInt, &TfrView::ID)}); }
VELKO_PUBLISH(TfrBand) {
  P.List({
      Field("BandType", &TI_TfrBandType, &TfrBand::BandType),
      Field("DataSet", &TI_AnsiString, &TfrBand::DataSet),
  });
}
VELKO_PUBLISH(TfrCustomMemoView) { P.List({Field("WordBreak", &TI_Boolean, &TfrCustomMemoView::WordBreak)}); }
VELKO_PUBLISH(TfrRoundRectView) {
  P.List({
      Field("Curve", &TI_LongInt, &TfrRoundRectView::Curve),
      Field("ShadowWidth", &TI_LongInt, &TfrRoundRectView::ShadowWidth),
      Field("ShadowColor", &TI_TGraphicsColor, &TfrRoundRectView::ShadowColor),
  });
}
VELKO_PUBLISH(TfrCheckBoxView) { P.List({Field("CheckColor", &TI_TGraphicsColor, &TfrCheckBoxView::CheckColor)}); }
VELKO_PUBLISH(TfrBarcodeView) {
  P.List({
      Field("BarType", &TI_TfrBarcodeType, &TfrBarcodeView::BarType),
      Field("CheckSum", &TI_Boolean, &TfrBarcodeView::CheckSum),
      Field("ShowText", &TI_Boolean, &TfrBarcodeView::ShowText),
      Field("Angle", &TI_LongInt, &TfrBarcodeView::Angle),
  });
}
VELKO_PUBLISH(TfrRect) {
  P.List({
      Field("Left", &TI_LongInt, &TfrRect::Left),
      Field("Top", &TI_LongInt, &TfrRect::Top),
      Field("Right", &TI_LongInt, &TfrRect::Right),
      Field("Bottom", &TI_LongInt, &TfrRect::Bottom),
  });
}

void TfrMemoStrings::Refresh() {
  if (!owner_) return;
  // Keeps Changed from writing back during the refill. Otherwise the Clear below could empty
  // owner_->Memo before the loop has read it.
  refreshing_ = true;
  BeginUpdate();
  TStringList::Clear();
  for (const std::string& line : owner_->Memo) TStringList::Add(line);
  EndUpdate();
  // Reset after EndUpdate, because closing the update may itself report a change.
  refreshing_ = false;
}

// Copies the whole list back into the owner's Memo after an edit. A list without an owner stands
// alone and has nothing to write to.
void TfrMemoStrings::Changed() {
  TStringList::Changed();
  if (!owner_ || refreshing_) return;
  owner_->Memo.clear();
  for (int i = 0; i < Count(); ++i) owner_->Memo.push_back(Get(i));
}

// The counter is raised first, so the first view gets ID 1 and 0 is not handed out.
TfrView::TfrView() : id_(++nextViewID) {}

// Delegating to the default constructor gives the copy an ID of its own. Inside a constructor the
// call reaches TfrView::Assign, so just the common settings are taken over; a null From leaves the
// defaults.
TfrView::TfrView(const TfrView* From) : TfrView() {
  if (From) Assign(*From);
}

// Leaves out ID and Name, which identify the view rather than describe it. A new common setting
// must be added here, or clones will lose it.
void TfrView::Assign(const TfrView& From) {
  x = From.x, y = From.y, dx = From.dx, dy = From.dy;
  Memo = From.Memo;
  FillColor = From.FillColor;
  Frames = From.Frames;
  FrameColor = From.FrameColor;
  FrameStyle = From.FrameStyle;
  FrameWidth = From.FrameWidth;
  Stretched = From.Stretched;
  Format = From.Format;
}

namespace {
// V is the class whose Clone made the call, so the copy has that class and V's Assign fills it. A
// further subclass needs its own Clone, or its copies come out as the base class. Name is set
// separately because Assign skips it.
template <class V>
std::unique_ptr<TfrView> cloneOf(const V& v) {
  auto copy = std::make_unique<V>();
  copy->Assign(v);
  copy->Name = v.Name;
  return copy;
}
}  // namespace

// Accepts any kind of view. The common part is copied first, and the memo settings follow only
// when the source is a memo too; otherwise the target keeps its own. The other Assign overrides
// follow the same pattern.
void TfrCustomMemoView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* m = dynamic_cast<const TfrCustomMemoView*>(&From)) {
    Alignment = m->Alignment;
    FontName = m->FontName;
    FontSize = m->FontSize;
    Bold = m->Bold;
    WordWrap = m->WordWrap;
    WordBreak = m->WordBreak;
    DisplayFormat = m->DisplayFormat;
  }
}
std::unique_ptr<TfrView> TfrMemoView::Clone() const { return cloneOf(*this); }

void TfrPictureView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* p = dynamic_cast<const TfrPictureView*>(&From)) {
    Picture = p->Picture;
    KeepAspect = p->KeepAspect;
  }
}
std::unique_ptr<TfrView> TfrPictureView::Clone() const { return cloneOf(*this); }

void TfrShapeView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* s = dynamic_cast<const TfrShapeView*>(&From)) ShapeType = s->ShapeType;
}
std::unique_ptr<TfrView> TfrShapeView::Clone() const { return cloneOf(*this); }

std::unique_ptr<TfrView> TfrLineView::Clone() const { return cloneOf(*this); }

void TfrRoundRectView::Assign(const TfrView& From) {
  // Goes through the memo level, so a plain memo as source still passes on its font and wrapping
  // while curve and shadow stay as they were.
  TfrMemoView::Assign(From);
  if (auto* r = dynamic_cast<const TfrRoundRectView*>(&From)) {
    Curve = r->Curve;
    ShadowWidth = r->ShadowWidth;
    ShadowColor = r->ShadowColor;
  }
}
std::unique_ptr<TfrView> TfrRoundRectView::Clone() const { return cloneOf(*this); }

void TfrCheckBoxView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* c = dynamic_cast<const TfrCheckBoxView*>(&From)) CheckColor = c->CheckColor;
}
std::unique_ptr<TfrView> TfrCheckBoxView::Clone() const { return cloneOf(*this); }

void TfrBarcodeView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* b = dynamic_cast<const TfrBarcodeView*>(&From)) {
    BarType = b->BarType;
    CheckSum = b->CheckSum;
    ShowText = b->ShowText;
    Angle = b->Angle;
  }
}
std::unique_ptr<TfrView> TfrBarcodeView::Clone() const { return cloneOf(*this); }

// Copies the band's own settings. The views lying on it belong to the page and are not copied
// along.
void TfrBand::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* b = dynamic_cast<const TfrBand*>(&From)) {
    BandType = b->BandType;
    DataSet = b->DataSet;
    GroupCondition = b->GroupCondition;
    PrintOnFirstPage = b->PrintOnFirstPage;
    NewPageAfter = b->NewPageAfter;
  }
}
std::unique_ptr<TfrView> TfrBand::Clone() const { return cloneOf(*this); }

TfrPage::TfrPage() = default;

TfrPage::TfrPage(int ASize, int AWidth, int AHeight, TPrinterOrientation AOr) {
  ChangePaper(ASize, AWidth, AHeight, AOr);
}

void TfrPage::ChangePaper(int ASize, int AWidth, int AHeight, TPrinterOrientation AOr) {
  // Checked before the first assignment, so a rejected size leaves the page as it was.
  if (AWidth <= 0 || AHeight <= 0) throw EReportError("Paper size must be positive");
  pgSize = ASize;
  Orientation = AOr;
  bool landscape = AOr == poLandscape || AOr == poReverseLandscape;
  // The orientation decides which side is the width, whatever order the caller used: 210 by 297 in
  // landscape gives width 297 and height 210, and 297 by 210 in portrait gives 210 by 297.
  pgWidth = landscape ? std::max(AWidth, AHeight) : std::min(AWidth, AHeight);
  pgHeight = landscape ? std::min(AWidth, AHeight) : std::max(AWidth, AHeight);
}

// Objects behind the removed one move down an index, so positions obtained earlier from
// FindObjectByID no longer hold.
void TfrPage::Delete(int Index) {
  if (Index < 0 || Index >= int(Objects.size()))
    throw EReportError("Object index out of range (" + std::to_string(Index) + ")");
  Objects.erase(Objects.begin() + Index);
}

TfrView* TfrPage::FindObject(const std::string& aName) const {
  for (auto& o : Objects)
    if (SameName(o->Name, aName)) return o.get();
  return nullptr;
}

// Returns a position in Objects, the kind of index Delete takes, and not the view itself.
int TfrPage::FindObjectByID(int ID) const {
  for (std::size_t i = 0; i < Objects.size(); ++i)
    if (Objects[i]->ID() == ID) return int(i);
  return -1;
}

// With several bands of one type, the first in Objects order is returned.
TfrBand* TfrPage::FindBand(TfrBandType Type) const {
  for (auto& o : Objects)
    if (auto* b = dynamic_cast<TfrBand*>(o.get()); b && b->BandType == Type) return b;
  return nullptr;
}

std::vector<TfrView*> TfrPage::ViewsOf(const TfrBand& Band) const {
  std::vector<TfrView*> views;
  for (auto& o : Objects) {
    if (dynamic_cast<TfrBand*>(o.get())) continue;
    // A view belongs to the band that holds its top edge; its height and horizontal place don't
    // count. For a band at y 100 with dy 20, tops from 100 up to but not including 120 match, so a
    // view at 120 falls to a band starting there.
    if (o->y >= Band.y && o->y < Band.y + Band.dy) views.push_back(o.get());
  }
  return views;
}

// The printing calls below get the builder through here, so using them outside preparation ends in
// an error instead of a null dereference.
TfrPageBuilder& TfrPage::builder() {
  if (!Builder) throw EReportError("Page \"" + Name + "\" is not being prepared");
  return *Builder;
}

void TfrPage::ShowBandByName(const std::string& s) {
  // dynamic_cast passes null through, so an unknown name and the name of a view that is no band
  // end in the same error.
  auto* band = dynamic_cast<TfrBand*>(FindObject(s));
  if (!band) throw EReportError("No band \"" + s + "\" on page \"" + Name + "\"");
  builder().ShowBand(*band);
}

void TfrPage::ShowBandByType(TfrBandType bt) {
  TfrBand* band = FindBand(bt);
  // The message shows the type's number, not its name from kBandTypeNames.
  if (!band) throw EReportError("No band of type " + std::to_string(bt) + " on page \"" + Name + "\"");
  builder().ShowBand(*band);
}

void TfrPage::NewPage() { builder().NewPage(); }

void TfrPage::NewColumn(TfrBand*) { builder().NewColumn(); }

void TfrPage::StartColumn() { builder().StartColumn(); }

void TfrPage::StartRowsLayoutNonDataBand(TfrBand* Band) { builder().StartRowsLayoutNonDataBand(Band); }

bool TfrPage::AdvanceRow(TfrBand* Band) { return builder().AdvanceRow(Band); }

TfrPage* TfrPages::Pages(int Index) const {
  if (Index < 0 || Index >= Count()) throw EReportError("Page index out of range (" + std::to_string(Index) + ")");
  return pages_[std::size_t(Index)].get();
}

TfrPage* TfrPages::Add(const std::string& aClassName) {
  // The one accepted class name differs from the C++ class created for it, TfrPage.
  if (!SameName(aClassName, "TfrPageReport")) throw EReportError("Unknown report page class \"" + aClassName + "\"");
  pages_.push_back(std::make_unique<TfrPage>());
  // The pointer stays good when more pages are added, since the vector moves the owning pointers
  // and not the pages.
  return pages_.back().get();
}

void TfrPages::Delete(int Index) {
  // Called for its range check alone: it throws before erase could get an invalid iterator.
  Pages(Index);
  pages_.erase(pages_.begin() + Index);
}

TfrPage* TfrPages::PageByName(const std::string& APageName) const {
  for (auto& p : pages_)
    if (SameName(p->Name, APageName)) return p.get();
  return nullptr;
}

TfrValue* TfrValues::FindVariable(const std::string& s) {
  for (int i = 0; i < Items.Count(); ++i)
    if (SameName(Items.Get(i), s)) return Objects(i);
  return nullptr;
}

TfrValue* TfrValues::Objects(int Index) const {
  if (Index < 0 || Index >= Items.Count())
    throw EReportError("Value index out of range (" + std::to_string(Index) + ")");
  // Items stores plain TObject pointers, so the cast recovers the type and gives null for an entry
  // that holds no TfrValue.
  return dynamic_cast<TfrValue*>(Items.GetObject(Index));
}

// Adding a name twice returns the existing value, so callers may use this as find or create.
TfrValue& TfrValues::Add(const std::string& Name) {
  if (TfrValue* v = FindVariable(Name)) return *v;
  values_.push_back(std::make_unique<TfrValue>());
  // values_ owns the object while Items keeps the name and a plain pointer to it; the two must
  // grow together.
  Items.AddObject(Name, values_.back().get());
  return *values_.back();
}

// Adds a value without searching for an existing one, and returns the list index that Objects
// takes.
int TfrValues::AddValue() {
  values_.push_back(std::make_unique<TfrValue>());
  return Items.AddObject("", values_.back().get());
}

void TfrVariables::check(int Index) const {
  if (Index < 0 || Index >= Count()) throw EReportError("Variable index out of range (" + std::to_string(Index) + ")");
}

// An unknown name yields a default Variant and no error, unlike the access by index, which throws.
Variant TfrVariables::Variable(const std::string& Name) const {
  int i = IndexOf(Name);
  return i < 0 ? Variant() : items_[std::size_t(i)].second;
}

void TfrVariables::SetVariable(const std::string& Name, const Variant& Value) {
  int i = IndexOf(Name);
  // A new name goes to the end, so existing indexes stay valid. An existing entry keeps its place
  // and its stored spelling; just the value changes.
  if (i < 0) items_.emplace_back(Name, Value);
  else items_[std::size_t(i)].second = Value;
}

Variant TfrVariables::Value(int Index) const {
  check(Index);
  return items_[std::size_t(Index)].second;
}

void TfrVariables::SetValue(int Index, const Variant& Value) {
  check(Index);
  items_[std::size_t(Index)].second = Value;
}

std::string TfrVariables::Name(int Index) const {
  check(Index);
  return items_[std::size_t(Index)].first;
}

int TfrVariables::IndexOf(const std::string& aName) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameName(items_[i].first, aName)) return int(i);
  return -1;
}

// Variables behind the deleted one move down an index, so a loop that deletes by index should run
// from the end.
void TfrVariables::Delete(int Index) {
  check(Index);
  items_.erase(items_.begin() + Index);
}

// One list for the whole process, made at the first call, so it can be used from static
// initializers too.
TfrVariables& frVariables() {
  static TfrVariables variables;
  return variables;
}
