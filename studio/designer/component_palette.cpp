/*
 * Builds the palette's pages and buttons and finds them again by their place in the control tree.
 * No list of buttons is kept here: a page is found by its caption, its panel as the first panel on
 * the sheet, and the selection button as control 0 of that panel. Registration therefore has to
 * create the selection button before any component button. Pictures that come from resources are
 * loaded only when a button is painted or asked for its glyph.
 */
#include "studio/designer/component_palette.h"

#include <sys/stat.h>

#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "platform/gui/panel.h"
#include "platform/gui/tab_control.h"
#include "platform/rtl/sysutils_exceptions.h"

VELKO_CLASS_DEFINE(TComponentButton, TSpeedButton, nullptr)

namespace {
constexpr int buttonSize = 28;

bool fileExists(const std::string& Name) {
  struct stat st {};
  return ::stat(Name.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TPanel* pagePanel(TTabSheet* Sheet) {
  for (int i = 0; i < Sheet->ControlCount(); ++i)
    if (auto* panel = dynamic_cast<TPanel*>(Sheet->Controls(i))) return panel;
  return nullptr;
}

TComponentButton* newButton(const TPaletteSettings& Palette, TPanel* Panel) {
  auto* button = new TComponentButton(Panel);
  button->SetParent(Panel);
  button->SetBounds(0, 0, buttonSize, buttonSize);
  button->SetFlat(true);
  button->SetGroupIndex(1);
  button->SetShowHint(true);
  button->OnClick = Palette.OnButtonClick;
  return button;
}

void setImage(const TPaletteSettings& Palette, TComponentButton* Button, int Index) {
  // An index past the end of the list leaves the button without a glyph instead of failing: with
  // one picture in the list, index 1 does nothing.
  if (!Palette.Images || Index >= Palette.Images->Count()) return;
  TBitmap bitmap;
  Palette.Images->GetBitmap(Index, &bitmap);
  Button->SetGlyph(&bitmap);
}
}  // namespace

TComponentButton* RegisterPaletteButton(const TPaletteSettings& Palette, const std::string& Page, TClass AClass) {
  if (!AClass) throw Exception("Can not register component in " + Page + " ComponentClass = nil");
  TTabSheet* sheet = nullptr;
  for (int i = 0; i < Palette.Pages->PageCount() && !sheet; ++i)
    if (Palette.Pages->Pages(i)->Caption() == Page) sheet = Palette.Pages->Pages(i);
  TPanel* panel = sheet ? pagePanel(sheet) : nullptr;
  if (!panel) {
    panel = new TPanel(Palette.Owner);
    panel->SetBevelOuter(bvNone);
    sheet = new TTabSheet(Palette.Owner);
    sheet->SetPageControl(Palette.Pages);
    sheet->SetCaption(Page);
    panel->SetParent(sheet);
    panel->SetBounds(0, 0, sheet->ClientWidth(), sheet->ClientHeight());
    panel->SetAlign(alClient);
    panel->SetCaption("");
    // Has to be the panel's first control: ResetPaletteSelection takes control 0, and the loops
    // over component buttons start at 1. Its ComponentClass stays null.
    TComponentButton* selection = newButton(Palette, panel);
    setImage(Palette, selection, 0);
  }
  // Checked before the button is made, so a duplicate leaves the page as it was. The same class
  // may still stand on another page.
  for (int i = 1; i < panel->ControlCount(); ++i)
    if (auto* b = dynamic_cast<TComponentButton*>(panel->Controls(i)); b && b->ComponentClass == AClass)
      throw Exception(std::string("The component a ") + AClass->name + " is already registered");

  TComponentButton* button = newButton(Palette, panel);
  int n = panel->ControlCount();
  // The count includes the selection button and the new one: the first component button has n = 2
  // and lands at 28 + 17 = 45, the next at 73.
  button->SetLeft(n == 1 ? 35 : (n - 1) * buttonSize + 17);
  std::string className = AClass->name;
  button->SetHint(className.substr(1));
  button->ComponentClass = AClass;
  TBitmap glyph;
  std::string file = Palette.ExeFolder + "Bmp/" + Page + "/" + className + ".bmp";
  if (ImageResourceExists(className)) {
    // Only the names are captured, by value, since the source runs long after this call has
    // returned. The file is tried only when the resource fails to load.
    button->SetGlyphSource([className, file](TBitmap* Glyph) {
      if (LoadImageResource(Glyph, className) || !fileExists(file)) return;
      try {
        Glyph->LoadFromFile(file);
      } catch (const std::exception&) {
        // Read while painting: a broken file leaves the button without a picture.
      }
    });
  } else if (fileExists(file)) {
    glyph.LoadFromFile(file);
    button->SetGlyph(&glyph);
  } else {
    setImage(Palette, button, 1);
  }
  return button;
}

TBitmap* TComponentButton::Glyph() {
  if (glyphSource_) {
    // The source is taken out of the member before it runs, so it runs once, and a repaint set off
    // by the new picture can't start it again.
    const std::function<void(TBitmap*)> source = std::move(glyphSource_);
    glyphSource_ = nullptr;
    source(TSpeedButton::Glyph());
  }
  return TSpeedButton::Glyph();
}

void TComponentButton::Paint() {
  // Called for its effect: it loads a waiting picture before the base class draws.
  Glyph();
  TSpeedButton::Paint();
}

void ResetPaletteSelection(TPageControl* Pages) {
  TTabSheet* sheet = Pages ? Pages->ActivePage() : nullptr;
  TPanel* panel = sheet ? pagePanel(sheet) : nullptr;
  // Without pages, an active page or a panel with buttons there is nothing to select.
  if (!panel || panel->ControlCount() == 0) return;
  if (auto* selection = dynamic_cast<TComponentButton*>(panel->Controls(0))) selection->SetDown(true);
}

void ForEachPaletteButton(TPageControl* Pages, const std::function<void(TComponentButton*)>& Proc) {
  for (int p = 0; Pages && p < Pages->PageCount(); ++p) {
    TPanel* panel = pagePanel(Pages->Pages(p));
    for (int i = 1; panel && i < panel->ControlCount(); ++i)
      if (auto* b = dynamic_cast<TComponentButton*>(panel->Controls(i))) Proc(b);
  }
}
