/*
 * Builds the run-time descriptions of the enums and sets declared in the header, so that values
 * can be matched with their names. Each enum has a table of names private to this unit, and its
 * public TI_ object is made from that table; the set descriptions point to the description of
 * their element. The tables hold no numbers, so the order of the names alone ties them to the
 * values. An enumerator added or moved in the header must be added or moved here too.
 */
#include "platform/gui/stdctrl_types.h"

#include "platform/classes/publish.h"

namespace {
// The spelling follows the enumerators to the letter, including the uneven capitals of ecUppercase
// and ecLowerCase.
constexpr const char* charCaseNames[] = {"ecNormal", "ecUppercase", "ecLowerCase"};
constexpr const char* echoNames[] = {"emNormal", "emNone", "emPassword"};
// Seven names for the values 0 to 6; the three automatic styles follow the four fixed ones.
constexpr const char* scrollStyleNames[] = {"ssNone",           "ssHorizontal",   "ssVertical", "ssBoth",
                                            "ssAutoHorizontal", "ssAutoVertical", "ssAutoBoth"};
constexpr const char* scrollCodeNames[] = {"scLineUp", "scLineDown", "scPageUp", "scPageDown", "scPosition",
                                           "scTrack",  "scTop",      "scBottom", "scEndScroll"};
constexpr const char* comboStyleNames[] = {"csDropDown",
                                           "csSimple",
                                           "csDropDownList",
                                           "csOwnerDrawFixed",
                                           "csOwnerDrawVariable",
                                           "csOwnerDrawEditableFixed",
                                           "csOwnerDrawEditableVariable"};
constexpr const char* listStyleNames[] = {"lbStandard", "lbOwnerDrawFixed", "lbOwnerDrawVariable", "lbVirtual"};
// A single name still needs its table, because the set TListBoxOptions is described through this
// element type.
constexpr const char* listOptionNames[] = {"lboDrawFocusRect"};
constexpr const char* staticBorderNames[] = {"sbsNone", "sbsSingle", "sbsSunken"};
constexpr const char* checkStateNames[] = {"cbUnchecked", "cbChecked", "cbGrayed"};
constexpr const char* popupAlignNames[] = {"paLeft", "paRight", "paCenter"};
// The right button comes first, so it is 0 and the left button is 1.
constexpr const char* trackButtonNames[] = {"tbRightButton", "tbLeftButton"};
constexpr const char* glyphShowNames[] = {"gsmAlways", "gsmNever", "gsmApplication", "gsmSystem"};
constexpr const char* columnLayoutNames[] = {"clHorizontalThenVertical", "clVerticalThenHorizontal"};
constexpr const char* buttonLayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};
// The two reserved names must stay although they say little: they hold places 10 and 11, which
// keeps odComboBoxEdit at 12 and odBackgroundPainted at 13.
constexpr const char* ownerDrawNames[] = {
    "odSelected", "odGrayed",  "odDisabled",    "odChecked",   "odFocused",   "odDefault",      "odHotLight",
    "odInactive", "odNoAccel", "odNoFocusRect", "odReserved1", "odReserved2", "odComboBoxEdit", "odBackgroundPainted"};
}  // namespace

// All of these are constant-initialised, so static objects in other units can use their addresses
// and contents whatever order the units start in.
constinit const TTypeInfo TI_TEditCharCase = EnumTypeInfo("TEditCharCase", charCaseNames);
constinit const TTypeInfo TI_TEchoMode = EnumTypeInfo("TEchoMode", echoNames);
constinit const TTypeInfo TI_TScrollStyle = EnumTypeInfo("TScrollStyle", scrollStyleNames);
constinit const TTypeInfo TI_TScrollCode = EnumTypeInfo("TScrollCode", scrollCodeNames);
constinit const TTypeInfo TI_TComboBoxStyle = EnumTypeInfo("TComboBoxStyle", comboStyleNames);
constinit const TTypeInfo TI_TListBoxStyle = EnumTypeInfo("TListBoxStyle", listStyleNames);
constinit const TTypeInfo TI_TListBoxOption = EnumTypeInfo("TListBoxOption", listOptionNames);
// A set has no names of its own; it refers to its element's description by address.
constinit const TTypeInfo TI_TListBoxOptions = SetTypeInfo("TListBoxOptions", &TI_TListBoxOption);
constinit const TTypeInfo TI_TStaticBorderStyle = EnumTypeInfo("TStaticBorderStyle", staticBorderNames);
constinit const TTypeInfo TI_TCheckBoxState = EnumTypeInfo("TCheckBoxState", checkStateNames);
constinit const TTypeInfo TI_TPopupAlignment = EnumTypeInfo("TPopupAlignment", popupAlignNames);
constinit const TTypeInfo TI_TTrackButton = EnumTypeInfo("TTrackButton", trackButtonNames);
constinit const TTypeInfo TI_TGlyphShowMode = EnumTypeInfo("TGlyphShowMode", glyphShowNames);
constinit const TTypeInfo TI_TColumnLayout = EnumTypeInfo("TColumnLayout", columnLayoutNames);
constinit const TTypeInfo TI_TButtonLayout = EnumTypeInfo("TButtonLayout", buttonLayoutNames);
constinit const TTypeInfo TI_TOwnerDrawStateType = EnumTypeInfo("TOwnerDrawStateType", ownerDrawNames);
// Reaches the fourteen state names through the element description above.
constinit const TTypeInfo TI_TOwnerDrawState = SetTypeInfo("TOwnerDrawState", &TI_TOwnerDrawStateType);
