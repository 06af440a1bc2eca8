/*
 * Turns the properties of the selected components into editors that show and change values as
 * text. GetPersistentProperties walks the properties the selection shares, and
 * CreatePropertyEditor picks an editor for each, from the registrations first and by the type's
 * kind otherwise. An editor shows the first component's value; SetValue parses the typed text and
 * writes it to the whole selection, then Modified tells the hook. Set, object and subcomponent
 * editors supply further editors for their parts through GetProperties. A registration affects
 * only editors created after it.
 */
#include "studio/inspector/property_editors.h"

#include <algorithm>
#include <memory>

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/int_consts.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/string_list.h"
#include "platform/db/data_source.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/gui/application.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/control_types.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "studio/inspector/strings_editor_dialog.h"

namespace {

bool isStringKind(TTypeKind Kind) {
  return Kind == tkSString || Kind == tkLString || Kind == tkAString || Kind == tkWString || Kind == tkUString;
}

// A typed integer: decimal, or "$" followed by hexadecimal digits.
std::int64_t integerOf(const std::string& Text) {
  std::string t = Text;
  t.erase(0, t.find_first_not_of(' '));
  t.erase(t.find_last_not_of(' ') + 1);
  try {
    size_t used = 0;
    std::int64_t v = t.size() > 1 && t[0] == '$' ? std::stoll(t.substr(1), &used, 16) : std::stoll(t, &used, 10);
    // used counts the characters the conversion consumed. For "$1F" it is 2 and has to equal the
    // length without the dollar sign.
    if (used == (t[0] == '$' ? t.size() - 1 : t.size())) return v;
  } catch (const std::exception&) {
  }
  throw EConvertError("\"" + Text + "\" is an invalid integer");
}

}  // namespace

// ---------------------------------------------------------------------------
// The base.

TPropertyEditor::TPropertyEditor(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection, PPropInfo Prop)
    : hook_(Hook), selection_(Selection), prop_(Prop) {
  // Each component reads and writes through its own class's record of the property.
  for (TPersistent* p : selection_) {
    // props_ runs parallel to selection_, so index i in both means the same component. A component
    // of the first one's class shares Prop; another class is searched by name, and Prop stands in
    // if the search finds nothing.
    PPropInfo own = p->ClassType() == selection_.front()->ClassType() ? Prop
                                                                      : ::GetPropInfo(p->ClassType(), Prop->Name);
    props_.push_back(own ? own : Prop);
  }
}

TPropertyAttributes TPropertyEditor::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }

std::string TPropertyEditor::GetName() { return prop_->Name; }

// This base shows a placeholder and ignores SetValue, so a property whose kind has no editor of
// its own still gets a row that changes nothing.
std::string TPropertyEditor::GetValue() { return "(unknown)"; }

void TPropertyEditor::SetValue(const std::string&) {}

void TPropertyEditor::GetValues(const TGetStrProc&) {}

void TPropertyEditor::Edit() {
  // A value list's double click takes the next value.
  if (!GetAttributes().Contains(paValueList)) return;
  std::vector<std::string> values;
  GetValues([&](const std::string& S) { values.push_back(S); });
  if (values.empty()) return;
  auto at = std::find(values.begin(), values.end(), GetValue());
  // The step wraps round: with "False" and "True" listed, "True" is last and goes back to "False".
  // A current value that is not in the list also leads to the first one.
  SetValue(at == values.end() || at + 1 == values.end() ? values.front() : *(at + 1));
}

void TPropertyEditor::GetProperties(const TGetPropEditProc&) {}

// The base cannot compare values, so it calls a selection equal only when it holds a single
// component. Editors that can compare override this.
bool TPropertyEditor::AllEqual() { return PropCount() == 1; }

int TPropertyEditor::ListMeasureHeight(const std::string&, TCanvas* Canvas) { return Canvas->TextHeight("Wg") + 2; }

void TPropertyEditor::ListDrawValue(const std::string& Value, int, TCanvas* Canvas, const TRect& ARect, bool, bool) {
  Canvas->TextRect(ARect, ARect.Left + 2, ARect.Top, Value);
}

TObject* TPropertyEditor::instance(int Index) const { return selection_[Index]; }

std::int64_t TPropertyEditor::GetOrdValue(int Index) const { return GetOrdProp(instance(Index), props_[Index]); }

// The components are written first and the notice follows once, so listeners that read the values
// again find the whole selection changed. The other setters of this group keep the same order.
void TPropertyEditor::SetOrdValue(std::int64_t Value) {
  for (int i = 0; i < PropCount(); ++i) SetOrdProp(instance(i), props_[i], Value);
  Modified();
}

double TPropertyEditor::GetFloatValue(int Index) const { return GetFloatProp(instance(Index), props_[Index]); }

void TPropertyEditor::SetFloatValue(double Value) {
  for (int i = 0; i < PropCount(); ++i) SetFloatProp(instance(i), props_[i], Value);
  Modified();
}

std::string TPropertyEditor::GetStrValue(int Index) const { return GetStrProp(instance(Index), props_[Index]); }

void TPropertyEditor::SetStrValue(const std::string& Value) {
  for (int i = 0; i < PropCount(); ++i) SetStrProp(instance(i), props_[i], Value);
  Modified();
}

