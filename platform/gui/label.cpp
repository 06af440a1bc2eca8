/*
 * Publishes the label's properties and does its text measuring and painting. Both
 * CalculatePreferredSize() and Paint() get their text from lines(), which splits the display text
 * at line feeds and, with word wrap, at spaces, so the size asked for and the text drawn break by
 * the same rules. The setters return early on an unchanged value; those that can alter the text's
 * extent call AdjustSize() before Invalidate(). The focus control is held by a plain pointer that
 * free notifications keep from dangling.
 */
#include "platform/gui/label.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/win_control.h"

using namespace Published;
using namespace SharedControlProperty;

VELKO_CLASS_DEFINE(TCustomLabel, TGraphicControl, nullptr)
VELKO_CLASS_DEFINE(TLabel, TCustomLabel, nullptr)

VELKO_PUBLISH(TCustomLabel) {}
// Each Default repeats the value a new label starts with, set by a member initializer or, for
// AutoSize, by the constructor, so the two places must change together.
VELKO_PUBLISH(TLabel) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Align,
      Property("Alignment", &TI_TAlignment, &TCustomLabel::Alignment, &TCustomLabel::SetAlignment)
          .Default(taLeftJustify),
      Anchors,
      Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default(1),
      BiDiMode, BorderSpacing, Caption, Color, Constraints, DragCursor, DragKind, DragMode, Enabled,
      Property("FocusControl", ClassTypeInfo(TWinControl::StaticClass()), &TCustomLabel::FocusControl,
               &TCustomLabel::SetFocusControl),
      Font,
      Property("Layout", &TI_TTextLayout, &TCustomLabel::Layout, &TCustomLabel::SetLayout).Default(tlTop),
      Field("OptimalFill", &TI_Boolean, &TCustomLabel::OptimalFill).Default(0),
      ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("ShowAccelChar", &TI_Boolean, &TCustomLabel::ShowAccelChar, &TCustomLabel::SetShowAccelChar).Default(1),
      ShowHint,
      Property("Transparent", &TI_Boolean, &TCustomLabel::Transparent, &TCustomLabel::SetTransparent).Default(1),
      Visible,
      Property("WordWrap", &TI_Boolean, &TCustomLabel::WordWrap, &TCustomLabel::SetWordWrap).Default(0),
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnMouseDown,
      OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnMouseWheelDown, OnMouseWheelUp, OnResize,
      OnStartDrag,
  });
  // clang-format on
}

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
}

std::string TCustomLabel::DisplayText() const { return showAccelChar_ ? StripHotkey(Caption()) : Caption(); }

// The lines shown: the caption's own lines, and with WordWrap broken between
// words to fit Width.
std::vector<std::string> TCustomLabel::lines(TCanvas* C, int Width) const {
  std::vector<std::string> out;
  std::string text = DisplayText();
  std::size_t start = 0;
  // Each pass takes one caption line. The loop ends only after a piece with no line feed behind
  // it, so "A\n" gives two lines, "A" and an empty one.
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Wrapping needs a positive Width; with zero or less the caption line stays whole, as does one
    // that already fits.
    if (!wordWrap_ || Width <= 0 || C->TextWidth(line) <= Width) {
      out.push_back(line);
    } else {
      std::string current;
      std::size_t pos = 0;
      while (pos < line.size()) {
        std::size_t sp = line.find(' ', pos);
        std::string word = line.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
        std::string candidate = current.empty() ? word : current + " " + word;
        // A word moves down only when the current line holds something, so a word wider than Width
        // gets a line to itself and is not split. With 10 pixels a character and Width 60, "aa bbb
        // cc" keeps "aa bbb" (60) and breaks before "cc" (90).
        if (!current.empty() && C->TextWidth(candidate) > Width) {
          out.push_back(current);
          current = word;
        } else {
          current = candidate;
        }
        if (sp == std::string::npos) break;
        pos = sp + 1;
      }
      // The loop pushes a line only when the next word overflows it, so the last one is still
      // pending here.
      out.push_back(current);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

void TCustomLabel::CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) {
  TCanvas* c = Canvas();
  // Widths and heights depend on the canvas font, so the label's font must be in place before
  // anything is measured.
  c->Font()->Assign(Font());
  auto ls = lines(c, wordWrap_ ? Width() : 0);
  int w = 0;
  for (const std::string& l : ls) w = std::max(w, c->TextWidth(l));
  // With word wrap the width is an input, not a result: PreferredWidth stays as the caller passed
  // it and only the height follows the text.
  if (!wordWrap_) PreferredWidth = w;
  PreferredHeight = int(ls.size()) * c->TextHeight("Wg");
}

void TCustomLabel::Paint() {
  TCanvas* c = Canvas();
  if (!transparent_) {
    c->Brush()->SetColor(BackgroundColor());
    c->Brush()->SetStyle(bsSolid);
    c->FillRect(Rect(0, 0, Width(), Height()));
  }
  c->Brush()->SetStyle(bsClear);
  if (!IsEnabled()) c->Font()->SetColor(clGrayText);
  auto ls = lines(c, Width());
  int lineHeight = c->TextHeight("Wg");
  int total = int(ls.size()) * lineHeight;
  // With Height 50 and two lines of 15, total is 30, so y starts at 10 for tlCenter and 20 for
  // tlBottom. Text taller than the label gives a negative y in both cases, and its first lines
  // begin above the top edge.
  int y = layout_ == tlCenter ? (Height() - total) / 2 : layout_ == tlBottom ? Height() - total : 0;
  for (const std::string& l : ls) {
    int w = c->TextWidth(l);
    int x = alignment_ == taCenter ? (Width() - w) / 2 : alignment_ == taRightJustify ? Width() - w : 0;
    c->TextRect(Rect(0, 0, Width(), Height()), x, y, l);
    y += lineHeight;
  }
}

void TCustomLabel::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout v) {
  if (layout_ == v) return;
  layout_ = v;
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool v) {
  if (wordWrap_ == v) return;
  wordWrap_ = v;
  AdjustSize();
  Invalidate();
}

void TCustomLabel::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool v) {
  if (showAccelChar_ == v) return;
  showAccelChar_ = v;
  AdjustSize();
  Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* v) {
  if (focusControl_ == v) return;
  // The old control's notification is withdrawn before the pointer is replaced; the new one is
  // registered so that Notification() hears of its removal.
  if (focusControl_) focusControl_->RemoveFreeNotification(this);
  focusControl_ = v;
  if (v) v->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == focusControl_) focusControl_ = nullptr;
}
