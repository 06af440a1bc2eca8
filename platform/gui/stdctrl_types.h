// The value types of the standard controls, menus and actions with the
// platform's names and ordinals, and their type information.
#pragma once

#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"

enum TEditCharCase { ecNormal, ecUppercase, ecLowerCase };
enum TEchoMode { emNormal, emNone, emPassword };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };
enum TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };
enum TComboBoxStyle {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable,
  csOwnerDrawEditableFixed,
  csOwnerDrawEditableVariable
};
enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual };
enum TListBoxOption { lboDrawFocusRect };
using TListBoxOptions = TSetOf<TListBoxOption>;
enum TStaticBorderStyle { sbsNone, sbsSingle, sbsSunken };
enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };
enum TPopupAlignment { paLeft, paRight, paCenter };
enum TTrackButton { tbRightButton, tbLeftButton };
enum TGlyphShowMode { gsmAlways, gsmNever, gsmApplication, gsmSystem };
enum TColumnLayout { clHorizontalThenVertical, clVerticalThenHorizontal };
// Where a button or a title puts its image beside the text.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// How an item is shown when its control lets the program draw it.
enum TOwnerDrawStateType {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit,
  odBackgroundPainted
};
using TOwnerDrawState = TSetOf<TOwnerDrawStateType>;

extern const TTypeInfo TI_TEditCharCase, TI_TEchoMode, TI_TScrollStyle, TI_TScrollCode, TI_TComboBoxStyle,
    TI_TListBoxStyle, TI_TListBoxOption, TI_TListBoxOptions, TI_TStaticBorderStyle, TI_TCheckBoxState,
    TI_TPopupAlignment, TI_TTrackButton, TI_TGlyphShowMode, TI_TColumnLayout, TI_TButtonLayout, TI_TOwnerDrawStateType,
    TI_TOwnerDrawState;
