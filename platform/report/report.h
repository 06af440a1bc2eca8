// TfrReport: the report component. PrepareReport runs the page templates over
// their data sets into prepared pages (EMFPages), which the exports, the
// preview and printing draw.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/streams.h"
#include "platform/report/report_model.h"

// A view as prepared: its place on the page and its finished text.
struct TfrPreparedView {
  enum Kind { MemoKind, PictureKind, ShapeKind, LineKind } ViewKind = MemoKind;
  int x = 0, y = 0, dx = 0, dy = 0;
  std::vector<std::string> Lines;
  TfrMemoAlignment Alignment = frtaLeft;
  std::string FontName;
  int FontSize = 10;
  bool Bold = false;
  TColor FillColor = clNone;
  TfrFrameBorders Frames = 0;
  TColor FrameColor = clBlack;
  double FrameWidth = 1;
  TfrShapeType ShapeType = frstRectangle;
  std::string Picture;  // image file bytes
};

struct TfrPreparedPage {
  int pgWidth = 0, pgHeight = 0;
  std::vector<TfrPreparedView> Views;
};

class TfrEMFPages {
 public:
  int Count() const { return int(Pages.size()); }
  void Clear() { Pages.clear(); }
  // Adds or inserts an empty prepared page of APage's size.
  void Add(const TfrPage& APage) { Insert(Count(), APage); }
  void Insert(int Index, const TfrPage& APage);
  void Delete(int Index);
  std::vector<TfrPreparedPage> Pages;
};

class TfrReport : public TComponent {
  VELKO_CLASS_DECLARE(TfrReport)
 public:
  explicit TfrReport(TComponent* AOwner = nullptr);
  ~TfrReport() override;

  TfrPages& Pages() { return pages_; }
  TfrEMFPages& EMFPages() { return emfPages_; }
  TfrValues Values;
  std::string FileName;
  std::string Subject, KeyWords, ReportAutor;
  std::vector<std::string> Comments;
  // Prepares twice, so the first pass counts the pages TOTALPAGES gives.
  bool DoublePass = false;
  bool FinalPass = false;
  bool Terminated = false;

  // Events, raised on the thread that prepares.
  std::function<void()> OnBeginDoc, OnEndDoc;
  std::function<void(int pgNo)> OnBeginPage, OnEndPage;
  std::function<void(TfrBand*Band)> OnBeginBand, OnEndBand;
  std::function<void(std::vector<std::string>& Memo, TfrView* View)> OnEnterRect;
  // Asked for a name nothing else knows; leaving ParValue Empty makes it an error.
  std::function<void(const std::string& ParName, Variant& ParValue)> OnGetValue;
  // Asked for a function no library knows.
  std::function<void(const std::string& AName, const Variant& p1, const Variant& p2, const Variant& p3, Variant& Val)>
      OnUserFunction;
  std::function<void(int n)> OnProgress;
  // When set, builds each page by hand (ShowBandByType ...) in place of the bands' own order.
  std::function<void(TfrPage* Page)> OnManualBuild;

  void Clear();
  virtual bool PrepareReport();
  // The value of a report variable, field or system variable, as memos see it.
  void GetVariableValue(const std::string& s, Variant& aValue);
  int FindVariable(const std::string& Variable);
  // Variables by category: category lines of Values.Items start with a blank,
  // and the variables below one belong to it.
  void GetCategoryList(std::vector<std::string>& List) const;
  void GetVarList(int CatNo, std::vector<std::string>& List) const;
  TfrView* FindObject(const std::string& aName) const;

  // The report in its XML form (report_file.cpp). A file that fails to load
  // leaves the report as it was; the error names the file and the place.
  void SaveToXMLFile(const std::string& FName);
  void LoadFromXMLFile(const std::string& Fname);
  std::string SaveToXMLText() const;
  void LoadFromXMLText(const std::string& Text, const std::string& Origin);
  // The report in its binary form: the same keys as the XML form, packed.
  void SaveToFile(const std::string& FName);
  void LoadFromFile(const std::string& FName);
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);
  // The prepared pages, to be shown or exported later without the data.
  void SavePreparedReport(const std::string& FName);
  void LoadPreparedReport(const std::string& FName);

 private:
  std::vector<std::pair<std::string, std::string>> reportKeys() const;
  void loadKeys(const std::map<std::string, std::string>& Keys, const std::string& Origin);
  TfrPages pages_;
  TfrEMFPages emfPages_;
};

// Several reports prepared one after another into one set of pages.
class TfrCompositeReport : public TfrReport {
  VELKO_CLASS_DECLARE(TfrCompositeReport)
 public:
  using TfrReport::TfrReport;
  std::vector<TfrReport*> Reports;
  bool PrepareReport() override;
};
