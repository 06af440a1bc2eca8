#include "platform/report/report_model.h"

#include "platform/classes/name_compare.h"
#include "platform/report/report_expression.h"

VELKO_CLASS_DEFINE(TfrView, TObject, nullptr)
VELKO_CLASS_DEFINE(TfrMemoView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrPictureView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrShapeView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrLineView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrBand, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrPage, TObject, nullptr)

TfrView::TfrView(const TfrView* From) {
  if (From) Assign(*From);
}

void TfrView::Assign(const TfrView& From) {
  x = From.x, y = From.y, dx = From.dx, dy = From.dy;
  Memo = From.Memo;
  FillColor = From.FillColor;
  Frames = From.Frames;
  FrameColor = From.FrameColor;
  FrameStyle = From.FrameStyle;
  FrameWidth = From.FrameWidth;
  Stretched = From.Stretched;
}

namespace {
template <class V>
std::unique_ptr<TfrView> cloneOf(const V& v) {
  auto copy = std::make_unique<V>();
  copy->Assign(v);
  copy->Name = v.Name;
  return copy;
}
}  // namespace

void TfrMemoView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* m = dynamic_cast<const TfrMemoView*>(&From)) {
    Alignment = m->Alignment;
    FontName = m->FontName;
    FontSize = m->FontSize;
    Bold = m->Bold;
    WordWrap = m->WordWrap;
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

TfrView* TfrPage::FindObject(const std::string& aName) const {
  for (auto& o : Objects)
    if (SameName(o->Name, aName)) return o.get();
  return nullptr;
}

TfrBand* TfrPage::FindBand(TfrBandType Type) const {
  for (auto& o : Objects)
    if (auto* b = dynamic_cast<TfrBand*>(o.get()); b && b->BandType == Type) return b;
  return nullptr;
}

std::vector<TfrView*> TfrPage::ViewsOf(const TfrBand& Band) const {
  std::vector<TfrView*> views;
  for (auto& o : Objects) {
    if (dynamic_cast<TfrBand*>(o.get())) continue;
    if (o->y >= Band.y && o->y < Band.y + Band.dy) views.push_back(o.get());
  }
  return views;
}

TfrPageBuilder& TfrPage::builder() {
  if (!Builder) throw EReportError("Page \"" + Name + "\" is not being prepared");
  return *Builder;
}

void TfrPage::ShowBandByName(const std::string& s) {
  auto* band = dynamic_cast<TfrBand*>(FindObject(s));
  if (!band) throw EReportError("No band \"" + s + "\" on page \"" + Name + "\"");
  builder().ShowBand(*band);
}

void TfrPage::ShowBandByType(TfrBandType bt) {
  TfrBand* band = FindBand(bt);
  if (!band) throw EReportError("No band of type " + std::to_string(bt) + " on page \"" + Name + "\"");
  builder().ShowBand(*band);
}

void TfrPage::NewPage() { builder().NewPage(); }

TfrPage* TfrPages::Pages(int Index) const {
  if (Index < 0 || Index >= Count()) throw EReportError("Page index out of range (" + std::to_string(Index) + ")");
  return pages_[std::size_t(Index)].get();
}

TfrPage* TfrPages::Add(const std::string& aClassName) {
  if (!SameName(aClassName, "TfrPageReport")) throw EReportError("Unknown report page class \"" + aClassName + "\"");
  pages_.push_back(std::make_unique<TfrPage>());
  return pages_.back().get();
}

void TfrPages::Delete(int Index) {
  Pages(Index);
  pages_.erase(pages_.begin() + Index);
}

TfrPage* TfrPages::PageByName(const std::string& APageName) const {
  for (auto& p : pages_)
    if (SameName(p->Name, APageName)) return p.get();
  return nullptr;
}

TfrValue* TfrValues::FindVariable(const std::string& s) {
  for (auto& [name, value] : values_)
    if (SameName(name, s)) return &value;
  return nullptr;
}

TfrValue& TfrValues::Add(const std::string& Name) {
  if (TfrValue* v = FindVariable(Name)) return *v;
  Items.push_back(Name);
  values_.emplace_back(Name, TfrValue{});
  return values_.back().second;
}

void TfrVariables::check(int Index) const {
  if (Index < 0 || Index >= Count()) throw EReportError("Variable index out of range (" + std::to_string(Index) + ")");
}

Variant TfrVariables::Variable(const std::string& Name) const {
  int i = IndexOf(Name);
  return i < 0 ? Variant() : items_[std::size_t(i)].second;
}

void TfrVariables::SetVariable(const std::string& Name, const Variant& Value) {
  int i = IndexOf(Name);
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

void TfrVariables::Delete(int Index) {
  check(Index);
  items_.erase(items_.begin() + Index);
}

TfrVariables& frVariables() {
  static TfrVariables variables;
  return variables;
}