TObject* TPropertyEditor::GetObjectValue(int Index) const { return GetObjectProp(instance(Index), props_[Index]); }

void TPropertyEditor::SetObjectValue(TObject* Value) {
  for (int i = 0; i < PropCount(); ++i) SetObjectProp(instance(i), props_[i], Value);
  Modified();
}

TMethod TPropertyEditor::GetMethodValue(int Index) const { return GetMethodProp(instance(Index), props_[Index]); }

void TPropertyEditor::SetMethodValue(const TMethod& Value) {
  for (int i = 0; i < PropCount(); ++i) SetMethodProp(instance(i), props_[i], Value);
  Modified();
}

void TPropertyEditor::Modified() {
  // The sender is the first selected component, or null for an empty selection. Without a hook the
  // change stands but nobody is told.
  if (hook_) hook_->Modified(selection_.empty() ? nullptr : selection_.front());
}

// ---------------------------------------------------------------------------
// Ordinals, floats, strings.

bool TOrdinalPropertyEditor::AllEqual() {
  // The loop starts at 1 because component 0 is the one compared with. A single component is thus
  // equal to itself without any read.
  for (int i = 1; i < PropCount(); ++i)
    if (GetOrdValue(i) != GetOrdValue(0)) return false;
  return true;
}

bool TOrdinalPropertyEditor::IsDefaultValue() {
  // NoDefault marks a property that declares no default, so it must be ruled out before the values
  // are compared. Only the first component's value is looked at.
  return GetPropInfo()->Default != NoDefault && GetOrdValue() == GetPropInfo()->Default;
}

TPropertyAttributes TIntegerPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paRevertable};
}

std::string TIntegerPropertyEditor::GetValue() {
  // A type may have registered names for its numbers. The name is shown when the value has one,
  // and the plain decimal number otherwise.
  if (TIntToIdent toIdent = FindIntToIdent(GetPropType())) {
    std::string ident;
    if (toIdent(GetOrdValue(), ident)) return ident;
  }
  return std::to_string(GetOrdValue());
}

void TIntegerPropertyEditor::SetValue(const std::string& NewValue) {
  std::int64_t v;
  TIdentToInt toInt = FindIdentToInt(GetPropType());
  // The type's names are tried first, and text that is no known name is parsed as a number. Either
  // way v is set before it is read, or integerOf throws.
  if (!(toInt && toInt(NewValue, v))) v = integerOf(NewValue);
  PTypeInfo t = GetPropType();
  // A type whose minimum is not below its maximum counts as having no range, and then any value
  // passes. With a range of 0 to 10, both ends are accepted and 11 is refused.
  if (t->MinValue < t->MaxValue && (v < t->MinValue || v > t->MaxValue))
    throw EPropertyError("Value must be between " + std::to_string(t->MinValue) + " and " +
                         std::to_string(t->MaxValue));
  SetOrdValue(v);
}

TPropertyAttributes TCharPropertyEditor::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }

std::string TCharPropertyEditor::GetValue() {
  std::int64_t c = GetOrdValue();
  // Printable characters show as themselves, while blanks, control codes and codes from 127 up
  // show as a number: 65 gives "A" and 32 gives "#32". SetValue reads both forms back.
  if (c > 32 && c < 127) return std::string(1, char(c));
  return "#" + std::to_string(c);
}

void TCharPropertyEditor::SetValue(const std::string& NewValue) {
  // A lone "#" is the character itself, so the number form needs at least one more character.
  // "#13" stores 13, "AB" stores the code of A, and empty text stores 0.
  if (NewValue.size() > 1 && NewValue[0] == '#') {
    SetOrdValue(integerOf(NewValue.substr(1)));
    return;
  }
  // The cast to unsigned char keeps bytes from 128 up positive where char is signed.
  SetOrdValue(NewValue.empty() ? 0 : (unsigned char)NewValue[0]);
}

TPropertyAttributes TEnumPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paPickList, paSortList, paRevertable};
}

std::string TEnumPropertyEditor::GetValue() { return GetEnumName(GetPropType(), GetOrdValue()); }

void TEnumPropertyEditor::SetValue(const std::string& NewValue) {
  int v = GetEnumValue(GetPropType(), NewValue);
  // The name lookup's answer is checked against the type's range, so nothing outside the
  // enumeration reaches the property.
  if (v < GetPropType()->MinValue || v > GetPropType()->MaxValue)
    throw EPropertyError("Invalid property value: \"" + NewValue + "\"");
  SetOrdValue(v);
}

void TEnumPropertyEditor::GetValues(const TGetStrProc& Proc) {
  PTypeInfo t = GetPropType();
  for (std::int64_t v = t->MinValue; v <= t->MaxValue; ++v) Proc(GetEnumName(t, v));
}

std::string TBoolPropertyEditor::GetValue() { return GetOrdValue() ? "True" : "False"; }

void TBoolPropertyEditor::SetValue(const std::string& NewValue) {
  // The comparison is by SameName, and text that is neither word throws before anything is
  // written.
  if (SameName(NewValue, "True")) SetOrdValue(1);
  else if (SameName(NewValue, "False")) SetOrdValue(0);
  else throw EPropertyError("Invalid property value: \"" + NewValue + "\"");
}

void TBoolPropertyEditor::GetValues(const TGetStrProc& Proc) {
  Proc("False");
  Proc("True");
}

