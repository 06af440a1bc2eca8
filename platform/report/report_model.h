// The report model: a report holds pages; a page holds bands and views placed
// on it (a view belongs to the band whose strip it lies in); views are memos,
// rounded memos, pictures, shapes, lines, check boxes and 1-D barcodes.
// Positions and sizes are in pixels at 96 per inch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/colors.h"
#include "platform/classes/component.h"
#include "platform/classes/string_list.h"
#include "platform/classes/type_info.h"
#include "platform/rtl/variant.h"

enum TfrBandType {
  btReportTitle,
  btReportSummary,
  btPageHeader,
  btPageFooter,
  btMasterHeader,
  btMasterData,
  btMasterFooter,
  btDetailHeader,
  btDetailData,
  btDetailFooter,
  btSubDetailHeader,
  btSubDetailData,
  btSubDetailFooter,
  btOverlay,
  btColumnHeader,
  btColumnFooter,
  btGroupHeader,
  btGroupFooter,
  btCrossHeader,
  btCrossData,
  btCrossFooter,
  btChild,
  btNone
};
enum TfrFrameBorder { frbLeft, frbTop, frbRight, frbBottom };
using TfrFrameBorders = std::uint8_t;  // bit n: TfrFrameBorder n
enum TfrFrameStyle { frsSolid, frsDash, frsDot, frsDashDot, frsDashDotDot, frsDouble };
enum TfrValueType { vtNotAssigned, vtDBField, vtOther, vtFRVar };
enum TfrShapeType { frstRectangle, frstRoundRect, frstEllipse, frstTriangle, frstDiagonal1, frstDiagonal2 };
enum TfrMemoAlignment { frtaLeft, frtaRight, frtaCenter };
enum TPrinterOrientation { poPortrait, poLandscape, poReversePortrait, poReverseLandscape };
enum TLayoutOrder { loColumns, loRows };
enum TfrBarcodeType { bcCode_2_5_interleaved, bcCode39, bcCode128, bcCodeEAN8, bcCodeEAN13 };

// Type records of the model's enumerations and sets.
extern const TTypeInfo TI_TfrBandType, TI_TfrBandTypes, TI_TfrFrameBorder, TI_TfrFrameBorders, TI_TfrFrameStyle,
    TI_TfrValueType, TI_TPrinterOrientation, TI_TLayoutOrder, TI_TfrBarcodeType;

class TfrBand;

class TfrObject;

// The memo of an object as a string list, for scripts: reading it shows the
// memo's lines, and every change is written back to the memo.
class TfrMemoStrings : public TStringList {
  VELKO_CLASS_DECLARE(TfrMemoStrings)
 public:
  explicit TfrMemoStrings(TfrObject* Owner = nullptr) : owner_(Owner) {}
  // Reloads the lines from the memo.
  void Refresh();

 protected:
  void Changed() override;

 private:
  TfrObject* owner_;
  bool refreshing_ = false;
};

// What views and pages share: a name and a memo.
class TfrObject : public TPersistent {
  VELKO_CLASS_DECLARE(TfrObject)
 public:
  TfrObject();
  ~TfrObject() override;
  std::string Name;
  std::vector<std::string> Memo;
  // The memo as a string list that writes changes back; it lives as long as
  // this object.
  TfrMemoStrings* MemoStrings();

 private:
  std::unique_ptr<TfrMemoStrings> memoStrings_;
};

class TfrView : public TfrObject {
  VELKO_CLASS_DECLARE(TfrView)
 public:
  TfrView();
  explicit TfrView(const TfrView* From);
  // Numbers every view made in this process, copies included, so a page can
  // find a view again after its name changed.
  int ID() const { return id_; }
  int x = 0, y = 0, dx = 0, dy = 0;
  TColor FillColor = clNone;
  TfrFrameBorders Frames = 0;
  TColor FrameColor = clBlack;
  TfrFrameStyle FrameStyle = frsSolid;
  double FrameWidth = 1;
  bool Stretched = false;
  // The view's format code, kept for the designer and the report files.
  int Format = 0;
  // Copies the common settings of From (not its name or ID).
  virtual void Assign(const TfrView& From);
  using TfrObject::Assign;
  virtual std::unique_ptr<TfrView> Clone() const { return std::make_unique<TfrView>(this); }

 private:
  const int id_;
};

// What memo views share: the text's font, alignment, wrapping and format.
class TfrCustomMemoView : public TfrView {
  VELKO_CLASS_DECLARE(TfrCustomMemoView)
 public:
  TfrMemoAlignment Alignment = frtaLeft;
  std::string FontName = "Sans";
  int FontSize = 10;
  bool Bold = false;
  bool WordWrap = true;
  // Wrapped lines break a word that does not fit at a hyphenation point.
  bool WordBreak = false;
  // Display format of values: a FormatFloat or FormatDateTime picture, empty for plain text.
  std::string DisplayFormat;
  void Assign(const TfrView& From) override;
};

