// The object inspector window: the tree of the inspected root's components
// above two pages, the properties and the events of the selected components.
// Each page is a grid of property editors: nested object values and sets
// expand in place, values are typed into an edit, chosen from a list or given
// by a dialog, and every change goes through the editor and the hook.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/form.h"
#include "platform/gui/stdctrl_types.h"
#include "platform/gui/win_control.h"
#include "studio/inspector/property_editors.h"

class TButton;
class TComboBox;
class TEdit;
class TPageControl;
class TScrollBar;
class TSplitter;
class TTabSheet;
class TTreeNode;
class TTreeView;

// One page of the inspector: a row per property, nested rows under their
// expanded parent.
class TOIPropertyGrid : public TCustomControl {
  VELKO_CLASS_DECLARE(TOIPropertyGrid)
 public:
  enum TRowFilter { rfProperties, rfEvents };
  TOIPropertyGrid(TComponent* AOwner, TRowFilter Filter);
  ~TOIPropertyGrid() override;

  // Makes the rows for the selection (none for an empty one).
  void BuildPropertyList(TPropertyEditorHook* Hook, const TPersistentSelectionList& Selection);
  // Reads every shown value again.
  void RefreshValues();
  void Clear();

  int RowCount() const { return int(rows_.size()); }
  // The row's path of names ("Font.Style.fsBold"), name and value text.
  std::string RowPath(int Index) const;
  std::string RowName(int Index) const { return rows_[Index]->Name; }
  std::string RowValue(int Index) const { return rows_[Index]->Value; }
  int RowLevel(int Index) const { return rows_[Index]->Level; }
  TPropertyEditor* RowEditor(int Index) const { return rows_[Index]->Editor.get(); }
  bool RowExpanded(int Index) const { return rows_[Index]->Expanded; }
  // The row of a path; -1 when no such row is shown.
  int FindRow(const std::string& Path) const;
  void ExpandRow(int Index);
  void CollapseRow(int Index);

  int ItemIndex() const { return itemIndex_; }
  // Selects the row and puts its value editor over it.
  void SetItemIndex(int Index);
  // Takes the text of the value editor as the selected row's value; a value the
  // editor refuses is reported and the shown value stays.
  void CommitValue();
  // The row's Edit (dialog, next value, the event's handler).
  void EditRow(int Index);

  int RowHeight() const { return rowHeight_; }
  int SplitX() const { return splitX_; }
  // The row at a point of the client area; -1 below the last.
  int RowAt(int Y) const;
  TRect RowRect(int Index) const;
  TEdit* ValueEdit() const { return valueEdit_; }
  TComboBox* ValueCombo() const { return valueCombo_; }
  TButton* ValueButton() const { return valueButton_; }
  // Shown while there are more rows than fit; its position is the top row.
  TScrollBar* VertScrollBar() const { return scrollBar_; }

  // A value was changed through this page.
  std::function<void()> OnModified;
  // Values that are their property's default, the others, and the text of
  // the selected row's name.
  TColor DefaultValueColor = clNavy;
  TColor ValueColor = clWindowText;
  TColor HighlightFontColor = clHighlightText;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void BoundsChanged(bool ClientSizeChanged) override;

 private:
  struct TRow {
    std::unique_ptr<TPropertyEditor> Editor;
    std::string Name;
    std::string Value;
    int Level = 0;
    bool Expanded = false;
    bool IsDefault = false;
    TPropertyAttributes Attributes;
  };
  void addRows(int At, int Level, const std::function<void(const TGetPropEditProc&)>& Enumerate);
  bool shows(TPropertyEditor* Editor) const;
  std::string valueOf(TPropertyEditor* Editor) const;
  bool isDefault(TPropertyEditor* Editor) const;
  void placeValueEditor();
  void hideValueEditors();
  void scrollIntoView(int Index);
  // The scroll bar after the rows, the height or the top row changed.
  void updateScrollBar();
  void scrolled(TObject* Sender);
  int visibleRows() const;
  void valueKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void valueSelected(TObject* Sender);
  void valueButtonClick(TObject* Sender);
  void valueDrawItem(TObject* Sender, int Index, TRect ARect, TOwnerDrawState State);
  void reportError(const std::string& Message);
  TRowFilter filter_;
  TPropertyEditorHook* hook_ = nullptr;
  TPersistentSelectionList selection_;
  std::vector<std::unique_ptr<TRow>> rows_;
  int itemIndex_ = -1;
  int topRow_ = 0;
  int rowHeight_ = 20;
  int splitX_ = 110;
  int lastClickRow_ = -1;
  TEdit* valueEdit_ = nullptr;
  TComboBox* valueCombo_ = nullptr;
  TButton* valueButton_ = nullptr;
  TScrollBar* scrollBar_ = nullptr;
  bool placing_ = false;
};

class TObjectInspectorDlg : public TForm, public TObjectInspectorLink {
  VELKO_CLASS_DECLARE(TObjectInspectorDlg)
 public:
  explicit TObjectInspectorDlg(TComponent* AOwner);
  ~TObjectInspectorDlg() override;

  void SetPropertyEditorHook(TPropertyEditorHook* Hook) override;
  TPropertyEditorHook* PropertyEditorHook() const { return hook_; }
  void SetSelection(const TPersistentSelectionList& Selection) override;
  TPersistentSelectionList Selection() override { return selection_; }
  void RefreshPropertyValues() override;
  void RefreshSelection() override;
  void FillComponentList() override;

  TTreeView* ComponentTree = nullptr;
  TSplitter* Splitter1 = nullptr;
  TPageControl* NoteBook = nullptr;
  TTabSheet* PropertiesPage = nullptr;
  TTabSheet* EventsPage = nullptr;
  TOIPropertyGrid* PropertyGrid = nullptr;
  TOIPropertyGrid* EventGrid = nullptr;
  // The tree node of a component; nullptr when not listed.
  TTreeNode* NodeOf(TPersistent* APersistent) const;

  // The user selected components in the tree.
  std::function<void(const TPersistentSelectionList& Selection)> OnSelectPersistentsInOI;
  // A value was changed on the property page, or on the event page.
  std::function<void()> OnModified;
  std::function<void()> OnEventsModified;

 private:
  void treeSelectionChanged(TObject* Sender);
  void selectTreeNodes();
  void addComponentNodes(TTreeNode* ParentNode, TComponent* Parent, TComponent* Root);
  void detachHook();
  TPropertyEditorHook* hook_ = nullptr;
  int modifiedHandler_ = 0;
  int deletingHandler_ = 0;
  TPersistentSelectionList selection_;
  TComponent* treeRoot_ = nullptr;  // the root the tree shows
  bool fillingTree_ = false;
};