TPropertyAttributes TInt64PropertyEditor::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }

std::string TInt64PropertyEditor::GetValue() { return std::to_string(GetInt64Prop(instance(0), GetPropInfo())); }

void TInt64PropertyEditor::SetValue(const std::string& NewValue) {
  std::int64_t v = integerOf(NewValue);
  // The 64-bit value has its own write routine, which goes round SetOrdValue. The loop and the
  // notice therefore have to be repeated here.
  for (int i = 0; i < PropCount(); ++i) SetInt64Prop(instance(i), propOf(i), v);
  Modified();
}

TPropertyAttributes TFloatPropertyEditor::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }

std::string TFloatPropertyEditor::GetValue() { return FloatToStr(GetFloatValue()); }

// The text is converted before SetFloatValue starts writing, so a failed conversion leaves the
// components as they were.
void TFloatPropertyEditor::SetValue(const std::string& NewValue) { SetFloatValue(StrToFloat(NewValue)); }

TPropertyAttributes TStringPropertyEditor::GetAttributes() { return TPropertyAttributes{paMultiSelect, paRevertable}; }

std::string TStringPropertyEditor::GetValue() { return GetStrValue(); }

void TStringPropertyEditor::SetValue(const std::string& NewValue) { SetStrValue(NewValue); }

// ---------------------------------------------------------------------------
// Sets.

TPropertyAttributes TSetPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paSubProperties, paReadOnly, paRevertable};
}

std::string TSetPropertyEditor::GetValue() { return SetToString(GetPropType(), std::uint32_t(GetOrdValue()), true); }

void TSetPropertyEditor::SetValue(const std::string& NewValue) {
  std::string t = NewValue;
  // The brackets are optional: "[a,b]" and "a,b" lead to the same set, and "[]" becomes empty
  // text.
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
  SetOrdValue(StringToSet(GetPropType(), t));
}

// One child editor is made for each element of the set's base type. The children get the record of
// the whole set property, and their element number tells them which bit is theirs.
void TSetPropertyEditor::GetProperties(const TGetPropEditProc& Proc) {
  PTypeInfo element = GetPropType()->CompType;
  for (std::int64_t e = element->MinValue; e <= element->MaxValue; ++e)
    Proc(std::make_unique<TSetElementPropertyEditor>(PropertyHook(), Selection(), GetPropInfo(), int(e)));
}

TSetElementPropertyEditor::TSetElementPropertyEditor(TPropertyEditorHook* Hook,
                                                     const TPersistentSelectionList& Selection, PPropInfo Prop,
                                                     int Element)
    : TPropertyEditor(Hook, Selection, Prop), element_(Element) {}

TPropertyAttributes TSetElementPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paPickList, paSortList};
}

std::string TSetElementPropertyEditor::GetName() { return GetEnumName(GetPropType()->CompType, element_); }

// The set is held as bits, with element e at bit e. For the value 5, elements 0 and 2 show "True"
// and element 1 shows "False".
std::string TSetElementPropertyEditor::GetValue() { return (GetOrdValue() >> element_) & 1 ? "True" : "False"; }

void TSetElementPropertyEditor::SetValue(const std::string& NewValue) {
  bool on = SameName(NewValue, "True");
  if (!on && !SameName(NewValue, "False")) throw EPropertyError("Invalid property value: \"" + NewValue + "\"");
  for (int i = 0; i < PropCount(); ++i) {
    // Each component's own bits are read and just one is changed, so components that differ in
    // other elements keep those differences. Turning element 1 on makes 5 into 7; turning element
    // 0 off makes 5 into 4.
    std::int64_t bits = GetOrdValue(i);
    bits = on ? bits | (std::int64_t(1) << element_) : bits & ~(std::int64_t(1) << element_);
    SetOrdProp(instance(i), propOf(i), bits);
  }
  Modified();
}

void TSetElementPropertyEditor::GetValues(const TGetStrProc& Proc) {
  Proc("False");
  Proc("True");
}

bool TSetElementPropertyEditor::AllEqual() {
  // The exclusive or leaves the bits in which two sets differ, and only this element's bit counts.
  // Sets 5 and 7 differ by 2, so element 1 is unequal while element 0 is equal.
  for (int i = 1; i < PropCount(); ++i)
    if (((GetOrdValue(i) ^ GetOrdValue(0)) >> element_) & 1) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Objects.

TPropertyAttributes TClassPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paSubProperties, paReadOnly};
}

std::string TClassPropertyEditor::GetValue() {
  TObject* o = GetObjectValue();
  // The real class of the object is preferred to the declared one, which is shown when the
  // property is null. A type without class information gives "()".
  return "(" + (o ? o->ClassName() : GetPropType()->Class ? std::string(GetPropType()->Class->name) : "") + ")";
}

void TClassPropertyEditor::GetProperties(const TGetPropEditProc& Proc) {
  TPersistentSelectionList values;
  for (int i = 0; i < PropCount(); ++i) {
    auto* p = dynamic_cast<TPersistent*>(GetObjectValue(i));
    // The sub-properties are those shared by the objects of the whole selection. One component
    // with a null or non-persistent value therefore means no child rows at all.
    if (!p) return;
    values.push_back(p);
  }
  GetPersistentProperties(PropertyHook(), values, Proc);
}