class TfrMemoView : public TfrCustomMemoView {
  VELKO_CLASS_DECLARE(TfrMemoView)
 public:
  std::unique_ptr<TfrView> Clone() const override;
};

// A memo in a box with rounded corners, optionally with a shadow below and to
// the right.
class TfrRoundRectView : public TfrMemoView {
  VELKO_CLASS_DECLARE(TfrRoundRectView)
 public:
  int Curve = 10;  // the corners' radius
  int ShadowWidth = 0;
  TColor ShadowColor = clGray;
  void Assign(const TfrView& From) override;
  std::unique_ptr<TfrView> Clone() const override;
};

// A box that shows a check mark when its memo's expression is true (a true
// Boolean, a non-zero number, or the text "True" or "1").
class TfrCheckBoxView : public TfrView {
  VELKO_CLASS_DECLARE(TfrCheckBoxView)
 public:
  TColor CheckColor = clBlack;
  void Assign(const TfrView& From) override;
  std::unique_ptr<TfrView> Clone() const override;
};

// What 1-D barcode views share.
class TfrCustomBarCodeView : public TfrView {
  VELKO_CLASS_DECLARE(TfrCustomBarCodeView)
};

// A 1-D barcode of the memo's text (expressions in brackets are evaluated),
// with the text printed under the bars when ShowText is set. Angle turns both
// counter-clockwise by 0, 90, 180 or 270 degrees. CheckSum adds the optional check digit of Code 39 and
// Interleaved 2 of 5 (the other symbologies always carry theirs).
class TfrBarcodeView : public TfrCustomBarCodeView {
  VELKO_CLASS_DECLARE(TfrBarcodeView)
 public:
  TfrBarcodeType BarType = bcCode128;
  bool CheckSum = false;
  bool ShowText = true;
  int Angle = 0;
  void Assign(const TfrView& From) override;
  std::unique_ptr<TfrView> Clone() const override;
};

class TfrPictureView : public TfrView {
  VELKO_CLASS_DECLARE(TfrPictureView)
 public:
  std::string Picture;  // the image file's bytes (PNG or JPEG)
  bool KeepAspect = true;
  void Assign(const TfrView& From) override;
  std::unique_ptr<TfrView> Clone() const override;
};

class TfrShapeView : public TfrView {
  VELKO_CLASS_DECLARE(TfrShapeView)
 public:
  TfrShapeType ShapeType = frstRectangle;
  void Assign(const TfrView& From) override;
  std::unique_ptr<TfrView> Clone() const override;
};

// A line from (x, y) across dx or down dy, drawn with the frame pen.
class TfrLineView : public TfrView {
  VELKO_CLASS_DECLARE(TfrLineView)
 public:
  std::unique_ptr<TfrView> Clone() const override;
};

class TfrBand : public TfrView {
  VELKO_CLASS_DECLARE(TfrBand)
 public:
  TfrBandType BandType = btNone;
  // Data bands: the name of the report data set they repeat over.
  std::string DataSet;
  // Group headers: the expression whose change starts a new group.
  std::string GroupCondition;
  // Page headers: whether the first page gets one too.
  bool PrintOnFirstPage = true;
  bool NewPageAfter = false;
  void Assign(const TfrView& From) override;
  std::unique_ptr<TfrView> Clone() const override;
};

// What a page being prepared offers the code that builds it by hand.
class TfrPageBuilder {
 public:
  virtual ~TfrPageBuilder() = default;
  virtual void ShowBand(TfrBand& Band) = 0;
  virtual void NewPage() = 0;
  // Columned bands continue at the top of the next column (on a new page
  // after the last one).
  virtual void NewColumn() = 0;
  // Columns start again from where the page has got to.
  virtual void StartColumn() = 0;
  // Rows layout (columns filled across before down): each data band shown
  // takes a cell and moves on to the next; a band that is not a data band
  // ends the row in progress first. AdvanceRow moves to the next cell (so it
  // skips one) and answers whether that ended the row; with no row in
  // progress it does nothing.
  virtual void StartRowsLayoutNonDataBand(TfrBand* Band) = 0;
  virtual bool AdvanceRow(TfrBand* Band) = 0;
};

// Page margins in pixels.
class TfrRect : public TPersistent {
  VELKO_CLASS_DECLARE(TfrRect)
 public:
  int Left = 38, Top = 38, Right = 38, Bottom = 38;
};

