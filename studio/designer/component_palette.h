// The component palette: one page per page name on a page control, each page a
// panel whose first button is the page's selection button and whose further
// buttons each stand for a component class. The buttons of one page act as one
// radio group; a click on a component button picks the class the next click on
// a design surface inserts.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/glyph_buttons.h"

class TCustomImageList;
class TPageControl;

class TComponentButton : public TSpeedButton {
  VELKO_CLASS_DECLARE(TComponentButton)
 public:
  using TSpeedButton::TSpeedButton;
  // nullptr for a page's selection button.
  TClass ComponentClass = nullptr;
  // The picture, read when the button is first painted or its glyph asked
  // for: the palette has a button for each of some two hundred classes, most
  // of them on pages not shown.
  TBitmap* Glyph();
  void SetGlyphSource(std::function<void(TBitmap*)> Source) { glyphSource_ = std::move(Source); }
  void Paint() override;

 private:
  std::function<void(TBitmap*)> glyphSource_;
};

struct TPaletteSettings {
  TPageControl* Pages = nullptr;
  TComponent* Owner = nullptr;  // owns the pages' panels
  // Picture 0: the selection arrow; picture 1: a class without a picture of its own.
  TCustomImageList* Images = nullptr;
  // The program folder with a trailing "/": pictures may lie in Bmp/<Page>/<Class>.bmp.
  std::string ExeFolder;
  TNotifyEvent OnButtonClick;
};

// Adds a button for AClass to the page named Page, making the page when it is
// new. Raises for a nil class and for a class the page has already.
TComponentButton* RegisterPaletteButton(const TPaletteSettings& Palette, const std::string& Page, TClass AClass);
// Sets the active page's selection button down.
void ResetPaletteSelection(TPageControl* Pages);
// Every component button of every page, page by page.
void ForEachPaletteButton(TPageControl* Pages, const std::function<void(TComponentButton*)>& Proc);