// ---------------------------------------------------------------------------
// Events.

TPropertyAttributes TMethodPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable};
}

std::string TMethodPropertyEditor::GetValue() {
  TMethod m = GetMethodValue();
  // An empty method is an unassigned event and shows as empty text, which Edit takes as the sign
  // to create a handler.
  if (!m.Code && !m.Data) return {};
  if (PropertyHook() && PropertyHook()->OnGetMethodName) return PropertyHook()->OnGetMethodName(m);
  return {};
}

bool TMethodPropertyEditor::AllEqual() {
  for (int i = 1; i < PropCount(); ++i)
    if (!(GetMethodValue(i) == GetMethodValue(0))) return false;
  return true;
}

void TMethodPropertyEditor::GetValues(const TGetStrProc& Proc) {
  if (PropertyHook() && PropertyHook()->OnGetCompatibleMethods)
    PropertyHook()->OnGetCompatibleMethods(GetPropType(), Proc);
}

void TMethodPropertyEditor::SetValue(const std::string& NewValue) {
  TPropertyEditorHook* hook = PropertyHook();
  // Clearing comes before the other checks, so an event can be emptied even without a hook that
  // makes handlers.
  if (NewValue.empty()) {
    SetMethodValue(TMethod{});
    return;
  }
  if (!IsValidIdentifier(NewValue)) throw EPropertyError("Method name \"" + NewValue + "\" is not a valid identifier");
  if (!hook || !hook->OnCreateMethod) throw EPropertyError("No handler can be made here");
  bool isPublished = false, isMethod = false, isCompatible = false;
  // A name that does not exist yet is fine, since it will be created. An existing method is
  // refused only when it does not fit the event type, and that must be known before OnCreateMethod
  // runs.
  if (hook->OnCompatibleMethodExists &&
      hook->OnCompatibleMethodExists(NewValue, GetPropType(), isPublished, isMethod, isCompatible) && !isCompatible)
    throw EPropertyError("Method \"" + NewValue + "\" does not fit the event " + GetName());
  // The hook finds the handler of that name or makes it (and its code).
  TMethod m = hook->OnCreateMethod(NewValue, GetPropType());
  // An empty answer means no handler could be made. The property then keeps its old value and no
  // notice is sent.
  if (!m.Code && !m.Data) return;
  SetMethodValue(m);
  if (hook->OnShowMethod) hook->OnShowMethod(NewValue);
}

// Builds the name offered for a new handler: OnClick of Button1 gives "Button1Click", and OnClick
// of the lookup root gives "FormClick" whatever the root is called.
std::string TMethodPropertyEditor::GetFormMethodName() {
  auto* component = dynamic_cast<TComponent*>(GetComponent(0));
  std::string event = GetName();
  // The prefix goes only when something follows it, so an event named just "On" keeps its name.
  if (event.size() > 2 && SameName(event.substr(0, 2), "On")) event.erase(0, 2);
  std::string owner = component ? component->Name() : std::string();
  if (component && PropertyHook() && component == PropertyHook()->LookupRoot()) owner = "Form";
  return owner + event;
}

void TMethodPropertyEditor::Edit() {
  std::string name = GetValue();
  // An unassigned event gets a handler under the suggested name, and SetValue also shows its code.
  // An assigned one is only shown, with no change to the property.
  if (name.empty()) {
    SetValue(GetFormMethodName());
    return;
  }
  if (PropertyHook() && PropertyHook()->OnShowMethod) PropertyHook()->OnShowMethod(name);
}

// ---------------------------------------------------------------------------
// Component references.

TPropertyAttributes TComponentPropertyEditor::GetAttributes() {
  // A component that is part of its owner (a labelled edit's label) shows its
  // properties in place, as an object value does.
  if (subComponent()) return TPropertyAttributes{paMultiSelect, paSubProperties, paReadOnly};
  return TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable};
}

// Only the first component is asked here. GetProperties makes the same test for each selected one
// and gives no rows if any of them fails it.
bool TComponentPropertyEditor::subComponent() {
  auto* c = dynamic_cast<TComponent*>(GetObjectValue());
  return c && c->ComponentStyle().Contains(csSubComponent);
}

void TComponentPropertyEditor::GetProperties(const TGetPropEditProc& Proc) {
  TPersistentSelectionList values;
  for (int i = 0; i < PropCount(); ++i) {
    auto* c = dynamic_cast<TComponent*>(GetObjectValue(i));
    if (!c || !c->ComponentStyle().Contains(csSubComponent)) return;
    values.push_back(c);
  }
  GetPersistentProperties(PropertyHook(), values, Proc);
}

std::string TComponentPropertyEditor::GetValue() {
  auto* c = dynamic_cast<TComponent*>(GetObjectValue());
  if (!c) return {};
  if (subComponent()) return "(" + c->ClassName() + ")";
  TComponent* root = PropertyHook() ? PropertyHook()->LookupRoot() : nullptr;
  // A component owned by something other than the lookup root is shown with its owner's name, as
  // in "Data1.Source1". Without a hook the root is null, so any owned component is shown this way.
  if (c->Owner() && c->Owner() != root) return c->Owner()->Name() + "." + c->Name();
  return c->Name();
}

