/*
 * Fills the colour combo box and list box with colour names, draws their rows and turns names back
 * into colours. An item stores its name alone, so the drawing, the search for a colour and the
 * selection all go through ColorOfItemName, apart from the custom item, whose colour the box
 * itself holds. Each constructor sets a fixed owner-drawn style and then fills the items from the
 * default set; a later change of Style fills them again through the same function.
 */
#include "platform/gui/color_box.h"

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/canvas.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The names stand in the order of the values of TColorBoxStyles, so a new value needs its name at
// the same position.
constexpr const char* styleNames[] = {"cbStandardColors", "cbExtendedColors", "cbSystemColors", "cbIncludeNone",
                                      "cbIncludeDefault", "cbCustomColor",    "cbPrettyNames",  "cbCustomColors"};

// Both constructors fill from this set and both published Style properties name it as their
// default, so the two uses have to stay equal.
constexpr TColorBoxStyle defaultStyle{cbStandardColors, cbExtendedColors, cbSystemColors};

// The platform's colour names fall into standard (the sixteen basic colours),
// extended (the four after them), none and default, and system colours.
enum TColorGroup { cgStandard, cgExtended, cgSpecial, cgSystem };
// The two special values are tested first so that they cannot land in a later group. Whatever no
// test catches counts as standard.
TColorGroup groupOf(TColor c) {
  if (c == clNone || c == clDefault) return cgSpecial;
  if (c & 0x80000000) return cgSystem;
  for (TColor extended : {clMoneyGreen, clSkyBlue, clCream, clMedGray})
    if (c == extended) return cgExtended;
  return cgStandard;
}

// clNone and clDefault share a group but each has its own flag, hence the second look at c in the
// last case.
bool listed(TColorBoxStyle style, TColor c) {
  switch (groupOf(c)) {
    case cgStandard: return style.Contains(cbStandardColors);
    case cgExtended: return style.Contains(cbExtendedColors);
    case cgSystem: return style.Contains(cbSystemColors);
    case cgSpecial: return style.Contains(c == clNone ? cbIncludeNone : cbIncludeDefault);
  }
  return false;
}

}  // namespace

const char* const CustomColorItemName = "Custom...";

void FillColorItems(TStrings* items, TColorBoxStyle style) {
  items->BeginUpdate();
  items->Clear();
  // The custom item has to be at index 0, because hasCustomItem looks for it there and SetSelected
  // then starts its search at 1.
  if (style.Contains(cbCustomColor)) items->Add(CustomColorItemName);
  // A pretty name drops the first two characters, so "clRed" is listed as "Red"; ColorOfItemName
  // puts the "cl" back when it reads the item.
  for (const TColorName& n : ColorNames())
    if (listed(style, n.Value)) items->Add(style.Contains(cbPrettyNames) ? std::string(n.Name + 2) : n.Name);
  items->EndUpdate();
}

// A name that is no colour reads as clBlack and would match a search for black. Callers with a
// custom item therefore pass 1 as first.
int IndexOfColorItem(TStrings* items, TColor c, int first) {
  for (int i = first; i < items->Count(); ++i)
    if (ColorOfItemName(items->Get(i)) == c) return i;
  return -1;
}

// A swatch of the item's colour at the left, framed, and the name after it.
void DrawColorItem(TCanvas* canvas, TCanvasDevice* device, TColor background, const std::string& name, TColor color,
                   const TRect& r, TOwnerDrawState state) {
  // The canvas borrows the device for this one item and gives it up at the end, so nothing may
  // draw through it after the last line.
  canvas->SetDevice(device);
  const bool selected = state.Contains(odSelected);
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(selected ? clHighlight : background);
  canvas->FillRect(r);
  // A row 20 high gives a side of 16: the swatch spans 2 to 18 from the row's left edge and the
  // name starts at 22. Rows lower than 4 get an empty swatch instead of a negative one.
  const int side = std::max(0, r.Bottom - r.Top - 4);
  const TRect swatch = Rect(r.Left + 2, r.Top + 2, r.Left + 2 + side, r.Top + 2 + side);
  canvas->Brush()->SetColor(color);
  canvas->FillRect(swatch);
  canvas->Brush()->SetColor(clBlack);
  canvas->FrameRect(swatch);
  // With a clear brush the text leaves the row's background as it was filled above.
  canvas->Brush()->SetStyle(bsClear);
  canvas->Font()->SetColor(selected ? clHighlightText : clWindowText);
  canvas->TextRect(r, swatch.Right + 4, r.Top + (r.Bottom - r.Top - canvas->TextHeight(name)) / 2, name);
  canvas->SetDevice(nullptr);
}

