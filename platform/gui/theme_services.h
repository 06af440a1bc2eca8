// Theme services: the toolkit's look for the parts of controls the library
// paints itself (header items, push and tool buttons, check and radio boxes,
// tree expanders, tabs, status panels, tool bars), drawn onto a TCanvas so that
// owner drawing and hit tests work on the same pixels. The Qt layer draws them
// with the Fusion style, whatever style the application's own windows use.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gui/graphics_types.h"

class TCanvas;

enum class TThemedPart {
  HeaderItem,
  PushButton,
  ToolButton,
  CheckBox,
  RadioButton,
  TreeExpander,
  Tab,
  StatusPanel,
  ToolBar,
  Frame,  // the sunken border of a list or tree
};

// State flags of a themed part, combined with |.
enum TThemedState : std::uint32_t {
  tstNormal = 0,
  tstHot = 1,
  tstPressed = 2,
  tstDisabled = 4,
  tstChecked = 8,  // check box ticked, tool button down, tab active
  tstMixed = 16,   // check box grayed
  tstFocused = 32,
  tstExpanded = 64,  // tree expander open
  tstSelected = 128,
};

struct TThemedElementDetails {
  TThemedPart Part = TThemedPart::PushButton;
  std::uint32_t State = tstNormal;
};

// Where themed text sits in its rectangle, combined with |.
enum TThemedTextFlag : std::uint32_t {
  ttfLeft = 0,
  ttfCenter = 1,
  ttfRight = 2,
  ttfTop = 0,
  ttfVCenter = 4,
  ttfBottom = 8,
  ttfSingleLine = 16,
  ttfWordBreak = 32,
  ttfEndEllipsis = 64,
};

class TThemeServices {
 public:
  virtual ~TThemeServices() = default;
  // Paints the part into R on the canvas (its origin and clipping apply).
  virtual void DrawElement(TCanvas* Canvas, const TThemedElementDetails& Details, const TRect& R) = 0;
  // Text in the colour the part uses for its state, in the canvas's font.
  virtual void DrawText(TCanvas* Canvas, const TThemedElementDetails& Details, const std::string& Text, const TRect& R,
                        std::uint32_t Flags) = 0;
  // The natural size of parts that have one (check box, radio button, tree
  // expander); {0, 0} for parts that fill any rectangle.
  virtual TSize GetDetailSize(const TThemedElementDetails& Details) = 0;
  // The inside of R that holds a part's content (text and image), past its borders.
  virtual TRect ContentRect(const TThemedElementDetails& Details, const TRect& R) = 0;
};

// The process's theme services (the toolkit is started on first use).
TThemeServices& ThemeServices();