void TComponentPropertyEditor::GetValues(const TGetStrProc& Proc) {
  if (PropertyHook() && PropertyHook()->OnGetComponentNames)
    PropertyHook()->OnGetComponentNames(GetPropType()->Class, Proc);
}

void TComponentPropertyEditor::SetValue(const std::string& NewValue) {
  if (NewValue.empty()) {
    SetObjectValue(nullptr);
    return;
  }
  TComponent* c = PropertyHook() && PropertyHook()->OnGetComponent ? PropertyHook()->OnGetComponent(NewValue)
                                                                   : nullptr;
  // The found component must be of the property's declared class. An unknown name, a missing hook
  // and a wrong class end in the same error, and the old reference stays.
  if (!c || !c->InheritsFrom(GetPropType()->Class))
    throw EPropertyError("Invalid property value: \"" + NewValue + "\"");
  SetObjectValue(c);
}

// ---------------------------------------------------------------------------
// String lists, colours, fonts, cursors, shortcuts, file names.

TPropertyAttributes TStringsPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paDialog, paRevertable, paReadOnly};
}

void TStringsPropertyEditor::Edit() {
  auto* lines = dynamic_cast<TStrings*>(GetObjectValue());
  if (!lines) return;
  // The dialog works on a copy of the first component's text, so a cancel changes nothing.
  std::string text = lines->Text();
  if (!EditStringsText(GetName(), text)) return;
  // The new text goes into each component's existing list and the list objects stay in place. That
  // bypasses SetObjectValue, so Modified is called by hand.
  for (int i = 0; i < PropCount(); ++i)
    if (auto* l = dynamic_cast<TStrings*>(GetObjectValue(i))) l->SetText(text);
  Modified();
}

TPropertyAttributes TColorPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paDialog, paValueList, paRevertable};
}

std::string TColorPropertyEditor::GetValue() {
  std::string ident;
  if (ColorToIdent(GetOrdValue(), ident)) return ident;
  char hex[16];
  // A colour without a name shows as eight hexadecimal digits: 255 gives "$000000FF". The cast to
  // unsigned keeps negative values, such as system colours, within eight digits.
  std::snprintf(hex, sizeof hex, "$%.8X", unsigned(GetOrdValue()));
  return hex;
}

void TColorPropertyEditor::SetValue(const std::string& NewValue) {
  std::int64_t v;
  // A colour name is tried first. Other text must be a number, where the dollar form that GetValue
  // shows is accepted.
  if (!IdentToColor(NewValue, v)) v = integerOf(NewValue);
  SetOrdValue(v);
}

void TColorPropertyEditor::GetValues(const TGetStrProc& Proc) {
  // The named colours: the basic ones, then none and default, then the system's.
  std::vector<std::int64_t> candidates = {0x000000, 0x000080, 0x008000,   0x008080,  0x800000, 0x800080,
                                          0x808000, 0x808080, 0xC0C0C0,   0x0000FF,  0x00FF00, 0x00FFFF,
                                          0xFF0000, 0xFF00FF, 0xFFFF00,   0xFFFFFF,  0xC0DCC0, 0xF0CAA6,
                                          0xF0FBFF, 0xA4A0A0, 0x1FFFFFFF, 0x20000000};
  // The cast through 32 bits makes these values negative: for sys 5, 0x80000005 becomes
  // -2147483643. Without it they would be large positive numbers in 64 bits.
  for (std::int64_t sys = 0; sys < 32; ++sys) candidates.push_back(std::int64_t(std::int32_t(0x80000000u + sys)));
  std::string ident;
  for (std::int64_t c : candidates)
    if (ColorToIdent(c, ident)) Proc(ident);
}

void TColorPropertyEditor::Edit() {
  TColorDialog dialog(nullptr);
  dialog.Color = TColor(GetOrdValue());
  if (dialog.Execute()) SetOrdValue(dialog.Color);
}

TPropertyAttributes TFontPropertyEditor::GetAttributes() {
  // The inherited set is kept, so the font still opens into its sub-properties and gains the
  // dialog button as well.
  return TClassPropertyEditor::GetAttributes() + TPropertyAttributes{paDialog};
}

void TFontPropertyEditor::Edit() {
  auto* font = dynamic_cast<TFont*>(GetObjectValue());
  if (!font) return;
  TFontDialog dialog(nullptr);
  // The dialog edits its own font. The selected fonts are touched only after it is confirmed, each
  // by Assign so that its object survives.
  dialog.Font()->Assign(font);
  if (!dialog.Execute()) return;
  for (int i = 0; i < PropCount(); ++i)
    if (auto* f = dynamic_cast<TFont*>(GetObjectValue(i))) f->Assign(dialog.Font());
  Modified();
}

TPropertyAttributes TCursorPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable};
}

std::string TCursorPropertyEditor::GetValue() {
  std::string ident;
  return CursorToIdent(GetOrdValue(), ident) ? ident : std::to_string(GetOrdValue());
}

void TCursorPropertyEditor::SetValue(const std::string& NewValue) {
  std::int64_t v;
  if (!IdentToCursor(NewValue, v)) v = integerOf(NewValue);
  SetOrdValue(v);
}

void TCursorPropertyEditor::GetValues(const TGetStrProc& Proc) {
  std::string ident;
  // Cursor numbers run downwards from 0. Those from 0 to -40 are tried, and the ones without a
  // name are left out.
  for (std::int64_t c = 0; c >= -40; --c)
    if (CursorToIdent(c, ident)) Proc(ident);
}

