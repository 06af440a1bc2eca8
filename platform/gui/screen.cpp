/*
 * Keeps track of the program's forms, its active form, monitors, fonts and screen cursor. The form
 * list runs from front to back: a form that is added or made active goes to index 0. Monitors and
 * font names are asked from the widget set on first use and then kept, so methods that read the
 * monitor list call loadMonitors first. Data modules are not kept but collected again for every
 * query.
 */
#include "platform/gui/screen.h"

#include <algorithm>
#include <climits>

#include "platform/classes/data_module.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/list_index_error.h"
#include "platform/gui/widget_set.h"

using namespace Published;

// Set by the first TScreen made and cleared by its destructor; a further TScreen made meanwhile
// leaves it alone.
TScreen* Screen = nullptr;

VELKO_CLASS_DEFINE(TMonitor, TObject, nullptr)
VELKO_PUBLISH(TMonitor) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("MonitorNum", &TI_LongInt, &TMonitor::MonitorNum),
      Property("Left", &TI_LongInt, &TMonitor::Left),
      Property("Top", &TI_LongInt, &TMonitor::Top),
      Property("Width", &TI_LongInt, &TMonitor::Width),
      Property("Height", &TI_LongInt, &TMonitor::Height),
      Property("Primary", &TI_Boolean, &TMonitor::Primary),
      Property("PixelsPerInch", &TI_LongInt, &TMonitor::PixelsPerInch),
  });
  // clang-format on
}

VELKO_CLASS_DEFINE(TScreen, TLCLComponent, nullptr)
VELKO_PUBLISH(TScreen) {}

TScreen::TScreen(TComponent* AOwner)
    : TLCLComponent(AOwner), hintFont_(new TFont), iconFont_(new TFont), menuFont_(new TFont), systemFont_(new TFont) {
  if (!Screen) Screen = this;
}

TScreen::~TScreen() {
  if (Screen == this) Screen = nullptr;
}

// Index counts all custom forms, so the result is null where the form found is not a TForm.
TForm* TScreen::Forms(int Index) const { return dynamic_cast<TForm*>(CustomForms(Index)); }

TCustomForm* TScreen::CustomForms(int Index) const {
  if (Index < 0 || Index >= int(forms_.size())) RaiseListIndexError(Index);
  return forms_[std::size_t(Index)];
}

void TScreen::AddForm(TCustomForm* Form) { forms_.insert(forms_.begin(), Form); }

void TScreen::RemoveForm(TCustomForm* Form) {
  std::erase(forms_, Form);
  // Keeps activeForm_ from pointing at a removed form; no other form is chosen in its place.
  if (activeForm_ == Form) activeForm_ = nullptr;
}

void TScreen::MoveFormToFront(TCustomForm* Form) {
  auto it = std::find(forms_.begin(), forms_.end(), Form);
  if (it == forms_.end()) return;
  forms_.erase(it);
  forms_.insert(forms_.begin(), Form);
}

namespace {
// Data modules are found among the components of the application and its forms.
void collectDataModules(std::vector<TDataModule*>& out) {
  auto scan = [&](TComponent* owner) {
    for (int i = 0; i < owner->ComponentCount(); ++i)
      if (auto* dm = dynamic_cast<TDataModule*>(owner->Components(i))) out.push_back(dm);
  };
  if (!Application) return;
  scan(Application);
  // Goes one level deep: modules owned by the application's forms are found, but not those owned
  // by its other components.
  for (int i = 0; i < Application->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TCustomForm*>(Application->Components(i))) scan(f);
}
}  // namespace

int TScreen::DataModuleCount() const {
  std::vector<TDataModule*> list;
  collectDataModules(list);
  return int(list.size());
}

// Indexes a list built anew for this call, so an index holds only as long as no component is added
// or removed in between.
TDataModule* TScreen::DataModules(int Index) const {
  std::vector<TDataModule*> list;
  collectDataModules(list);
  if (Index < 0 || Index >= int(list.size())) RaiseListIndexError(Index);
  return list[std::size_t(Index)];
}

TForm* TScreen::ActiveForm() const { return dynamic_cast<TForm*>(activeForm_); }

TWinControl* TScreen::ActiveControl() const { return activeForm_ ? activeForm_->ActiveControl() : nullptr; }

// Asks the widget set first, since the focus may be in a form other than activeForm_. That one
// serves when no control has the focus or the focused one has no form.
TCustomForm* TScreen::FocusedForm() const {
  if (auto* c = dynamic_cast<TControl*>(WidgetSet().FocusedControl()))
    if (TCustomForm* f = c->ParentForm()) return f;
  return activeForm_;
}

void TScreen::SetActiveForm(TCustomForm* Form) {
  activeForm_ = Form;
  if (Form) MoveFormToFront(Form);
}

void TScreen::SetCursor(TCursor v) {
  if (cursor_ == v) return;
  cursor_ = v;
  WidgetSet().SetScreenCursor(v);
}

