// TValueListEditor: a string grid of two columns, keys and values, under one
// title row. An editor without entries shows one empty row, which the first
// inserted entry takes.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/string_grid.h"

class TStringList;

class TValueListEditor : public TCustomStringGrid {
  VELKO_CLASS_DECLARE(TValueListEditor)
 public:
  explicit TValueListEditor(TComponent* AOwner);
  ~TValueListEditor() override;

  // The entries as "key=value" lines, bound to the rows.
  TStrings* Strings() const;
  void SetStrings(TStrings* v);
  TStrings* TitleCaptions() const;
  void SetTitleCaptions(TStrings* v);
  std::string Keys(int Index) const { return Cells(0, Index); }
  void SetKeys(int Index, const std::string& Value) { SetCells(0, Index, Value); }
  // The value of the row with that key ("" without one); writing a key that
  // is not there adds a row.
  std::string Values(const std::string& Key) const;
  void SetValues(const std::string& Key, const std::string& Value);
  bool Modified = false;

  // Removes every entry (the titles stay).
  void Clear();
  // The first data row with that key (case-insensitive); without one aRow is -1.
  bool FindRow(const std::string& KeyName, int& aRow) const;
  // Adds an entry at the end (Append) or before the cursor row; answers its row.
  int InsertRow(const std::string& KeyName, const std::string& Value, bool Append);
  bool IsEmptyRow(int aRow) const;
  bool IsEmptyRow() const { return IsEmptyRow(Row()); }
  // The number of entries (the lone empty row is none).
  int EntryCount() const;

 protected:
  void SetEditText(int ACol, int ARow, const std::string& Value) override;
  std::string GetCells(int ACol, int ARow) const override;

 private:
  class TEntryStrings;
  void titlesChanged();
  std::unique_ptr<TEntryStrings> strings_;
  std::unique_ptr<TStringList> titleCaptions_;
};
