// TCustomXDBGrid's private state, seen only by the data grid's own source
// files (xdbgrids_*.cpp): the header shows descendants the interface and
// nothing of how it is kept.
#pragma once

#include <memory>
#include <string>

#include "controls/xdbgrids.h"

struct TCustomXDBGrid::TImpl {
  // The link to the dataset and what it is being told or is doing.
  std::unique_ptr<TxComponentDataLink> DataLink;
  bool ColEnterPending = false;
  int LayoutChangeDepth = 0;
  bool DblClickWaiting = false;
  bool DrawingActiveRecord = false, DrawingMarkedRecord = false, DrawingEmptyDataset = false;
  int LastVertScrollPos = 0;
  bool DefaultColumnWidths = false;
  bool WritingField = false, AddingFieldColumns = false, RemovingFieldColumns = false, StartingEdit = false;
  // The text the editor was given, whether the user has changed it since, and
  // the editor being given it (its own change notices are no user's).
  std::string EditorGivenText;
  bool CellTyped = false, SettingEditorValue = false;
  // Marked records and the record a Shift-extension started from.
  std::unique_ptr<TxBookmarkList> MarkedRows;
  TBookmark SelectionAnchor;
  int SelectionAnchorSign = 0;
  int HintSavedActiveRecord = -1;
  std::unique_ptr<TxGridActionLink> ActionLinks[4];
  // Options and looks.
  TxDbGridOptions Options;
  TxDbGridExtraOptions OptionsExtra;
  bool ReadOnly = false;
  bool DoubleRowHeight = false;
  TxGridStyle XStyle = TxGridStyle::xgsNormal;
  TColor XLineColor = clBtnShadow;
  int IncRowHight = 0;
  bool DrawMidleLine = true;
  TColor MidleLineColor = 0xC0C0C0;
  TPanel* LocateInfoPanel = nullptr;
  std::unique_ptr<TRowsHightLightItems> RowsHighLights;
  // The user filter (title sorting and filtering build on these).
  std::string FilterFieldName, FilterValue;
  bool FilterCaseInsensitive = false, FilterContaining = true;
  TMethod SavedFilterHandler;
  bool FilterHandlerSaved = false;
  // The incremental search typed so far.
  std::string LocateStr;
  int SortAscImage = -1, SortDescImage = -1;
  // The progress band painted over the grid while a long task runs.
  std::string ProgressText;
  double ProgressDone = 0;
  bool BeingDestroyed = false;
};
