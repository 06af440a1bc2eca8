// TfrReport: the report component. PrepareReport runs the page templates over
// their data sets into prepared pages (EMFPages), which the exports, the
// preview and printing draw.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/events.h"
#include "platform/classes/streams.h"
#include "platform/report/report_model.h"

class TBitmap;
// The report's events. Class-typed arguments travel as TObject*: the band
// (TfrBand), the page (TfrPage), the memo (a TStringList) and the view.
extern const TTypeInfo TI_TPrintReportEvent, TI_TBeginDocEvent, TI_TEndDocEvent, TI_TDetailEvent, TI_TBeginPageEvent,
    TI_TEndPageEvent, TI_TBeginBandEvent, TI_TEndBandEvent, TI_TEnterRectEvent, TI_TfrProgressEvent,
    TI_TBeginColumnEvent, TI_TManualBuildEvent, TI_TFunctionEvent;
using TPrintReportEvent = TEvent<&TI_TPrintReportEvent, void(TObject* Sender)>;
using TBeginDocEvent = TEvent<&TI_TBeginDocEvent, void()>;
using TEndDocEvent = TEvent<&TI_TEndDocEvent, void()>;
// Asked for a name nothing else knows; leaving ParValue Empty makes it an error.
using TDetailEvent = TEvent<&TI_TDetailEvent, void(const std::string& ParName, Variant& ParValue)>;
using TBeginPageEvent = TEvent<&TI_TBeginPageEvent, void(int pgNo)>;
using TEndPageEvent = TEvent<&TI_TEndPageEvent, void(int pgNo)>;
using TBeginBandEvent = TEvent<&TI_TBeginBandEvent, void(TObject* Band)>;
using TEndBandEvent = TEvent<&TI_TEndBandEvent, void(TObject* Band)>;
// Memo is a TStringList of the view's lines; what the handler leaves there is printed.
using TEnterRectEvent = TEvent<&TI_TEnterRectEvent, void(TObject* Memo, TObject* View)>;
using TfrProgressEvent = TEvent<&TI_TfrProgressEvent, void(int n)>;
using TBeginColumnEvent = TEvent<&TI_TBeginColumnEvent, void(TObject* Band)>;
using TManualBuildEvent = TEvent<&TI_TManualBuildEvent, void(TObject* Page)>;
// Asked for a function no library knows; Val comes in Empty.
using TFunctionEvent = TEvent<&TI_TFunctionEvent, void(const std::string& AName, const Variant& p1, const Variant& p2,
                                                       const Variant& p3, Variant& Val)>;

// A view as prepared: its place on the page and its finished text.
struct TfrPreparedView {
  enum Kind {
    MemoKind,
    PictureKind,
    ShapeKind,
    LineKind,
    CheckBoxKind,
    BarcodeKind,
    Barcode2dKind,  // a 2-D symbol scaled to fit the box, centred
    PDF417Kind      // a PDF417 symbol stretched by whole modules from the top-left corner
  } ViewKind = MemoKind;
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
  // Rounded memos: the corners' radius (0: square) and the shadow.
  int Curve = 0, ShadowWidth = 0;
  TColor ShadowColor = clGray;
  // Check boxes.
  bool Checked = false;
  TColor CheckColor = clBlack;
  // Barcodes: Lines holds the one line encoded.
  TfrBarcodeType BarType = bcCode128;
  bool CheckSum = false, ShowText = true;
  int Angle = 0;
  // 2-D and PDF417 symbols: rows of modules, '1' dark.
  std::vector<std::string> Modules;
};

struct TfrPreparedPage {
  int pgWidth = 0, pgHeight = 0;
  std::vector<TfrPreparedView> Views;
};

class TfrEMFPages : public TObject {
  VELKO_CLASS_DECLARE(TfrEMFPages)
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
  std::string ReportVersionMajor, ReportVersionMinor, ReportVersionRelease, ReportVersionBuild;
  double ReportCreateDate = 0, ReportLastChange = 0;
  TStringList Comments;
  // Prepares twice, so the first pass counts the pages TOTALPAGES gives.
  bool DoublePass = false;
  bool FinalPass = false;
  bool Terminated = false;

