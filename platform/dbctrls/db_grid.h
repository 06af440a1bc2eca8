// TDBGrid: the records of a data source's dataset as rows of the platform's
// grid, one column per TColumn (or, without stored columns, per visible field
// of the dataset). The grid shows the window of records its data link holds,
// the titles in the fixed row and the current record's mark in the fixed
// column; moving the cursor moves the dataset, and typing edits the current
// record's field.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/grids.h"

class TDataSource;
class TDBGrid;
class TField;
class TGridDataLink;

extern const TTypeInfo TI_TDBGridClickEvent;
using TDBGridClickEvent = TEvent<&TI_TDBGridClickEvent, void(TObject* Column)>;

class TColumn : public TGridColumn {
  VELKO_CLASS_DECLARE(TColumn)
 public:
  explicit TColumn(TCollection* ACollection) : TGridColumn(ACollection) {}
  void Assign(TPersistent* Source) override;
  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(const std::string& Value);
  // The dataset's field of that name while the grid's dataset is open.
  TField* Field() const;
  TDBGrid* DBGrid() const;

 protected:
  std::string GetDisplayName() override;

 private:
  std::string fieldName_;
};

class TDBGridColumns : public TGridColumns {
  VELKO_CLASS_DECLARE(TDBGridColumns)
 public:
  explicit TDBGridColumns(TCustomGrid* AGrid) : TGridColumns(AGrid, TColumn::StaticClass()) {}
  TColumn* Add() { return static_cast<TColumn*>(TCollection::Add()); }
  TColumn* Items(int Index) const { return static_cast<TColumn*>(TCollection::Items(Index)); }
};

class TDBGrid : public TCustomGrid {
  VELKO_CLASS_DECLARE(TDBGrid)
 public:
  explicit TDBGrid(TComponent* AOwner);
  ~TDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  TDBGridColumns* Columns() const { return static_cast<TDBGridColumns*>(TCustomGrid::Columns()); }
  void SetColumns(TDBGridColumns* Value) { TCustomGrid::Columns()->Assign(Value); }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool Value);
  // Deleting a record with Ctrl+Delete asks the user first.
  bool ConfirmDelete = true;
  // The column of the cursor and its field.
  TColumn* SelectedColumn() const;
  TField* SelectedField() const;
  // The columns were made from the dataset's fields, not stored.
  bool DefaultColumns() const { return defaultColumns_; }

  TDBGridClickEvent OnCellClick, OnTitleClick;

 protected:
  friend class TGridDataLink;
  std::string GetCells(int ACol, int ARow) const override;
  bool SelectCell(int ACol, int ARow) override;
  std::string GetEditText(int ACol, int ARow) override;
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  bool CanEditShow() override;
  bool CanEditModify() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void BoundsChanged(bool ClientSizeChanged) override;

 private:
  // The dataset's fields, columns and window of records changed.
  void layoutChanged();
  // The rows follow the link's window and the cursor the current record.
  void syncRows();
  void updateData();
  int dataRowsShown();
  TColumn* columnAt(int ACol) const;
  std::unique_ptr<TGridDataLink> dataLink_;
  bool readOnly_ = false;
  bool defaultColumns_ = false;
  bool syncing_ = false;
  // The text the editor was last given from the record.
  std::string editTextShown_;
};
