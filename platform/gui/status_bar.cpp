/*
 * Describes, lays out and paints a status bar that shows either one simple text or a row of
 * panels. Setters only store a value and report the change; the drawing waits for the next Paint,
 * which reads the stored state again. Painting and hit testing both take panel positions from
 * PanelRect, so what is drawn and what is found under the mouse agree. While the bar lives, a
 * handler registered with Application brings in hints, which end up in the simple text or in panel
 * 0 unless OnHint takes them.
 */
#include "platform/gui/status_bar.h"

#include <algorithm>

#include "platform/classes/publish.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/theme_services.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The tables carry no numbers, so a name's place is its value: psOwnerDraw stands second and is 1.
// Keep them in step with the enums in the header.
constexpr const char* panelStyleNames[] = {"psText", "psOwnerDraw"};
constexpr const char* panelBevelNames[] = {"pbNone", "pbLowered", "pbRaised"};
// These describe the three arguments of TDrawPanelEvent in call order. The C++ signature passes
// the first two as plain TObject pointers; the class names are given only here.
constexpr TParamInfo drawPanelParams[] = {{0, "StatusBar", "TStatusBar", &TI_ClassParameter},
                                          {0, "Panel", "TStatusPanel", &TI_ClassParameter},
                                          {pfConst, "Rect", "TRect", nullptr}};
}  // namespace

// With constinit these are ready before any dynamic initialisation runs, so static objects
// elsewhere can refer to them in any order.
constinit const TTypeInfo TI_TStatusPanelStyle = EnumTypeInfo("TStatusPanelStyle", panelStyleNames);
constinit const TTypeInfo TI_TStatusPanelBevel = EnumTypeInfo("TStatusPanelBevel", panelBevelNames);
constinit const TTypeInfo TI_TDrawPanelEvent = MethodTypeInfo("TDrawPanelEvent", mkProcedure, drawPanelParams);

VELKO_CLASS_DEFINE(TStatusPanel, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TStatusPanels, TCollection, nullptr)
VELKO_CLASS_DEFINE(TStatusBar, TCustomControl, nullptr)