void TScreen::loadMonitors() const {
  if (!monitors_.empty()) return;
  int n = 0;
  for (const TMonitorInfo& m : WidgetSet().Monitors())
    monitors_.push_back(std::make_unique<TMonitor>(n++, m.Bounds, m.WorkArea, m.Primary, m.PixelsPerInch));
  // When no monitor is reported, one of 1024 x 768 at 96 pixels per inch stands in, so the list
  // has an element after this call and PrimaryMonitor may use front().
  if (monitors_.empty())
    monitors_.push_back(std::make_unique<TMonitor>(0, Rect(0, 0, 1024, 768), Rect(0, 0, 1024, 768), true, 96));
}

int TScreen::MonitorCount() const {
  loadMonitors();
  return int(monitors_.size());
}

TMonitor* TScreen::Monitors(int Index) const {
  loadMonitors();
  if (Index < 0 || Index >= int(monitors_.size())) RaiseListIndexError(Index);
  return monitors_[std::size_t(Index)].get();
}

TMonitor* TScreen::PrimaryMonitor() const {
  loadMonitors();
  for (const auto& m : monitors_)
    if (m->Primary()) return m.get();
  return monitors_.front().get();
}

TMonitor* TScreen::MonitorFromPoint(TPoint P, TMonitorDefaultTo Default) const {
  loadMonitors();
  TMonitor* nearest = nullptr;
  long best = LONG_MAX;
  for (const auto& m : monitors_) {
    TRect r = m->BoundsRect();
    if (r.Contains(P.X, P.Y)) return m.get();
    // Right and Bottom lie just outside the rectangle, hence the + 1: with Left 0 and Right 1024,
    // a point at X 1024 is 1 away and one at X -10 is 10 away.
    long dx = P.X < r.Left ? r.Left - P.X : P.X >= r.Right ? P.X - r.Right + 1 : 0;
    long dy = P.Y < r.Top ? r.Top - P.Y : P.Y >= r.Bottom ? P.Y - r.Bottom + 1 : 0;
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      nearest = m.get();
    }
  }
  return Default == mdNearest ? nearest : Default == mdPrimary ? PrimaryMonitor() : nullptr;
}

TMonitor* TScreen::MonitorFromRect(const TRect& R, TMonitorDefaultTo Default) const {
  loadMonitors();
  TMonitor* best = nullptr;
  long bestArea = 0;
  for (const auto& m : monitors_) {
    TRect b = m->BoundsRect();
    long w = std::min(R.Right, b.Right) - std::max(R.Left, b.Left);
    long h = std::min(R.Bottom, b.Bottom) - std::max(R.Top, b.Top);
    // Edges that only touch give no overlap. For R spanning X 900..1100 and Y 0..100 over monitors
    // at X 0..1024 and 1024..2048, the areas are 124 * 100 = 12400 and 76 * 100 = 7600, so the
    // first wins.
    if (w > 0 && h > 0 && w * h > bestArea) {
      bestArea = w * h;
      best = m.get();
    }
  }
  if (best) return best;
  // With no overlap the centre of R decides, and only here does Default take effect.
  return MonitorFromPoint({R.Left + R.Width() / 2, R.Top + R.Height() / 2}, Default);
}

TMonitor* TScreen::MonitorFromWindow(std::uint32_t Handle, TMonitorDefaultTo Default) const {
  for (TCustomForm* f : forms_)
    if (f->HandleAllocated() && f->Handle()->WindowId() == Handle) return MonitorFromRect(f->BoundsRect(), Default);
  // An unknown handle has no bounds to measure from, so mdNearest also gives the primary monitor.
  return Default == mdPrimary ? PrimaryMonitor() : Default == mdNearest ? PrimaryMonitor() : nullptr;
}

int TScreen::Width() const { return PrimaryMonitor()->Width(); }

int TScreen::Height() const { return PrimaryMonitor()->Height(); }

int TScreen::DesktopWidth() const {
  loadMonitors();
  // The starting values give way to the first monitor's edges. Monitors at -1280..0 and 0..1920
  // give 1920 - (-1280) = 3200, whereas Width counts the primary one alone.
  int left = INT_MAX, right = INT_MIN;
  for (const auto& m : monitors_) {
    left = std::min(left, m->Left());
    right = std::max(right, m->Left() + m->Width());
  }
  return right - left;
}

int TScreen::DesktopHeight() const {
  loadMonitors();
  int top = INT_MAX, bottom = INT_MIN;
  for (const auto& m : monitors_) {
    top = std::min(top, m->Top());
    bottom = std::max(bottom, m->Top() + m->Height());
  }
  return bottom - top;
}

TRect TScreen::WorkAreaRect() const { return PrimaryMonitor()->WorkareaRect(); }

TStrings* TScreen::Fonts() {
  // Built and sorted on the first call; the screen keeps ownership, so callers must not free the
  // list.
  if (!fonts_) {
    fonts_ = std::make_unique<TStringList>();
    for (const std::string& f : WidgetSet().FontNames()) fonts_->Add(f);
    fonts_->Sort();
  }
  return fonts_.get();
}
