// Property editors: what the object inspector shows and edits for one property
// of the selected components. An editor turns the property's value into text
// and back, may offer a list of values, a dialog or nested properties, and
// says so through its attributes. Editors are chosen from a registry by
// (property type, component class, property name), the most specific
// registration first, else by the property's kind.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"
#include "platform/gui/graphics_types.h"
#include "studio/inspector/property_editor_hook.h"

class TCanvas;
class TCustomImageList;
class TDataSet;

enum TPropertyAttribute {
  paValueList,      // offers values (a drop-down list)
  paPickList,       // only the offered values are taken
  paSubProperties,  // has nested properties (expandable)
  paDialog,         // Edit opens a dialog (the "..." button)
  paMultiSelect,    // shown when several components are selected
  paSortList,       // the value list is shown sorted
  paReadOnly,       // the value cannot be typed
  paRevertable,     // can go back to its inherited value
  paCustomDrawn,    // the value list draws its items
};
using TPropertyAttributes = TSetOf<TPropertyAttribute>;

class TPropertyEditor;
using TGetStrProc = std::function<void(const std::string& S)>;
using TGetPropEditProc = std::function<void(std::unique_ptr<TPropertyEditor> Editor)>;

class TPropertyEditor {
 public:
  TPropertyEditor(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection, PPropInfo Prop);
  virtual ~TPropertyEditor() = default;
  TPropertyEditor(const TPropertyEditor&) = delete;
  TPropertyEditor& operator=(const TPropertyEditor&) = delete;

  virtual TPropertyAttributes GetAttributes();
  virtual std::string GetName();
  // The value as the inspector shows it (of the first selected component).
  virtual std::string GetValue();
  // Takes a typed or chosen value for every selected component; raises when
  // the text is no value of the property.
  virtual void SetValue(const std::string& NewValue);
  virtual void GetValues(const TGetStrProc& Proc);
  // The dialog (or the double click's action).
  virtual void Edit();
  // The longest text the in-place editor takes; 0: no limit.
  virtual int GetEditLimit() { return 255; }
  virtual void GetProperties(const TGetPropEditProc& Proc);
  // Whether every selected component has the same value.
  virtual bool AllEqual();
  // Whether the value is the property's default (shown apart).
  virtual bool IsDefaultValue() { return false; }
  // Owner-drawn value lists (paCustomDrawn).
  virtual int ListMeasureHeight(const std::string& Value, TCanvas* Canvas);
  virtual void ListDrawValue(const std::string& Value, int Index, TCanvas* Canvas, const TRect& ARect, bool Selected,
                             bool InEdit);

  TPropertyEditorHook* PropertyHook() const { return hook_; }
  const TPersistentSelectionList& Selection() const { return selection_; }
  TPersistent* GetComponent(int Index) const { return selection_[Index]; }
  int PropCount() const { return int(selection_.size()); }
  PPropInfo GetPropInfo() const { return prop_; }
  PTypeInfo GetPropType() const { return prop_->PropType; }

 protected:
  TObject* instance(int Index) const;
  PPropInfo propOf(int Index) const { return props_[Index]; }
  std::int64_t GetOrdValue(int Index = 0) const;
  void SetOrdValue(std::int64_t Value);
  double GetFloatValue(int Index = 0) const;
  void SetFloatValue(double Value);
  std::string GetStrValue(int Index = 0) const;
  void SetStrValue(const std::string& Value);
  TObject* GetObjectValue(int Index = 0) const;
  void SetObjectValue(TObject* Value);
  TMethod GetMethodValue(int Index = 0) const;
  void SetMethodValue(const TMethod& Value);
  // Tells the hook that the selected components changed.
  void Modified();

 private:
  TPropertyEditorHook* hook_;
  TPersistentSelectionList selection_;
  PPropInfo prop_;
  std::vector<PPropInfo> props_;
};

// Kinds.
class TOrdinalPropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  bool AllEqual() override;
  bool IsDefaultValue() override;
};

class TIntegerPropertyEditor : public TOrdinalPropertyEditor {
 public:
  using TOrdinalPropertyEditor::TOrdinalPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
};

class TCharPropertyEditor : public TOrdinalPropertyEditor {
 public:
  using TOrdinalPropertyEditor::TOrdinalPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  // A printable character as itself, any other as "#n".
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
};

class TEnumPropertyEditor : public TOrdinalPropertyEditor {
 public:
  using TOrdinalPropertyEditor::TOrdinalPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TBoolPropertyEditor : public TEnumPropertyEditor {
 public:
  using TEnumPropertyEditor::TEnumPropertyEditor;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TInt64PropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
};

class TFloatPropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
};

class TStringPropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
};

// A set: its text "[akLeft,akTop]" and one True/False property per element.
class TSetPropertyEditor : public TOrdinalPropertyEditor {
 public:
  using TOrdinalPropertyEditor::TOrdinalPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

class TSetElementPropertyEditor : public TPropertyEditor {
 public:
  TSetElementPropertyEditor(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection, PPropInfo Prop,
                            int Element);
  TPropertyAttributes GetAttributes() override;
  std::string GetName() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;