  // Events, raised on the thread that prepares.
  TBeginDocEvent OnBeginDoc;
  TEndDocEvent OnEndDoc;
  TBeginPageEvent OnBeginPage;
  TEndPageEvent OnEndPage;
  TBeginBandEvent OnBeginBand;
  TEndBandEvent OnEndBand;
  TEnterRectEvent OnEnterRect;
  TDetailEvent OnGetValue;
  TFunctionEvent OnUserFunction;
  TfrProgressEvent OnProgress;
  // When set, builds each page by hand (ShowBandByType ...) in place of the bands' own order.
  TManualBuildEvent OnManualBuild;
  // Raised before the prepared pages are printed.
  TPrintReportEvent OnPrintReport;

  void Clear();
  // Gives the parameters of the queries the data bands walk (datasets with a
  // published Params collection) the values of the report variables and
  // global variables of the same names; other parameters keep theirs.
  // PrepareReport does this first.
  void FillQueryParams();
  virtual bool PrepareReport();
  // Whether EMFPages hold a whole report: prepared to the end or loaded from
  // a prepared file, not what a failed or stopped preparation left behind.
  bool Prepared() const { return prepared_; }
  // The report designer's entries: they need the designer hook, which the
  // designer unit installs; without it they raise EReportError.
  void DesignReport();
  void PrepareDsigner();
  void EditPreparedReport(int PageIndex);
  // Prints the prepared pages PageNumbers lists ("1,3-5"; empty: all) through
  // the engine's printer (report_print.cpp).
  void PrintPreparedReport(const std::string& PageNumbers, int Copies);
  // Moves printing from the printer at OldIndex to the one at NewIndex;
  // false when either is not there.
  bool ChangePrinter(int OldIndex, int NewIndex);
  // Shows the prepared pages in a preview window (report_preview.cpp);
  // ShowReport prepares them first.
  void ShowPreparedReport();
  void ShowReport();
  // The value of a report variable, field or system variable, as memos see it.
  void GetVariableValue(const std::string& s, Variant& aValue);
  int FindVariable(const std::string& Variable);
  // Variables by category: category lines of Values.Items start with a blank,
  // and the variables below one belong to it.
  void GetCategoryList(TStrings* List) const;
  void GetVarList(int CatNo, TStrings* List) const;
  TfrView* FindObject(const std::string& aName) const;

  // The report in its XML form (report_file.cpp). A file that fails to load
  // leaves the report as it was; the error names the file and the place.
  void SaveToXMLFile(const std::string& FName);
  void LoadFromXMLFile(const std::string& Fname);
  void SaveToXMLStream(TStream* Stream);
  void LoadFromXMLStream(TStream* Stream);
  std::string SaveToXMLText() const;
  void LoadFromXMLText(const std::string& Text, const std::string& Origin);
  // The report in its binary form: the same keys as the XML form, packed.
  void SaveToFile(const std::string& FName);
  void LoadFromFile(const std::string& FName);
  void SaveToStream(TStream* Stream);
  void LoadFromStream(TStream* Stream);
  // Templates: the report with a description and a picture to choose it by.
  // LoadTemplate fills comm and Bmp (either may be nullptr) and, when Load is
  // set, loads the report too.
  void SaveTemplate(const std::string& fname, TStrings* comm, TBitmap* Bmp);
  void LoadTemplate(const std::string& fname, TStrings* comm, TBitmap* Bmp, bool Load);
  // The prepared pages, to be shown or exported later without the data.
  void SavePreparedReport(const std::string& FName);
  void LoadPreparedReport(const std::string& FName);

 protected:
  // A designed report is kept with its form: its binary form as "ReportForm".
  void DefineProperties(TFiler* Filer) override;
  bool prepared_ = false;

 private:
  std::vector<std::pair<std::string, std::string>> reportKeys(bool Binary = false) const;
  void loadKeys(const std::map<std::string, std::string>& Keys, const std::string& Origin);
  TfrPages pages_;
  TfrEMFPages emfPages_;
};

// The designer unit installs these: Init makes the designer once, Design
// opens it on a report (PageIndex -1), or on one prepared page.
struct TfrDesignerHook {
  std::function<void()> Init;
  std::function<bool()> Exists;
  std::function<void(TfrReport& Report, int PageIndex)> Design;
};
TfrDesignerHook& frDesignerHook();

// Several reports prepared one after another into one set of pages.
class TfrCompositeReport : public TfrReport {
  VELKO_CLASS_DECLARE(TfrCompositeReport)
 public:
  using TfrReport::TfrReport;
  std::vector<TfrReport*> Reports;
  bool PrepareReport() override;
};
