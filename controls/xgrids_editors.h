// The grid's four built-in cell editors: a text editor, a button, a pick list
// and a composite of parts (text with a button). Each answers the grid's
// messages (TxGridEditorLink), remembers the grid it was bound to and the cell
// it edits, and hands the keys the grid cares about back to it.
#pragma once

#include <vector>

#include "controls/xgrids.h"
#include "platform/gui/button.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/mask_edit.h"

class TxStringCellEditor : public TCustomMaskEdit, public TxGridEditorLink {
  VELKO_CLASS_DECLARE(TxStringCellEditor)
 public:
  explicit TxStringCellEditor(TComponent* AOwner);
  void GridMessage(TxGridMessage& Msg) override;
  TCustomXGrid* Grid() const { return grid_; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
  void Change() override;

 private:
  TCustomXGrid* grid_ = nullptr;
  int col_ = 0, row_ = 0;
};

class TxButtonCellEditor : public TCustomButton, public TxGridEditorLink {
  VELKO_CLASS_DECLARE(TxButtonCellEditor)
 public:
  static constexpr int ButtonWidth = 25;
  explicit TxButtonCellEditor(TComponent* AOwner);
  void GridMessage(TxGridMessage& Msg) override;
  void Click() override;
  TCustomXGrid* Grid() const { return grid_; }

 private:
  TCustomXGrid* grid_ = nullptr;
  int col_ = 0, row_ = 0;
};

class TxPickListCellEditor : public TCustomComboBox, public TxGridEditorLink {
  VELKO_CLASS_DECLARE(TxPickListCellEditor)
 public:
  explicit TxPickListCellEditor(TComponent* AOwner);
  void GridMessage(TxGridMessage& Msg) override;
  void WidgetTextChanged() override;
  void WidgetSelectionChanged() override;
  TCustomXGrid* Grid() const { return grid_; }

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;

 private:
  TCustomXGrid* grid_ = nullptr;
  int col_ = 0, row_ = 0;
};

// One part of a composite editor: the editor, where it is aligned, and
// whether it is the part that takes the focus and typed characters.
struct TxEditorItem {
  TWinControl* Editor = nullptr;
  TAlign Align = alNone;
  bool ActiveControl = false;
};

class TxCompositeCellEditor : public TWinControl, public TxGridEditorLink {
  VELKO_CLASS_DECLARE(TxCompositeCellEditor)
 public:
  explicit TxCompositeCellEditor(TComponent* AOwner);
  void GridMessage(TxGridMessage& Msg) override;
  void AddEditor(TWinControl* AEditor, TAlign AAlign, bool ActiveCtrl);
  // The first part with an editor marked active, or nullptr.
  TWinControl* GetActiveControl() const;
  const std::vector<TxEditorItem>& Editors() const { return editors_; }
  void SetReadOnly(bool Value);
  void SetMaxLength(int Value);

 protected:
  void VisibleChanged() override;
  void DoEnter() override;
  void UTF8KeyPress(std::string& UTF8Key) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void sendToParts(TxGridMessage& Msg);
  std::vector<TxEditorItem> editors_;
  TCustomXGrid* grid_ = nullptr;
  int col_ = 0, row_ = 0;
};