TPropertyAttributes TShortCutPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paRevertable};
}

std::string TShortCutPropertyEditor::GetValue() {
  TShortCut s = TShortCut(GetOrdValue());
  // Zero stands for no shortcut and gets a text of its own, which SetValue turns back into 0.
  return s ? ShortCutToText(s) : "(None)";
}

void TShortCutPropertyEditor::SetValue(const std::string& NewValue) {
  if (NewValue.empty() || NewValue == "(None)") {
    SetOrdValue(0);
    return;
  }
  TShortCut s = TextToShortCut(NewValue);
  // TextToShortCut answers 0 for text it cannot read. Since "no shortcut" was handled above, a 0
  // here can only be an error.
  if (!s) throw EPropertyError("Invalid property value: \"" + NewValue + "\"");
  SetOrdValue(s);
}

// These are suggestions, and SetValue also takes other shortcuts typed by hand. The list has 53
// rows: none, 26 letters with Ctrl, twelve function keys bare and again with Ctrl, then two single
// keys.
void TShortCutPropertyEditor::GetValues(const TGetStrProc& Proc) {
  Proc("(None)");
  for (Word key = 'A'; key <= 'Z'; ++key) Proc(ShortCutToText(ShortCut(key, TShiftState{ssCtrl})));
  for (Word f = 0x70; f <= 0x7B; ++f) Proc(ShortCutToText(ShortCut(f, TShiftState{})));
  for (Word f = 0x70; f <= 0x7B; ++f) Proc(ShortCutToText(ShortCut(f, TShiftState{ssCtrl})));
  Proc(ShortCutToText(ShortCut(0x2E, TShiftState{})));  // Del
  Proc(ShortCutToText(ShortCut(0x2D, TShiftState{})));  // Ins
}

TPropertyAttributes TFileNamePropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paDialog, paRevertable};
}

void TFileNamePropertyEditor::Edit() {
  TOpenDialog dialog(nullptr);
  dialog.FileName = GetValue();
  dialog.Filter = GetFilter();
  dialog.InitialDir = GetInitialDirectory();
  if (dialog.Execute()) SetValue(dialog.FileName);
}

// ---------------------------------------------------------------------------
// Image indexes and field names.

TPropertyAttributes TImageIndexPropertyEditor::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paCustomDrawn, paRevertable};
}

// The property is found by name at run time, so any object can supply the images. A null object, a
// missing property, one that is no object property, or an object of another class all give
// nullptr.
TCustomImageList* TImageIndexPropertyEditor::ImageListOf(TObject* Instance, const char* PropertyName) {
  PPropInfo p = Instance ? ::GetPropInfo(Instance, PropertyName) : nullptr;
  if (!p || !p->PropType || p->PropType->Kind != tkClass) return nullptr;
  return dynamic_cast<TCustomImageList*>(GetObjectProp(Instance, p));
}

TCustomImageList* TImageIndexPropertyEditor::GetImageList() { return ImageListOf(GetComponent(0), "Images"); }

bool TImageIndexPropertyEditor::defaultListed() { return GetPropInfo()->Default != NoDefault; }

void TImageIndexPropertyEditor::GetValues(const TGetStrProc& Proc) {
  // A declared default, often an index outside the images, takes the first row. It moves the
  // pictures down by one, and ListDrawValue has to allow for that.
  if (defaultListed()) Proc(std::to_string(GetPropInfo()->Default));
  if (TCustomImageList* images = GetImageList())
    for (int i = 0; i < images->Count(); ++i) Proc(std::to_string(i));
}

int TImageIndexPropertyEditor::ListMeasureHeight(const std::string& Value, TCanvas* Canvas) {
  int h = TPropertyEditor::ListMeasureHeight(Value, Canvas);
  TCustomImageList* images = GetImageList();
  // The row fits the higher of text and picture: with text rows of 17 and images 16 high, it is
  // 18.
  return images ? std::max(h, images->Height() + 2) : h;
}

void TImageIndexPropertyEditor::ListDrawValue(const std::string& Value, int Index, TCanvas* Canvas, const TRect& ARect,
                                              bool Selected, bool InEdit) {
  TCustomImageList* images = GetImageList();
  // Turns the row into a picture number. With a default listed, row 0 becomes -1 and draws no
  // picture, and row 3 shows picture 2. This must stay in step with the order in GetValues.
  int picture = Index - (defaultListed() ? 1 : 0);
  // In the edit box neither background nor picture is drawn here, just the text.
  if (!InEdit) {
    Canvas->Brush()->SetColor(Selected ? clHighlight : clWhite);
    Canvas->FillRect(ARect);
  }
  int rowHeight = ARect.Bottom - ARect.Top;
  if (images && !InEdit && picture >= 0 && picture < images->Count()) {
    if (rowHeight < images->Height()) {
      // The picture shrunk into a square of the row's height.
      TBitmap bitmap;
      images->GetBitmap(picture, &bitmap);
      // Two pixels are kept free on each side: a row 14 high at the origin gives a square from 2
      // to 12.
      Canvas->StretchDraw(TRect{ARect.Left + 2, ARect.Top + 2, ARect.Left + rowHeight - 2, ARect.Bottom - 2}, &bitmap);
    } else {
      images->Draw(Canvas, ARect.Left + 2, ARect.Top + (rowHeight - images->Height()) / 2, picture);
    }
  }
  // A square as wide as the row is high stays reserved for the picture, so texts line up whether
  // or not a picture was drawn. In a row 18 high the text starts 22 from the left.
  Canvas->TextOut(ARect.Left + rowHeight + 4, ARect.Top + (rowHeight - Canvas->TextHeight(Value)) / 2, Value);
}