class TfrPage : public TfrObject {
  VELKO_CLASS_DECLARE(TfrPage)
 public:
  TfrPage();
  // A page of paper size ASize (0: custom) AWidth by AHeight pixels, turned by AOr.
  TfrPage(int ASize, int AWidth, int AHeight, TPrinterOrientation AOr);
  int pgSize = 0;
  int pgWidth = 794, pgHeight = 1123;  // A4 portrait
  TPrinterOrientation Orientation = poPortrait;
  TfrRect Margins;
  bool UseMargins = true;
  bool PrintToPrevPage = false;
  int LeftMargin() const { return Margins.Left; }
  int TopMargin() const { return Margins.Top; }
  int RightMargin() const { return Margins.Right; }
  int BottomMargin() const { return Margins.Bottom; }
  void ChangePaper(int ASize, int AWidth, int AHeight, TPrinterOrientation AOr);
  // Data bands fill ColCount columns ColWidth wide, ColGap apart, before a new page.
  int ColCount = 1, ColWidth = 0, ColGap = 0;
  TLayoutOrder LayoutOrder = loColumns;
  // Where preparing stands on the page being built: the next band's top, the
  // lowest bottom the bands reached, the last band's type and height.
  int CurY = 0, CurBottomY = 0, LastRowHeight = 0;
  TfrBandType LastBandType = btNone;
  bool RowStarted = false;
  // Bands and views in their order on the page.
  std::vector<std::unique_ptr<TfrView>> Objects;
  void Clear() { Objects.clear(); }
  void Delete(int Index);
  // Takes View and returns it.
  template <class V>
  V* Add(std::unique_ptr<V> View) {
    V* raw = View.get();
    Objects.push_back(std::move(View));
    return raw;
  }
  TfrView* FindObject(const std::string& aName) const;
  // The index in Objects of the view with that ID, -1 when none has it.
  int FindObjectByID(int ID) const;
  TfrBand* FindBand(TfrBandType Type) const;
  // The views inside Band's strip, top to bottom.
  std::vector<TfrView*> ViewsOf(const TfrBand& Band) const;

  // While the page is prepared (from a manual build or a band event): shows a
  // band now, or starts a new page; otherwise they raise EReportError.
  void ShowBandByName(const std::string& s);
  void ShowBandByType(TfrBandType bt);
  void NewPage();
  // Band (which may be nullptr) ends its column: what follows starts the next.
  void NewColumn(TfrBand* Band);
  void NextColumn(TfrBand* Band) { NewColumn(Band); }
  void StartColumn();
  // Whether columns fill across before down.
  bool RowsLayout() const { return ColCount > 1 && LayoutOrder == loRows; }
  void StartRowsLayoutNonDataBand(TfrBand* Band);
  bool AdvanceRow(TfrBand* Band);
  TfrPageBuilder* Builder = nullptr;

 private:
  TfrPageBuilder& builder();
};

class TfrPages : public TObject {
  VELKO_CLASS_DECLARE(TfrPages)
 public:
  int Count() const { return int(pages_.size()); }
  TfrPage* Pages(int Index) const;
  // Adds a page of class aClassName ("TfrPageReport" is the only one).
  TfrPage* Add(const std::string& aClassName = "TfrPageReport");
  void Delete(int Index);
  void Clear() { pages_.clear(); }
  TfrPage* PageByName(const std::string& APageName) const;

 private:
  std::vector<std::unique_ptr<TfrPage>> pages_;
};

// What a report variable stands for: a data set field or an expression.
class TfrValue : public TObject {
  VELKO_CLASS_DECLARE(TfrValue)
 public:
  TfrValueType Typ = vtNotAssigned;
  int OtherKind = 0;
  std::string DataSet;
  std::string Field;  // the field name, or the expression text of vtOther
};

// Report variables by category: Items holds category lines (starting with a
// blank) and variable names; each variable's value is its item's object.
class TfrValues : public TPersistent {
  VELKO_CLASS_DECLARE(TfrValues)
 public:
  TStringList Items;
  TfrValue* FindVariable(const std::string& s);
  // The value of item Index, nullptr for a category line.
  TfrValue* Objects(int Index) const;
  TfrValue& Add(const std::string& Name);
  // Adds an unnamed value and answers its index in Items.
  int AddValue();
  // Adds a category line; the variables added next belong to it.
  void AddCategory(const std::string& Name) { Items.Add(" " + Name); }
  void Clear() {
    Items.Clear();
    values_.clear();
  }

 private:
  std::vector<std::unique_ptr<TfrValue>> values_;
};

// The global variables every report sees (frVariables).
class TfrVariables : public TObject {
  VELKO_CLASS_DECLARE(TfrVariables)
 public:
  int Count() const { return int(items_.size()); }
  Variant Variable(const std::string& Name) const;
  void SetVariable(const std::string& Name, const Variant& Value);
  Variant Value(int Index) const;
  void SetValue(int Index, const Variant& Value);
  std::string Name(int Index) const;
  int IndexOf(const std::string& aName) const;
  void Delete(int Index);
  void Clear() { items_.clear(); }

 private:
  void check(int Index) const;
  std::vector<std::pair<std::string, Variant>> items_;
};
TfrVariables& frVariables();