 private:
  int element_;
};

// An object value: its class name in parentheses and its published
// properties nested below.
class TClassPropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void GetProperties(const TGetPropEditProc& Proc) override;
};

// An event: the handler's name; the compatible handlers of the design as
// values; a new name makes a handler through the hook, which writes its code.
class TMethodPropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
  bool AllEqual() override;
  int GetEditLimit() override { return 63; }
  // Shows the handler, making one named after the component and the event when
  // there is none.
  void Edit() override;
  // The name a new handler gets: component name + event name without "On".
  std::string GetFormMethodName();
};

// A reference to a component: the names the hook lists for the property's
// class, components of other designed roots as "Root.Name". A sub-component
// (part of its owner) shows its own properties nested instead.
class TComponentPropertyEditor : public TPropertyEditor {
 public:
  using TPropertyEditor::TPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
  void GetProperties(const TGetPropEditProc& Proc) override;

 private:
  bool subComponent();
};

// A string list: "(TStringList)"; the dialog edits its lines as text.
class TStringsPropertyEditor : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

class TColorPropertyEditor : public TIntegerPropertyEditor {
 public:
  using TIntegerPropertyEditor::TIntegerPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
  void Edit() override;
};

class TFontPropertyEditor : public TClassPropertyEditor {
 public:
  using TClassPropertyEditor::TClassPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

class TCursorPropertyEditor : public TIntegerPropertyEditor {
 public:
  using TIntegerPropertyEditor::TIntegerPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TShortCutPropertyEditor : public TOrdinalPropertyEditor {
 public:
  using TOrdinalPropertyEditor::TOrdinalPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TFileNamePropertyEditor : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;

 protected:
  virtual std::string GetFilter() { return "All files|*"; }
  virtual std::string GetInitialDirectory() { return {}; }
};

// An image index: -1 and the indexes of the pictures of the component's
// image list (its "Images" property), each item drawn with its picture.
class TImageIndexPropertyEditor : public TIntegerPropertyEditor {
 public:
  using TIntegerPropertyEditor::TIntegerPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  int ListMeasureHeight(const std::string& Value, TCanvas* Canvas) override;
  void ListDrawValue(const std::string& Value, int Index, TCanvas* Canvas, const TRect& ARect, bool Selected,
                     bool InEdit) override;

 protected:
  virtual TCustomImageList* GetImageList();
  // The image list a published property of that name of Instance holds.
  static TCustomImageList* ImageListOf(TObject* Instance, const char* PropertyName);
  // Whether the value list starts with the property's default.
  bool defaultListed();
};

// A field name: the fields of the dataset of the component's DataSource.
class TFieldProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

// The names of a dataset's field objects, else of its field definitions.
void GetDataSetFieldNames(TDataSet* DataSet, const TGetStrProc& Proc);

// Names: edited for a single component only, at most 63 characters, and only
// identifiers are taken.
class TComponentNamePropertyEditor : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  int GetEditLimit() override { return 63; }
  void SetValue(const std::string& NewValue) override;

 protected:
  // Just before the name changes.
  virtual void Renaming(TComponent* Component, const std::string& NewName) { (void)Component, (void)NewName; }
};

// Names of components and handlers: a first letter, "_" or a byte of 128 and
// above (so UTF-8 letters too), then also digits, at most 63 characters.
bool IsValidIdentifier(const std::string& Name);
// Raises for a component name that is no such identifier.
void CheckComponentName(const std::string& Name);

// The registry.
using TPropertyEditorMaker =
    std::function<std::unique_ptr<TPropertyEditor>(TPropertyEditorHook*, const TPersistentSelectionList&, PPropInfo)>;
template <class E>
TPropertyEditorMaker PropertyEditorMaker() {
  return [](TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection, PPropInfo Prop) {
    return std::unique_ptr<TPropertyEditor>(new E(Hook, Selection, Prop));
  };
}
// PropertyType nullptr: any type; a string type stands for every string type;
// ComponentClass nullptr: any class, else that class and its descendants;
// PropertyName empty: any name (compared without regard to ASCII case). A key
// registered again takes the new editor.
void RegisterPropertyEditor(PTypeInfo PropertyType, TClass ComponentClass, const std::string& PropertyName,
                            TPropertyEditorMaker Maker);
// The editor of a property for the selection: the registration with a name
// before one without, the nearest class before a farther one, a type before
// none, and a later one before an earlier; else the editor of the property's
// kind. Never nullptr.
std::unique_ptr<TPropertyEditor> CreatePropertyEditor(TPropertyEditorHook* Hook,
                                                      const TPersistentSelectionList& Selection, PPropInfo Prop);
// The published properties every selected component has (by name and kind),
// in the first component's order; with several components only those whose
// editors allow multiple selection.
void GetPersistentProperties(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection,
                             const TGetPropEditProc& Proc);