VELKO_PUBLISH(TStatusPanel) {
  using S = TStatusPanel;
  // clang-format off
  P.List({
      Property("Alignment", &TI_TAlignment, &S::Alignment, &S::SetAlignment).Default(taLeftJustify),
      Property("Bevel", &TI_TStatusPanelBevel, &S::Bevel, &S::SetBevel).Default(pbLowered),
      Property("Style", &TI_TStatusPanelStyle, &S::Style, &S::SetStyle).Default(psText),
      Property("Text", &TI_AnsiString, &S::Text, &S::SetText),
      Property("Width", &TI_LongInt, &S::Width, &S::SetWidth).Default(50),
  });
  // clang-format on
}
VELKO_PUBLISH(TStatusPanels) {}
// The defaults listed here agree with a newly constructed bar. SimplePanel's 1 is the value set in
// the constructor, not the false of the field's initialiser, so a change to one needs a change to
// the other.
VELKO_PUBLISH(TStatusBar) {
  using B = TStatusBar;
  // clang-format off
  P.List({
      Align, Anchors,
      Property("AutoHint", &TI_Boolean, &B::AutoHint, &B::SetAutoHint).Default(0),
      BorderSpacing, BorderWidth, Color, Constraints, DragCursor, DragKind, DragMode, Enabled, Font,
      Property("Panels", ClassTypeInfo(TStatusPanels::StaticClass()), &B::Panels, &B::SetPanels),
      ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint,
      Property("SimplePanel", &TI_Boolean, &B::SimplePanel, &B::SetSimplePanel).Default(1),
      Property("SimpleText", &TI_AnsiString, &B::SimpleText, &B::SetSimpleText),
      Property("SizeGrip", &TI_Boolean, &B::SizeGrip, &B::SetSizeGrip).Default(1),
      Visible,
      OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
      Event("OnDrawPanel", &B::OnDrawPanel),
      OnEndDrag,
      Event("OnHint", &B::OnHint),
      OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnResize, OnStartDrag,
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TStatusPanel, TStatusPanels

void TStatusPanel::Assign(TPersistent* Source) {
  // The cast also gives null for a null Source, so that case goes to the base class as well, like
  // an object of another class.
  auto* other = dynamic_cast<TStatusPanel*>(Source);
  if (!other) return TCollectionItem::Assign(Source);
  // The fields are copied directly instead of through the setters, so that the whole assignment
  // reports one change and not five.
  text_ = other->text_;
  width_ = other->width_;
  alignment_ = other->alignment_;
  bevel_ = other->bevel_;
  style_ = other->style_;
  Changed(false);
}

TStatusBar* TStatusPanel::StatusBar() const {
  // A panel held by some other kind of collection, or by none, has no bar and yields null.
  auto* panels = dynamic_cast<TStatusPanels*>(Collection());
  return panels ? panels->StatusBar() : nullptr;
}

void TStatusPanel::SetText(const std::string& Value) {
  text_ = Value;
  Changed(false);
}

void TStatusPanel::SetWidth(int Value) {
  // A negative width is stored as 0, which keeps the running sum in PanelRect from ever moving
  // left.
  width_ = std::max(0, Value);
  Changed(false);
}

void TStatusPanel::SetAlignment(TAlignment Value) {
  alignment_ = Value;
  Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel Value) {
  bevel_ = Value;
  Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  style_ = Value;
  Changed(false);
}

TStatusPanels::TStatusPanels(TStatusBar* AOwner) : TCollection(TStatusPanel::StaticClass()), owner_(AOwner) {}

// The cast is unchecked; it relies on the constructor having named TStatusPanel as the item class.
TStatusPanel* TStatusPanels::Items(int Index) const { return static_cast<TStatusPanel*>(TCollection::Items(Index)); }

TPersistent* TStatusPanels::GetOwner() { return owner_; }

// The item is ignored: one panel's width moves those after it, so the whole bar is repainted.
void TStatusPanels::Update(TCollectionItem*) {
  if (owner_) owner_->Invalidate();
}

// ---------------------------------------------------------------------------
// TStatusBar

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), panels_(new TStatusPanels(this)) {
  SetBounds(0, 0, 100, 23);
  SetAlign(alBottom);
  // Overrides the field's initialiser, so a new bar shows its simple text until SimplePanel is
  // turned off.
  simplePanel_ = true;
  // The handler captures this and is registered under this, which lets the destructor remove it
  // without keeping the function itself.
  if (Application) Application->AddHandler(ahtHint, this, [this] { applicationHint(); });
}

TStatusBar::~TStatusBar() {
  // Needed because the registered handler holds a bare pointer to the bar; a hint arriving later
  // would otherwise call into a destroyed object.
  if (Application) Application->RemoveHandlers(this);
}

void TStatusBar::applicationHint() {
  if (!autoHint_ || !Application) return;
  // An assigned OnHint replaces the built-in display; the handler has to show the hint itself.
  if (OnHint.Assigned()) return OnHint(this);
  // The hint's long part, after "|".
  std::string hint = Application->Hint();
  // Cuts at the first bar: "Save|Saves the file" gives "Saves the file", and a hint without a bar
  // is kept whole.
  if (auto bar = hint.find('|'); bar != std::string::npos) hint = hint.substr(bar + 1);
  // Without panels there is no item 0 to write to, so the text goes to the simple text then too.
  if (simplePanel_ || panels_->Count() == 0) SetSimpleText(hint);
  else panels_->Items(0)->SetText(hint);
}

void TStatusBar::SetSimplePanel(bool Value) {
  simplePanel_ = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const std::string& Value) {
  simpleText_ = Value;
  Invalidate();
}

// Nothing painted depends on this flag, so no repaint is asked for; it is read when the next hint
// arrives.
void TStatusBar::SetAutoHint(bool Value) { autoHint_ = Value; }

void TStatusBar::SetSizeGrip(bool Value) {
  sizeGrip_ = Value;
  Invalidate();
}

// Index must be from 0 to Count - 1. With widths 50, 80 and 60 in a client width of 300, panel 1
// spans 50 to 130 and panel 2 spans 130 to 300. If the client is only 100 wide, panel 2 becomes
// the empty span 130 to 130 and not a reversed one.
TRect TStatusBar::PanelRect(int Index) const {
  auto* self = const_cast<TStatusBar*>(this);
  int left = 0;
  for (int i = 0; i < Index; ++i) left += panels_->Items(i)->Width();
  int right = Index == panels_->Count() - 1 ? std::max(left, self->ClientWidth())
                                            : left + panels_->Items(Index)->Width();
  return Rect(left, 0, right, self->ClientHeight());
}

int TStatusBar::GetPanelIndexAt(int X, int Y) const {
  // In simple mode the panels may exist but are not shown, so none can be hit.
  if (simplePanel_ || Y < 0 || Y >= const_cast<TStatusBar*>(this)->ClientHeight()) return -1;
  for (int i = 0; i < panels_->Count(); ++i)
    if (PanelRect(i).Contains(X, Y)) return i;
  return -1;
}

void TStatusBar::Paint() {
  TCanvas* c = Canvas();
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  c->Font()->Assign(Font());
  const TThemedElementDetails plain{TThemedPart::StatusPanel, IsEnabled() ? tstNormal : tstDisabled};
  if (simplePanel_) {
    TRect r = Rect(0, 0, ClientWidth(), ClientHeight());
    ThemeServices().DrawText(c, plain, simpleText_, ThemeServices().ContentRect(plain, r), 0);
  } else {
    for (int i = 0; i < panels_->Count(); ++i) {
      TStatusPanel* panel = panels_->Items(i);
      TRect r = PanelRect(i);
      if (panel->Bevel() != pbNone) ThemeServices().DrawElement(c, plain, r);
      // Taken for panels without a bevel too, so their text lines up with that of their
      // neighbours.
      TRect content = ThemeServices().ContentRect(plain, r);
      if (panel->Style() == psOwnerDraw) {
        // The event handler may free the panel, so a reference is taken before the call and looked
        // up after it, without touching the pointer. If the panel is gone, the collection has
        // changed under the loop and painting of the panels stops.
        std::int64_t ref = LiveObjects::RefOf(panel);
        OnDrawPanel(this, panel, content);
        if (!LiveObjects::Resolve(ref)) break;
        continue;
      }
      int width = c->TextWidth(panel->Text());
      // In a content box from 4 to 104, a text 30 wide starts at 74 when right-justified and at 39
      // when centred. A text wider than the box starts at its left edge in both cases, so its
      // beginning stays visible.
      if (panel->Alignment() == taRightJustify) content.Left = std::max(content.Left, content.Right - width);
      else if (panel->Alignment() == taCenter) content.Left += std::max(0, (content.Width() - width) / 2);
      ThemeServices().DrawText(c, plain, panel->Text(), content, 0);
    }
  }
  TCustomControl::Paint();
}
