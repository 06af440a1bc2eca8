// TsWorkbookSource: the non-visual component that holds one workbook and its
// selected worksheet and cell for the spreadsheet controls on a form. Each
// linked control listens to it and follows its changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/sheet/sheet_types.h"

class TsWorkbook;
class TsWorksheet;

// What a control linked to a source hears.
class TsSheetListener {
 public:
  virtual ~TsSheetListener() = default;
  // A new workbook (or none); the selected sheet changed with it.
  virtual void WorkbookChanged() {}
  virtual void WorksheetChanged() {}
  virtual void SelectionChanged() {}
  // Cells of the selected sheet changed their values or formats.
  virtual void CellsChanged() {}
};

class TsWorkbookSource : public TComponent {
  VELKO_CLASS_DECLARE(TsWorkbookSource)
 public:
  explicit TsWorkbookSource(TComponent* AOwner);
  ~TsWorkbookSource() override;

  TsWorkbook* Workbook() const { return workbook_.get(); }
  // The selected sheet; when it was freed or removed meanwhile, the
  // workbook's first one (nullptr for a workbook without sheets).
  TsWorksheet* Worksheet() const;
  // A new workbook with one empty sheet.
  void CreateNewWorkbook();
  // AFormatID: a TsSpreadsheetFormat ordinal, or sfidUnknown to find the
  // format from the file; AWorksheetIndex -1 selects the first sheet.
  void LoadFromSpreadsheetFile(const std::string& AFileName, TsSpreadFormatID AFormatID = sfidUnknown,
                               int AWorksheetIndex = -1);
  void SaveToSpreadsheetFile(const std::string& AFileName, bool AOverwriteExisting = true);
  // The source takes the workbook over and frees it with itself.
  void LoadFromWorkbook(TsWorkbook* AWorkbook, int AWorksheetIndex = -1);
  void SelectWorksheet(TsWorksheet* AWorksheet);
  void SelectCell(std::uint32_t ARow, std::uint32_t ACol);
  std::uint32_t ActiveRow() const;
  std::uint32_t ActiveCol() const;
  // Tells every listener that cells of the selected sheet changed.
  void NotifyCellsChanged();

  std::string FileName() const { return fileName_; }
  // Loads the file when set outside form loading.
  void SetFileName(const std::string& AFileName);
  void Loaded() override;

  void AddListener(TsSheetListener* AListener);
  void RemoveListener(TsSheetListener* AListener);

 private:
  void replaceWorkbook(std::unique_ptr<TsWorkbook> ABook, int AWorksheetIndex);
  template <class F>
  void notify(F&& AWhat);

  std::unique_ptr<TsWorkbook> workbook_;
  mutable TsWorksheet* worksheet_ = nullptr;
  std::string fileName_;
  std::vector<TsSheetListener*> listeners_;
};

// Keeps a control's link to a source: listens while linked and forgets the
// source when it is freed first.
class TsSourceLink {
 public:
  TsSourceLink(TComponent* AOwner, TsSheetListener* AListener) : owner_(AOwner), listener_(AListener) {}
  ~TsSourceLink() { Drop(); }
  TsWorkbookSource* Source() const { return source_; }
  // Links to ASource (or to none) and tells the listener.
  void Set(TsWorkbookSource* ASource);
  // Unlinks without telling the listener, for controls being freed.
  void Drop();
  // From the owner's Notification: true when it was the linked source going.
  bool Forget(TComponent* AComponent);
  TsWorkbook* Workbook() const;
  TsWorksheet* Worksheet() const;

 private:
  TComponent* owner_;
  TsSheetListener* listener_;
  TsWorkbookSource* source_ = nullptr;
};