TPropertyAttributes TFieldProperty::GetAttributes() {
  return TPropertyAttributes{paMultiSelect, paValueList, paSortList, paRevertable};
}

void TFieldProperty::GetValues(const TGetStrProc& Proc) {
  PPropInfo sourceProp = ::GetPropInfo(GetComponent(0), "DataSource");
  // The data source is looked up by property name, so the editor serves any component that has
  // one. The kind is checked first because GetObjectProp is meant for object properties.
  if (!sourceProp || !sourceProp->PropType || sourceProp->PropType->Kind != tkClass) return;
  auto* source = dynamic_cast<TDataSource*>(GetObjectProp(GetComponent(0), sourceProp));
  GetDataSetFieldNames(source ? source->DataSet() : nullptr, Proc);
}

void GetDataSetFieldNames(TDataSet* DataSet, const TGetStrProc& Proc) {
  if (!DataSet) return;
  // Field objects win when the dataset has any. Otherwise the names come from the field
  // definitions, and a dataset with neither lists nothing.
  if (DataSet->Fields()->Count() > 0) {
    for (int i = 0; i < DataSet->Fields()->Count(); ++i) Proc(DataSet->Fields()->Fields(i)->FieldName());
    return;
  }
  for (int i = 0; i < DataSet->FieldDefs()->Count(); ++i) Proc(DataSet->FieldDefs()->Items(i)->Name());
}

// ---------------------------------------------------------------------------
// Names.

bool IsValidIdentifier(const std::string& Name) {
  auto identStart = [](unsigned char c) {
    // Bytes from 128 up count as letters, which lets UTF-8 encoded letters through. The limit of
    // 63 below therefore counts bytes, not characters.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 128;
  };
  bool valid = !Name.empty() && Name.size() <= 63 && identStart((unsigned char)Name[0]);
  // Digits are allowed from the second byte on: "Edit1" passes and "1Edit" does not. The loop ends
  // at the first bad byte, and never starts if the first byte or the length was wrong.
  for (size_t i = 1; valid && i < Name.size(); ++i)
    valid = identStart((unsigned char)Name[i]) || (Name[i] >= '0' && Name[i] <= '9');
  return valid;
}

void CheckComponentName(const std::string& Name) {
  if (!IsValidIdentifier(Name)) throw Exception("Component name \"" + Name + "\" is not a valid identifier");
}

// No attributes at all, so in particular no paMultiSelect: the row is missing for several
// components, which could not share one name.
TPropertyAttributes TComponentNamePropertyEditor::GetAttributes() { return TPropertyAttributes{}; }

void TComponentNamePropertyEditor::SetValue(const std::string& NewValue) {
  CheckComponentName(NewValue);
  auto* component = dynamic_cast<TComponent*>(GetComponent(0));
  // The order matters. The name is checked first, Renaming runs while the component still has its
  // old name, and the listeners of ComponentRenamed hear of it once the new name is stored.
  Renaming(component, NewValue);
  SetStrValue(NewValue);
  if (component && PropertyHook()) PropertyHook()->ComponentRenamed(component);
}

// ---------------------------------------------------------------------------
// The registry.