bool PickColor(TColor& Color) {
  TColorDialog dialog(nullptr);
  dialog.Color = Color;
  if (!dialog.Execute()) return false;
  Color = dialog.Color;
  return true;
}

constinit const TTypeInfo TI_TColorBoxStyles = EnumTypeInfo("TColorBoxStyles", styleNames);
constinit const TTypeInfo TI_TColorBoxStyle = SetTypeInfo("TColorBoxStyle", &TI_TColorBoxStyles);

TColor ColorOfItemName(const std::string& Name) {
  std::int64_t c;
  // The name is tried as it stands and then with "cl" before it, so both "clRed" and "Red" are
  // found. c is read only after one of the calls has succeeded.
  if (IdentToColor(Name, c) || IdentToColor("cl" + Name, c)) return TColor(c);
  return clBlack;
}

VELKO_CLASS_DEFINE(TCustomColorBox, TCustomComboBox, nullptr)
VELKO_CLASS_DEFINE(TColorBox, TCustomColorBox, nullptr)
VELKO_CLASS_DEFINE(TCustomColorListBox, TCustomListBox, nullptr)
VELKO_CLASS_DEFINE(TColorListBox, TCustomColorListBox, nullptr)

VELKO_PUBLISH(TCustomColorBox) {}
VELKO_PUBLISH(TColorBox) {
  using B = TCustomColorBox;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints,
      Field("DefaultColorColor", &TI_TGraphicsColor, &B::DefaultColorColor).Default(clBlack),
      Field("NoneColorColor", &TI_TGraphicsColor, &B::NoneColorColor).Default(clBlack),
      Property("Selected", &TI_TGraphicsColor, &B::Selected, &B::SetSelected).Default(clBlack),
      Property<B>("Style", &TI_TColorBoxStyle, &B::Style, &B::SetStyle).Default(defaultStyle.Bits),
      DragCursor, DragMode, Enabled, Font, ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder,
      TabStop, Visible,
      Event("OnChange", &TCustomComboBox::OnChange),
      Event("OnCloseUp", &TCustomComboBox::OnCloseUp),
      OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
      Event("OnDropDown", &TCustomComboBox::OnDropDown),
      OnEditingDone, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseMove, OnMouseUp,
      Event("OnSelect", &TCustomComboBox::OnSelect),
      OnStartDrag, OnUTF8KeyPress,
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomColorListBox) {}
VELKO_PUBLISH(TColorListBox) {
  using B = TCustomColorListBox;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints, DragCursor, DragMode, Enabled, Font,
      Property("Selected", &TI_TGraphicsColor, &B::Selected, &B::SetSelected).Default(clBlack),
      Property<B>("Style", &TI_TColorBoxStyle, &B::Style, &B::SetStyle).Default(defaultStyle.Bits),
      ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible,
      OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress,
      OnKeyUp, OnMouseDown, OnMouseMove, OnMouseUp,
      Event("OnSelectionChange", &TCustomListBox::OnSelectionChange),
      OnStartDrag, OnUTF8KeyPress,
  });
  // clang-format on
}

TCustomColorBox::TCustomColorBox(TComponent* AOwner) : TColorItemsOf<TCustomComboBox>(AOwner) {
  // The base is named because TColorItemsOf has a SetStyle of its own, which takes the set of
  // colours. This style also makes the combo box one to choose from, without free text.
  TCustomComboBox::SetStyle(csOwnerDrawFixed);
  fillDefault(defaultStyle);
  // This needs the filled list, since it looks for the black item there.
  SetSelected(clBlack);
}

TCustomColorListBox::TCustomColorListBox(TComponent* AOwner) : TColorItemsOf<TCustomListBox>(AOwner) {
  TCustomListBox::SetStyle(lbOwnerDrawFixed);
  fillDefault(defaultStyle);
}