namespace {

struct TRegistration {
  PTypeInfo Type;
  TClass Class;
  std::string Name;
  TPropertyEditorMaker Maker;
};

// The list is made on first use, so a registration that runs during static initialisation in
// another source file still finds it constructed.
std::vector<TRegistration>& registrations() {
  static std::vector<TRegistration> list;
  return list;
}

bool typeMatches(PTypeInfo Registered, PTypeInfo Actual) {
  // A registration without a type fits any property. Class types also fit their descendants, the
  // general string type fits all string kinds, and other types need the same kind and name.
  if (!Registered || Registered == Actual) return true;
  if (!Actual) return false;
  if (Registered->Kind == tkClass && Actual->Kind == tkClass)
    return Registered->Class && Actual->Class && Actual->Class->InheritsFrom(Registered->Class);
  if (Registered == &TI_AnsiString) return isStringKind(Actual->Kind);
  return Registered->Kind == Actual->Kind && Registered->Name && Actual->Name &&
         SameName(Registered->Name, Actual->Name);
}

// Counts the class and its ancestors, so a descendant gives a higher number than its parent. No
// class gives 0, which ranks a registration for any component lowest.
int classDepth(TClass Class) {
  int depth = 0;
  for (; Class; Class = Class->parent) ++depth;
  return depth;
}

// Whether every selected component is of the class.
bool allInherit(const TPersistentSelectionList& Selection, TClass Class) {
  return std::all_of(Selection.begin(), Selection.end(), [Class](TPersistent* p) { return p->InheritsFrom(Class); });
}

TPropertyEditorMaker kindEditor(PPropInfo Prop) {
  PTypeInfo t = Prop->PropType;
  switch (t->Kind) {
    case tkInteger:
      // These types are stored as plain integers, so the type record has to be compared before the
      // general integer editor is chosen.
      if (t == &TI_TGraphicsColor) return PropertyEditorMaker<TColorPropertyEditor>();
      if (t == &TI_TCursor) return PropertyEditorMaker<TCursorPropertyEditor>();
      if (t == &TI_TShortCut) return PropertyEditorMaker<TShortCutPropertyEditor>();
      return PropertyEditorMaker<TIntegerPropertyEditor>();
    case tkChar:
    case tkWChar:
    case tkUChar: return PropertyEditorMaker<TCharPropertyEditor>();
    case tkBool: return PropertyEditorMaker<TBoolPropertyEditor>();
    case tkEnumeration:
      // A Boolean described as an enumeration gets the True and False editor. It is recognised by
      // its record or, failing that, by its name.
      if (t == &TI_Boolean || (t->Name && SameName(t->Name, "Boolean")))
        return PropertyEditorMaker<TBoolPropertyEditor>();
      return PropertyEditorMaker<TEnumPropertyEditor>();
    case tkInt64:
    case tkQWord: return PropertyEditorMaker<TInt64PropertyEditor>();
    case tkFloat: return PropertyEditorMaker<TFloatPropertyEditor>();
    case tkSet: return PropertyEditorMaker<TSetPropertyEditor>();
    case tkMethod: return PropertyEditorMaker<TMethodPropertyEditor>();
    case tkClass:
      if (t->Class && t->Class->InheritsFrom(TComponent::StaticClass()))
        return PropertyEditorMaker<TComponentPropertyEditor>();
      if (t->Class && t->Class->InheritsFrom(TStrings::StaticClass()))
        return PropertyEditorMaker<TStringsPropertyEditor>();
      if (t->Class && t->Class->InheritsFrom(TFont::StaticClass())) return PropertyEditorMaker<TFontPropertyEditor>();
      return PropertyEditorMaker<TClassPropertyEditor>();
    default:
      if (isStringKind(t->Kind)) {
        // Both type and property name must match, so another property of the component name type
        // is edited as plain text and renames nothing.
        if (t == &TI_TComponentName && SameName(Prop->Name, "Name"))
          return PropertyEditorMaker<TComponentNamePropertyEditor>();
        if (t == &TI_TFileName) return PropertyEditorMaker<TFileNamePropertyEditor>();
        return PropertyEditorMaker<TStringPropertyEditor>();
      }
      return PropertyEditorMaker<TPropertyEditor>();
  }
}

}  // namespace

void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const std::string& PropertyName,
                            TPropertyEditorMaker Maker) {
  // The same key registered again takes the new editor (and the place of the latest).
  std::erase_if(registrations(), [&](const TRegistration& r) {
    return r.Type == PropertyType && r.Class == ComponentClass && SameName(r.Name, PropertyName);
  });
  registrations().push_back({PropertyType, ComponentClass, PropertyName, std::move(Maker)});
}

std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPropertyEditorHook* Hook,
                                                      const TPersistentSelectionList& Selection, PPropInfo Prop) {
  const TRegistration* best = nullptr;
  std::tuple<bool, int, bool> bestRank{};
  for (const TRegistration& r : registrations()) {
    if (!typeMatches(r.Type, Prop->PropType)) continue;
    if (!r.Name.empty() && !SameName(r.Name, Prop->Name)) continue;
    if (r.Class && !allInherit(Selection, r.Class)) continue;
    // Tuples compare from left to right: a named property beats any unnamed one, then the deeper
    // class wins, then a given type over none. So {true, 0, false} outranks {false, 7, true}.
    std::tuple<bool, int, bool> rank{!r.Name.empty(), classDepth(r.Class), r.Type != nullptr};
    // With equal ranks the later registration wins, which lets a newer one override an older one
    // without the same key.
    if (!best || rank >= bestRank) best = &r, bestRank = rank;
  }
  TPropertyEditorMaker maker = best ? best->Maker : kindEditor(Prop);
  return maker(Hook, Selection, Prop);
}

void GetPersistentProperties(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection,
                             const TGetPropEditProc& Proc) {
  // The code below reads the first component and starts a range at the second, so an empty
  // selection has to leave here.
  if (Selection.empty()) return;
  for (PPropInfo prop : GetPropList(Selection.front()->ClassType())) {
    if (!prop->PropType) continue;
    // A property is offered when the other components have one of the same name and kind. The
    // exact types may differ. For a single component the range is empty and the test is true.
    bool common = std::all_of(Selection.begin() + 1, Selection.end(), [prop](TPersistent* p) {
      PPropInfo other = GetPropInfo(p->ClassType(), prop->Name);
      return other && other->PropType && other->PropType->Kind == prop->PropType->Kind;
    });
    if (!common) continue;
    // Each component's own record of the property (an override may differ).
    std::unique_ptr<TPropertyEditor> editor = CreatePropertyEditor(Hook, Selection, prop);
    // The editor must exist before it can be asked, as attributes may depend on the current value,
    // as they do for component references. A refused editor is destroyed when the loop goes on.
    if (Selection.size() > 1 && !editor->GetAttributes().Contains(paMultiSelect)) continue;
    Proc(std::move(editor));
  }
}
