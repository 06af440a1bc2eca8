/*
 * Turns the page templates of a report into prepared pages by evaluating the views of each band
 * and placing them from top to bottom. Preparer does this work: expressions ask it for names and
 * functions, and a page calls it back when a handler builds the page by hand. PrepareReport fills
 * the query parameters, makes a counting pass when page totals are needed, and then runs the final
 * pass. Inside a page, runData walks the records and showBand places a band, moving to the next
 * column or page when it does not fit.
 */
#include "platform/report/report.h"

#include <algorithm>
#include <cctype>

#include "platform/classes/name_compare.h"
#include "platform/classes/publish.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/params.h"
#include "platform/report/report_barcode.h"
#include "platform/report/report_barcode2d.h"
#include "platform/report/report_dataset.h"
#include "platform/report/report_draw.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_functions.h"
#include "platform/report/report_hyphen.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_picture.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/scoped_value.h"

VELKO_CLASS_DEFINE(TfrReport, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrCompositeReport, TfrReport, nullptr)
VELKO_CLASS_DEFINE(TfrEMFPages, TObject, nullptr)

namespace {
constexpr TParamInfo kSenderParams[] = {{0, "Sender", "TfrReport", &TI_ClassParameter}};
constexpr TParamInfo kDetailParams[] = {{pfConst, "ParName", "AnsiString", &TI_AnsiString},
                                        {pfVar, "ParValue", "Variant", &TI_Variant}};
constexpr TParamInfo kPageParams[] = {{0, "pgNo", "LongInt", &TI_LongInt}};
// Shared by three event types below, so a change here reaches all of them.
constexpr TParamInfo kBandParams[] = {{0, "Band", "TfrBand", &TI_ClassParameter}};
constexpr TParamInfo kEnterRectParams[] = {{0, "Memo", "TStringList", &TI_ClassParameter},
                                           {0, "View", "TfrView", &TI_ClassParameter}};
constexpr TParamInfo kProgressParams[] = {{0, "n", "LongInt", &TI_LongInt}};
constexpr TParamInfo kManualBuildParams[] = {{0, "Page", "TfrPage", &TI_ClassParameter}};
constexpr TParamInfo kFunctionParams[] = {{pfConst, "AName", "AnsiString", &TI_AnsiString},
                                          {0, "p1", "Variant", &TI_Variant},
                                          {0, "p2", "Variant", &TI_Variant},
                                          {0, "p3", "Variant", &TI_Variant},
                                          {pfVar, "Val", "Variant", &TI_Variant}};
// Has to be constexpr, because the constinit constants below are initialized with it.
constexpr TTypeInfo noParamsProcedure(const char* Name) {
  TTypeInfo t{tkMethod, Name};
  t.MethodKind = mkProcedure;
  return t;
}
}  // namespace

constinit const TTypeInfo TI_TPrintReportEvent = MethodTypeInfo("TPrintReportEvent", mkProcedure, kSenderParams);
constinit const TTypeInfo TI_TBeginDocEvent = noParamsProcedure("TBeginDocEvent");
constinit const TTypeInfo TI_TEndDocEvent = noParamsProcedure("TEndDocEvent");
constinit const TTypeInfo TI_TDetailEvent = MethodTypeInfo("TDetailEvent", mkProcedure, kDetailParams);
constinit const TTypeInfo TI_TBeginPageEvent = MethodTypeInfo("TBeginPageEvent", mkProcedure, kPageParams);
constinit const TTypeInfo TI_TEndPageEvent = MethodTypeInfo("TEndPageEvent", mkProcedure, kPageParams);
constinit const TTypeInfo TI_TBeginBandEvent = MethodTypeInfo("TBeginBandEvent", mkProcedure, kBandParams);
constinit const TTypeInfo TI_TEndBandEvent = MethodTypeInfo("TEndBandEvent", mkProcedure, kBandParams);
constinit const TTypeInfo TI_TEnterRectEvent = MethodTypeInfo("TEnterRectEvent", mkProcedure, kEnterRectParams);
constinit const TTypeInfo TI_TfrProgressEvent = MethodTypeInfo("TfrProgressEvent", mkProcedure, kProgressParams);
constinit const TTypeInfo TI_TBeginColumnEvent = MethodTypeInfo("TBeginColumnEvent", mkProcedure, kBandParams);
constinit const TTypeInfo TI_TManualBuildEvent = MethodTypeInfo("TManualBuildEvent", mkProcedure, kManualBuildParams);
constinit const TTypeInfo TI_TFunctionEvent = MethodTypeInfo("TFunctionEvent", mkProcedure, kFunctionParams);

using namespace Published;

VELKO_PUBLISH(TfrReport) {
  P.List({
      Field("DoublePass", &TI_Boolean, &TfrReport::DoublePass).Default(false),
      Event("OnBeginDoc", &TfrReport::OnBeginDoc),
      Event("OnEndDoc", &TfrReport::OnEndDoc),
      Event("OnBeginPage", &TfrReport::OnBeginPage),
      Event("OnEndPage", &TfrReport::OnEndPage),
      Event("OnBeginBand", &TfrReport::OnBeginBand),
      Event("OnEndBand", &TfrReport::OnEndBand),
      Event("OnEnterRect", &TfrReport::OnEnterRect),
      Event("OnGetValue", &TfrReport::OnGetValue),
      Event("OnUserFunction", &TfrReport::OnUserFunction),
      Event("OnProgress", &TfrReport::OnProgress),
      Event("OnManualBuild", &TfrReport::OnManualBuild),
      Event("OnPrintReport", &TfrReport::OnPrintReport),
  });
}

VELKO_PUBLISH(TfrCompositeReport) {}

TfrReport::TfrReport(TComponent* AOwner) : TComponent(AOwner) {}
TfrReport::~TfrReport() = default;

void TfrEMFPages::Insert(int Index, const TfrPage& APage) {
  // Index may equal Count(), which appends. The new page takes the size of APage and starts
  // without views.
  if (Index < 0 || Index > Count()) throw EReportError("Page index out of range (" + std::to_string(Index) + ")");
  Pages.insert(Pages.begin() + Index, TfrPreparedPage{APage.pgWidth, APage.pgHeight, {}});
}

void TfrEMFPages::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EReportError("Page index out of range (" + std::to_string(Index) + ")");
  Pages.erase(Pages.begin() + Index);
}

// Drops the page templates and variables along with the prepared pages; event handlers and
// DoublePass stay as they are.
void TfrReport::Clear() {
  pages_.Clear();
  emfPages_.Clear();
  prepared_ = false;
  Values.Clear();
  Comments.Clear();
}

TfrDesignerHook& frDesignerHook() {
  // One hook for the whole program, created on the first call, so registering a designer does not
  // depend on the order in which static objects are set up.
  static TfrDesignerHook hook;
  return hook;
}

void TfrReport::PrepareDsigner() {
  TfrDesignerHook& hook = frDesignerHook();
  // Without an Exists callback, Init runs on every call.
  if (hook.Init && !(hook.Exists && hook.Exists())) hook.Init();
}

void TfrReport::DesignReport() { EditPreparedReport(-1); }

void TfrReport::EditPreparedReport(int PageIndex) {
  PrepareDsigner();
  // Tested after PrepareDsigner, since Init gets its chance to install Design first.
  if (!frDesignerHook().Design) throw EReportError("report designer not available");
  frDesignerHook().Design(*this, PageIndex);
}

int TfrReport::FindVariable(const std::string& Variable) {
  for (int i = 0; i < Values.Items.Count(); ++i)
    if (SameName(Values.Items.Get(i), Variable)) return i;
  return -1;
}

// Values.Items is one flat list in which a leading blank marks a category and the entries after it
// belong to that category. From " Customer", "Name", " Order", "No" this gives "Customer" and
// "Order".
void TfrReport::GetCategoryList(TStrings* List) const {
  List->Clear();
  for (int i = 0; i < Values.Items.Count(); ++i)
    if (std::string item = Values.Items.Get(i); !item.empty() && item[0] == ' ') List->Add(item.substr(1));
}

void TfrReport::GetVarList(int CatNo, TStrings* List) const {
  List->Clear();
  // Counts the categories passed so far. Variables listed before the first category are therefore
  // found under CatNo -1.
  int category = -1;
  for (int i = 0; i < Values.Items.Count(); ++i) {
    std::string item = Values.Items.Get(i);
    if (!item.empty() && item[0] == ' ') ++category;
    else if (category == CatNo) List->Add(item);
  }
}

TfrView* TfrReport::FindObject(const std::string& aName) const {
  for (int i = 0; i < pages_.Count(); ++i)
    if (TfrView* v = pages_.Pages(i)->FindObject(aName)) return v;
  return nullptr;
}

namespace {

std::string upper(std::string s) {
  for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool isAggregate(const std::string& name) {
  return name == "SUM" || name == "AVG" || name == "MIN" || name == "MAX" || name == "COUNT";
}

// Sizes of text on the page: the exports and the stretch rules share them.
int charWidthOf(int fontSize) { return std::max(1, fontSize * 96 * 6 / (72 * 10)); }

// Breaks the word that starts at byte `start` of rest, which crosses the
// width, at its last hyphenation point that leaves room for the hyphen.
// Answers false when it has none there.
bool hyphenateAt(std::string& rest, std::size_t start, std::size_t width, std::vector<std::string>& out) {
  std::size_t end = rest.find(' ', start);
  std::string word = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::size_t before = UTF8Length(std::string_view(rest).substr(0, start));
  // 0 means that no point fits, so the word cannot be broken here.
  std::size_t best = 0;
  // The 1 is the hyphen. With "the computer", width 8 and a point after 3 characters, 4 + 3 + 1 =
  // 8 fits, giving "the com-" and leaving "puter".
  for (std::size_t point : frHyphenationPoints(word))
    if (before + point + 1 <= width) best = point;
  if (best == 0) return false;
  // Points count characters, while substr needs bytes.
  std::size_t cut = start + UTF8CharToByteIndex(word, best);
  out.push_back(rest.substr(0, cut) + "-");
  rest = rest.substr(cut);
  return true;
}

// Breaks a line into pieces of at most width characters, at blanks where it
// can; with hyphenate, the word crossing the width breaks at a hyphenation
// point when one fits.
void wrapLine(const std::string& line, std::size_t width, std::vector<std::string>& out, bool hyphenate) {
  std::string rest = line;
  // A width of 0 turns wrapping off, and the line goes out whole.
  while (width > 0 && UTF8Length(rest) > width) {
    std::string head = UTF8Copy(rest, 1, std::ptrdiff_t(width));
    std::size_t blank = head.rfind(' ');
    if (hyphenate) {
      // The word crossing the width starts after the last blank before it
      // (unless the width ends exactly at a blank).
      bool endsAtBlank = rest.size() > head.size() && rest[head.size()] == ' ';
      std::size_t start = blank == std::string::npos ? 0 : blank + 1;
      // On success hyphenateAt has already stored the piece and shortened rest.
      if (!endsAtBlank && hyphenateAt(rest, start, width, out)) continue;
    }
    // A blank in first place is no use as a break, since it would give an empty piece; the text is
    // cut at the full width instead.
    if (blank == std::string::npos || blank == 0) {
      out.push_back(head);
      rest = rest.substr(head.size());
    } else {
      out.push_back(head.substr(0, blank));
      // The blank at the break is dropped, not carried to the next piece.
      rest = rest.substr(blank + 1);
    }
  }
  // An empty line still gives one empty piece, so blank memo lines keep their height.
  out.push_back(rest);
}

// Carries the layout state of a run: current page, band, record source and positions.
// PrepareReport uses one object for both passes. FillQueryParams and GetVariableValue create one
// just to resolve names, with no page, band or data set current.
class Preparer : public TfrExpressionScope, public TfrPageBuilder {
 public:
  explicit Preparer(TfrReport& report) : report_(report) {}

  void Run(int totalPages) {
    totalPages_ = totalPages;
    // Starts from nothing on each call, so the final pass replaces the pages of the counting pass.
    report_.EMFPages().Clear();
    pageNo_ = 0;
    for (int i = 0; i < report_.Pages().Count() && !report_.Terminated; ++i) runPage(*report_.Pages().Pages(i));
  }

  // The first source that knows the name wins: built-in names, "dataset.field", the report's
  // variables, the global variables, fields of the current data set, and last the OnGetValue
  // handler.
  Variant NameValue(const std::string& Name) override {
    if (collecting_) return Variant(0);
    std::string key = upper(Name);
    if (key == "PAGE#") return pageNo_;
    if (key == "TOTALPAGES") return totalPages_;
    if (key == "LINE#") return lineNo_;
    if (key == "DATE") return Variant::ofDate(Date());
    if (key == "TIME") return Variant::ofDate(Now() - Date());
    // Splits at the last dot, so a data set name may contain dots itself. When no data set has
    // that name, the whole name goes on to the sources below.
    if (std::size_t dot = Name.rfind('.'); dot != std::string::npos) {
      if (TfrDataset* ds = frFindDataSet(Name.substr(0, dot))) return fieldValue(*ds, Name.substr(dot + 1));
    }
    if (TfrValue* v = report_.Values.FindVariable(Name)) {
      if (v->Typ == vtDBField) {
        TfrDataset* ds = frFindDataSet(v->DataSet);
        if (!ds) throw EReportError("Unknown data set \"" + v->DataSet + "\"");
        return fieldValue(*ds, v->Field);
      }
      // Such a variable holds an expression, which is evaluated in this same scope and may use
      // further variables.
      if (v->Typ == vtOther) return frEvaluate(v->Field, *this);
    }
    if (frVariables().IndexOf(Name) >= 0) return frVariables().Variable(Name);
    if (data_) {
      if (TField* f = data_->FindField(Name)) return f->AsVariant();
    }
    Variant value;
    report_.OnGetValue(Name, value);
    // A value still empty after the event means that nobody knew the name.
    if (value.isEmpty()) throw EReportError("Unknown variable or field \"" + Name + "\"");
    return value;
  }

  Variant CallFunction(const std::string& Name, const std::vector<std::string>& Args) override {
    if (isAggregate(Name)) return aggregate(Name, Args.empty() ? std::string() : Args[0]);
    // Functions get three arguments: absent ones are empty strings and further ones are dropped. A
    // library receives their text, the user's handler their parsed values.
    std::string p[3];
    for (std::size_t i = 0; i < 3 && i < Args.size(); ++i) p[i] = Args[i];
    int fno = 0;
    if (TfrFunctionLibrary* lib = frFindFunction(Name, fno)) {
      Variant val;
      lib->DoFunction(fno, p[0], p[1], p[2], val);
      return val;
    }
    // The user's handler is not called while aggregates are being collected.
    if (collecting_) return Variant(0);
    if (!report_.OnUserFunction.Assigned()) throw EReportError("Unknown function \"" + Name + "\"");
    Variant val;
    report_.OnUserFunction(Name, frParse(p[0]), frParse(p[1]), frParse(p[2]), val);
    return val;
  }

 private:
  // One aggregate call with its running total, identified by band, function and argument text.
  // Equal calls in one band share an entry, while the same SUM in a group footer and in the
  // summary keeps two totals.
  struct Aggregate {
    TfrBand* band;
    std::string function, argument;
    // Stays empty until the first value arrives. For AVG it holds the sum, and the division waits
    // until the result is asked for.
    Variant value;
    int count = 0;
  };

  static Variant fieldValue(TfrDataset& ds, const std::string& field) {
    TField* f = ds.FindField(field);
    if (!f) throw EReportError("Unknown field \"" + ds.Name() + "." + field + "\"");
    return f->AsVariant();
  }

  // Has two modes: while collecting it registers the call under the current band and answers 0,
  // and later it finds that entry and returns the total so far.
  Variant aggregate(const std::string& function, const std::string& argument) {
    if (collecting_) {
      for (auto& a : aggregates_)
        if (a.band == band_ && a.function == function && a.argument == argument) return Variant(0);
      aggregates_.push_back({band_, function, argument, Variant(), 0});
      return Variant(0);
    }
    for (auto& a : aggregates_) {
      // band_ must be the band being printed. Master data bands are not collected, so an aggregate
      // in one finds no entry and ends at the error below.
      if (a.band != band_ || a.function != function || a.argument != argument) continue;
      if (function == "COUNT") return a.count;
      if (function == "AVG") return a.count ? VarBinaryOp(VarOp::Divide, a.value, Variant(a.count)) : Variant(0);
      return a.value.isEmpty() ? Variant(0) : a.value;
    }
    throw EReportError(function + " is only allowed in header, footer and summary bands");
  }

  // Adds the current record to the totals of all bands at once. This needs the data set still on
  // that record, so runData calls it before Next().
  void accumulate() {
    for (auto& a : aggregates_) {
      ++a.count;
      if (a.function == "COUNT") continue;
      Variant v = frEvaluate(a.argument, *this);
      // Null values leave the total unchanged.
      if (v.isNull() || v.isEmpty()) continue;
      // The first value starts the total. After that MIN takes a new value that is less, and MAX
      // one that is not less: with 5 held and 7 arriving, "less" is false, which equals the false
      // of the MIN test, so 7 is taken.
      if (a.value.isEmpty()) a.value = v;
      else if (a.function == "SUM" || a.function == "AVG") a.value = VarBinaryOp(VarOp::Add, a.value, v);
      else if ((a.function == "MIN") == (VarCompare(v, a.value) == VarCompareResult::Less)) a.value = v;
    }
  }

  // Called once a footer has printed, so the next group or page counts from zero. The entries
  // themselves stay registered.
  void resetAggregates(TfrBand* band) {
    for (auto& a : aggregates_)
      if (a.band == band) a.value = Variant(), a.count = 0;
  }

  // Evaluates every memo of the non-data bands once in collecting mode, which
  // records the aggregates they use without evaluating anything else.
  void collectAggregates(const TfrPage& page) {
    aggregates_.clear();
    collecting_ = true;
    for (auto& o : page.Objects) {
      auto* band = dynamic_cast<TfrBand*>(o.get());
      if (!band || band->BandType == btMasterData) continue;
      band_ = band;
      for (TfrView* v : page.ViewsOf(*band))
        for (auto& line : v->Memo) try {
            // The resulting text is dropped, so no memo is needed for its format. The try stands
            // inside the loop over lines, so one bad line does not hide the aggregates in the
            // others.
            expandLine(line, nullptr);
          } catch (const Exception&) {
            // Bad expressions are reported with their memo when the band prints.
          }
    }
    collecting_ = false;
    band_ = nullptr;
  }

  // A display format is read as a date picture for dates and as a number picture for numbers;
  // other values ignore it.
  std::string valueText(const Variant& v, const TfrMemoView* memo) {
    if (memo && !memo->DisplayFormat.empty()) {
      if (v.baseType() == varDate) return FormatDateTime(memo->DisplayFormat, v.toDouble());
      if (v.isNumeric()) return FormatFloat(memo->DisplayFormat, v.toDouble());
    }
    return VarToStr(v);
  }

  // A memo line with each "[expression]" replaced by its value's text.
  std::string expandLine(const std::string& line, const TfrMemoView* memo) {
    std::string out;
    std::size_t pos = 0;
    while (pos < line.size()) {
      std::size_t open = line.find('[', pos);
      if (open == std::string::npos) break;
      out += line.substr(pos, open - pos);
      // Brackets nest: "[SUM([Amount])]".
      int depth = 0;
      std::size_t close = open;
      for (; close < line.size(); ++close) {
        if (line[close] == '[') ++depth;
        if (line[close] == ']' && --depth == 0) break;
      }
      if (close >= line.size()) throw EReportError("\"]\" expected in \"" + line + "\"");
      // Passes on what lies between the outer brackets, inner ones included: "Total:
      // [SUM([Amount])]" evaluates "SUM([Amount])". A "]" outside an expression is plain text.
      out += valueText(frEvaluate(line.substr(open + 1, close - open - 1), *this), memo);
      pos = close + 1;
    }
    if (pos < line.size()) out += line.substr(pos);
    return out;
  }

  // What a 2-D barcode encodes: its memo, the first line evaluated when it
  // holds an expression in brackets.
  std::vector<std::string> symbolText(std::vector<std::string> lines) {
    if (!lines.empty() && lines[0].find('[') != std::string::npos) lines[0] = expandLine(lines[0], nullptr);
    return lines;
  }

  // Makes the printed copy of a view for the current record. Its y is relative to the band, since
  // showBand knows the final place only later. The special kinds return early, and what remains is
  // treated as text.
  TfrPreparedView prepareView(TfrView& view, int top) {
    TfrPreparedView p;
    p.x = view.x, p.y = top, p.dx = view.dx, p.dy = view.dy;
    p.FillColor = view.FillColor, p.Frames = view.Frames, p.FrameColor = view.FrameColor;
    p.FrameWidth = view.FrameWidth;
    if (auto* shape = dynamic_cast<TfrShapeView*>(&view)) {
      p.ViewKind = TfrPreparedView::ShapeKind;
      p.ShapeType = shape->ShapeType;
      return p;
    }
    if (dynamic_cast<TfrLineView*>(&view)) {
      p.ViewKind = TfrPreparedView::LineKind;
      return p;
    }
    if (auto* picture = dynamic_cast<TfrPictureView*>(&view)) {
      p.ViewKind = TfrPreparedView::PictureKind;
      p.Picture = picture->Picture;
      return p;
    }
    // Works on a copy, so changes by the handler and expanded expressions do not reach the
    // template, which the next record uses again.
    std::vector<std::string> lines = view.Memo;
    if (report_.OnEnterRect.Assigned()) {
      TStringList memoLines;
      for (const std::string& line : lines) memoLines.Add(line);
      // The handler may add, change or remove lines; the list is read back whatever its new
      // length. Shapes, lines and pictures have returned above and do not raise the event.
      report_.OnEnterRect(&memoLines, &view);
      lines.clear();
      for (int i = 0; i < memoLines.Count(); ++i) lines.push_back(memoLines.Get(i));
    }
    try {
      if (auto* box = dynamic_cast<TfrCheckBoxView*>(&view)) {
        p.ViewKind = TfrPreparedView::CheckBoxKind;
        p.CheckColor = box->CheckColor;
        p.Checked = isTrue(lines);
        return p;
      }
      if (auto* bar = dynamic_cast<TfrCustomBarCode2dView*>(&view)) {
        p.ViewKind = TfrPreparedView::Barcode2dKind;
        p.Lines = symbolText(lines);
        if (bar->BarType() == bcAztecRune) {
          std::string text;
          for (const std::string& line : p.Lines) text += line + "\n";
          // The rune text has to be set before Symbol() is asked for the modules.
          bar->SetRuneText(text);
        }
        p.Modules = bar->Symbol(p.Lines);
        return p;
      }
      if (auto* pdf = dynamic_cast<TfrCustomPDF417View*>(&view)) {
        p.ViewKind = TfrPreparedView::PDF417Kind;
        p.Lines = symbolText(lines);
        // Has to come before Bitmap(), which is then read for this record's symbol.
        pdf->RegenerateFrom(p.Lines);
        p.Modules = pdf->Bitmap();
        return p;
      }
      if (auto* bar = dynamic_cast<TfrBarcodeView*>(&view)) {
        p.ViewKind = TfrPreparedView::BarcodeKind;
        p.BarType = bar->BarType, p.CheckSum = bar->CheckSum, p.ShowText = bar->ShowText, p.Angle = bar->Angle;
        // Stores exactly one line, even for an empty memo; the check below reads Lines[0] without
        // testing the size.
        p.Lines.push_back(lines.empty() ? std::string() : expandLine(lines[0], nullptr));
        if (p.Angle != 0 && p.Angle != 90 && p.Angle != 180 && p.Angle != 270)
          throw EReportError("angle " + std::to_string(p.Angle) + " is not 0, 90, 180 or 270");
        // A record whose text the symbology cannot encode (blank, a character
        // outside it, a wrong check digit) gets an empty view; the others
        // still get their symbols.
        try {
          // A trial run: the encoded result is dropped, and just the failure matters.
          frEncodeBarcode(p.BarType, p.Lines[0], p.CheckSum);
        } catch (const EReportError&) {
          p.Lines[0].clear();
        }
        return p;
      }
    } catch (const Exception& e) {
      // Puts the view's name before the message, so the user can tell which view holds the bad
      // expression.
      throw EReportError(view.Name + ": " + e.Message);
    }
    auto* memo = dynamic_cast<TfrMemoView*>(&view);
    if (memo)
      p.Alignment = memo->Alignment, p.FontName = memo->FontName, p.FontSize = memo->FontSize, p.Bold = memo->Bold;
    if (auto* round = dynamic_cast<TfrRoundRectView*>(&view))
      p.Curve = round->Curve, p.ShadowWidth = round->ShadowWidth, p.ShadowColor = round->ShadowColor;
    // Width in characters; 0 means no wrapping. At font size 10 a character counts as 10 * 96 * 6
    // / 720 = 8, so a view 200 wide holds (200 - 4) / 8 = 24.
    std::size_t width = memo && memo->WordWrap ? std::size_t(std::max(1, (view.dx - 4) / charWidthOf(p.FontSize))) : 0;
    try {
      for (auto& line : lines) wrapLine(expandLine(line, memo), width, p.Lines, memo && memo->WordBreak);
    } catch (const Exception& e) {
      throw EReportError(view.Name + ": " + e.Message);
    }
    // Grows but never shrinks: with a line height of 16, three lines need 3 * 16 + 4 = 52, so a
    // view designed 40 high becomes 52 and one of 60 stays.
    if (view.Stretched) p.dy = std::max(view.dy, int(p.Lines.size()) * frLineHeight(p.FontSize) + 4);
    return p;
  }

  // A check box's memo is one expression, with or without its brackets.
  bool isTrue(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    if (first == std::string::npos) return false;
    text = text.substr(first, last - first + 1);
    if (text.front() == '[') {
      // Brackets around the whole text only: "[A] > [B]" keeps its own.
      int depth = 0;
      std::size_t close = 0;
      for (; close < text.size(); ++close) {
        if (text[close] == '[') ++depth;
        if (text[close] == ']' && --depth == 0) break;
      }
      // "[Paid]" closes at its last character and loses its brackets. In "[A] > [B]" the first
      // bracket closes at index 2, so the text stays whole.
      if (close + 1 == text.size()) text = text.substr(1, text.size() - 2);
    }
    Variant v = frEvaluate(text, *this);
    if (v.isNull() || v.isEmpty()) return false;
    if (v.isNumeric() || v.baseType() == varBoolean) return v.toDouble() != 0;
    std::string word = upper(VarToStr(v));
    return word == "TRUE" || word == "1";
  }

  void newPage() {
    ++pageNo_;
    auto& pages = report_.EMFPages().Pages;
    // The page must exist before the event and the header below, because showBand adds views to
    // the last page.
    pages.push_back({page_->pgWidth, page_->pgHeight, {}});
    curY_ = page_->TopMargin();
    column_ = -1;
    columnBottom_ = 0;
    page_->RowStarted = false;
    rowColumn_ = 0;
    TfrBand* footer = page_->FindBand(btPageFooter);
    // Reserves room for the footer: a page 1000 high with a bottom margin of 50 and a footer of 30
    // gives 920.
    bottom_ = page_->pgHeight - page_->BottomMargin() - (footer ? footer->dy : 0);
    report_.OnBeginPage(pageNo_);
    if (TfrBand* header = page_->FindBand(btPageHeader); header && (pageNo_ > 1 || header->PrintOnFirstPage))
      showBand(*header);
  }

  void endPage() {
    if (TfrBand* footer = page_->FindBand(btPageFooter)) {
      // Moves to the strip kept free by newPage, wherever the last band ended.
      curY_ = bottom_;
      showBand(*footer);
      // Totals in a page footer cover one page, so they start over here.
      resetAggregates(footer);
    }
    report_.OnEndPage(pageNo_);
    report_.OnProgress(pageNo_);
  }

  void showBand(TfrBand& band) {
    // showBand runs inside itself when a page break prints the footer and header, and aggregates
    // are looked up by band_, so the outer band has to be put back.
    TfrBand* saved = band_;
    band_ = &band;
    report_.OnBeginBand(&band);
    // The views are prepared before any page break is considered, because stretched text decides
    // the height and with it whether the band fits.
    std::vector<TfrPreparedView> views;
    int height = band.dy;
    for (TfrView* v : page_->ViewsOf(band)) {
      views.push_back(prepareView(*v, v->y - band.y));
      if (band.Stretched) height = std::max(height, views.back().y + views.back().dy);
    }
    bool pageBand = band.BandType == btPageHeader || band.BandType == btPageFooter;
    bool rows = page_->RowsLayout() && !pageBand;
    if (rows && isDataBand(band.BandType)) {
      showCell(band, views, height);
      report_.OnEndBand(&band);
      band_ = saved;
      // Comes after the end event, so a handler still sees the row that the band was placed in.
      AdvanceRow(&band);
      return;
    }
    // A row still being filled has to end first, or this band would land on top of its cells.
    if (rows) StartRowsLayoutNonDataBand(&band);
    bool columned = page_->ColCount > 1 && !rows && !pageBand && band.BandType != btReportTitle &&
                    band.BandType != btReportSummary;
    // The first columned band fixes the height at which every column of this stretch starts.
    if (columned && column_ < 0) column_ = 0, columnTop_ = curY_;
    // A band of full width goes below the longest column, not just below the last one.
    if (!columned && column_ >= 0) curY_ = std::max(curY_, columnBottom_), column_ = -1;
    // With bottom_ 920, a band of 40 at 900 would reach 940 and has to move. A band directly under
    // the page header stays even when too tall, since a new page would give it no more room.
    if (!pageBand && curY_ + height > bottom_ && curY_ > page_->TopMargin() + headerHeight()) {
      if (columned && column_ + 1 < page_->ColCount) {
        columnBottom_ = std::max(columnBottom_, curY_);
        ++column_;
        curY_ = columnTop_;
      } else {
        endPage();
        newPage();
        if (columned) column_ = 0, columnTop_ = curY_;
      }
    }
    // With columns 300 wide and a gap of 20, the second column is shifted by 320.
    int shift = columned ? column_ * (page_->ColWidth + page_->ColGap) : 0;
    // Taken after a possible page break, because newPage appends to the same vector and moves the
    // end to another page.
    auto& target = report_.EMFPages().Pages.back().Views;
    for (auto& v : views) {
      v.x += shift;
      v.y += curY_;
      target.push_back(std::move(v));
    }
    curY_ += height;
    page_->CurY = curY_;
    page_->CurBottomY = std::max(page_->CurBottomY, curY_);
    page_->LastBandType = band.BandType;
    page_->LastRowHeight = height;
    report_.OnEndBand(&band);
    band_ = saved;
    // Page headers and footers are left out, because newPage and endPage show them and would call
    // each other without end.
    if (band.NewPageAfter && !pageBand) {
      endPage();
      newPage();
    }
  }

  static bool isDataBand(TfrBandType type) {
    return type == btMasterData || type == btDetailData || type == btSubDetailData;
  }

  // Rows layout: a data band takes the next cell of the row, left to right;
  // a row that does not fit goes to the next page.
  void showCell(TfrBand& band, std::vector<TfrPreparedView>& views, int height) {
    if (!page_->RowStarted) {
      rowTop_ = curY_;
      rowColumn_ = 0;
      page_->LastRowHeight = 0;
    }
    // Tested for each cell: cells already placed stay on the old page, and this one opens a row on
    // the next.
    if (rowTop_ + height > bottom_ && rowTop_ > page_->TopMargin() + headerHeight()) {
      endPage();
      newPage();
      rowTop_ = curY_;
      rowColumn_ = 0;
      page_->LastRowHeight = 0;
    }
    int shift = rowColumn_ * (page_->ColWidth + page_->ColGap);
    auto& target = report_.EMFPages().Pages.back().Views;
    for (auto& v : views) {
      v.x += shift;
      v.y += rowTop_;
      target.push_back(std::move(v));
    }
    page_->RowStarted = true;
    // The tallest cell decides where the next row begins.
    page_->LastRowHeight = std::max(page_->LastRowHeight, height);
    page_->LastBandType = band.BandType;
    // curY_ stays at the top of the row while it fills; endRow moves it below.
    curY_ = rowTop_;
    page_->CurY = curY_;
    page_->CurBottomY = std::max(page_->CurBottomY, rowTop_ + page_->LastRowHeight);
  }

  // Answers true when the row became full and was ended. With three columns the third cell raises
  // rowColumn_ to 3 and closes the row.
  bool AdvanceRow(TfrBand*) override {
    if (!page_->RowsLayout() || !page_->RowStarted) return false;
    if (++rowColumn_ < page_->ColCount) return false;
    endRow();
    return true;
  }

  void StartRowsLayoutNonDataBand(TfrBand*) override {
    if (page_->RowsLayout() && page_->RowStarted) endRow();
  }

  // The next row starts below the tallest band of this one.
  void endRow() {
    curY_ = rowTop_ + page_->LastRowHeight;
    page_->CurY = curY_;
    page_->RowStarted = false;
    rowColumn_ = 0;
  }

  // Uses the same condition as newPage for showing the header, and the two must agree, or the test
  // for an otherwise empty page goes wrong.
  int headerHeight() const {
    TfrBand* header = page_->FindBand(btPageHeader);
    return header && (pageNo_ > 1 || header->PrintOnFirstPage) ? header->dy : 0;
  }

  std::vector<TfrBand*> bandsOf(TfrBandType type) const {
    std::vector<TfrBand*> bands;
    for (auto& o : page_->Objects)
      if (auto* b = dynamic_cast<TfrBand*>(o.get()); b && b->BandType == type) bands.push_back(b);
    // From top to bottom as designed. For groups this gives the outermost header first and the
    // innermost footer first, an order closeGroups counts on.
    std::sort(bands.begin(), bands.end(), [](TfrBand* a, TfrBand* b) { return a->y < b->y; });
    return bands;
  }

  void showIf(TfrBandType type) {
    if (TfrBand* b = page_->FindBand(type)) showBand(*b);
  }

  void ShowBand(TfrBand& Band) override { showBand(Band); }
  // Opens a new stretch of columns below everything placed so far; a page with one column gets -1,
  // meaning no columns.
  void StartColumn() override {
    curY_ = std::max(curY_, columnBottom_);
    column_ = page_->ColCount > 1 ? 0 : -1;
    columnTop_ = curY_;
    columnBottom_ = 0;
  }
  void NewColumn() override {
    // Moves to the next column while there is one. In the last column, or before columns have
    // started, it breaks the page instead.
    if (page_->ColCount > 1 && column_ >= 0 && column_ + 1 < page_->ColCount) {
      columnBottom_ = std::max(columnBottom_, curY_);
      ++column_;
      curY_ = columnTop_;
      return;
    }
    endPage();
    newPage();
    if (page_->ColCount > 1) column_ = 0, columnTop_ = curY_;
  }
  void NewPage() override {
    endPage();
    newPage();
  }

  void runPage(TfrPage& page) {
    page_ = &page;
    page.Builder = this;
    // Runs on an exception too, so the page never keeps a pointer to a Preparer that is gone.
    TScopeExit detachBuilder([&] { page.Builder = nullptr; });
    // Has to come before newPage, which prints the page header and looks up the aggregates in it.
    collectAggregates(page);
    newPage();
    // The handler replaces the automatic run: title, data and summary bands then print only if it
    // shows them.
    if (report_.OnManualBuild.Assigned()) {
      report_.OnManualBuild(&page);
    } else {
      showIf(btReportTitle);
      if (TfrBand* master = page.FindBand(btMasterData)) runData(*master);
      showIf(btReportSummary);
    }
    endPage();
    page_ = nullptr;
  }

  // Shows the group footers from the innermost down to level `from`, on the
  // record before the current one so they see the group they close.
  void closeGroups(std::vector<TfrBand*>& footers, std::size_t groups, std::size_t from, TfrDataset& ds) {
    auto* db = dynamic_cast<TfrDBDataSet*>(&ds);
    // At the end of the data there is no next record to step back from, so the cursor stays where
    // it is.
    bool stepBack = db && db->DataSet && !db->Eof();
    if (stepBack) db->DataSet->Prior();
    for (std::size_t level = groups; level-- > from;) {
      if (level >= footers.size()) continue;
      // Footers run from innermost to outermost, groups the other way: with two footers, level 1
      // is footers[0] and level 0 is footers[1]. Levels beyond the number of footers have none and
      // were passed over above.
      TfrBand* footer = footers[footers.size() - 1 - level];
      showBand(*footer);
      resetAggregates(footer);
    }
    // Undoes Prior(), so the new group's headers and the data band see the current record.
    if (stepBack) db->DataSet->Next();
  }

  void runData(TfrBand& master) {
    // A master band without a data set prints once, with no group or master header and footer.
    if (master.DataSet.empty()) {
      showBand(master);
      return;
    }
    TfrDataset* ds = frFindDataSet(master.DataSet);
    if (!ds) throw EReportError(master.Name + ": unknown data set \"" + master.DataSet + "\"");
    // Lets expressions name a field without its data set while the records run.
    data_ = ds;
    ds->Init();
    ds->First();
    showIf(btMasterHeader);
    std::vector<TfrBand*> headers = bandsOf(btGroupHeader), footers = bandsOf(btGroupFooter);
    std::vector<Variant> groupValues(headers.size());
    bool first = true;
    lineNo_ = 0;
    while (!ds->Eof() && !report_.Terminated) {
      // Index of the outermost group whose value changed; headers.size() means none did.
      std::size_t changed = headers.size();
      for (std::size_t i = 0; i < headers.size(); ++i) {
        Variant v;
        try {
          v = frEvaluate(headers[i]->GroupCondition, *this);
        } catch (const Exception& e) {
          throw EReportError(headers[i]->Name + ": " + e.Message);
        }
        // The first difference decides, and all deeper groups restart with it: grouped by country
        // and city, a new country gives 0, so both footers close and both headers print, even if
        // the city is the same.
        if ((first || !VarEquals(v, groupValues[i])) && changed == headers.size()) changed = i;
        groupValues[i] = v;
      }
      // Old groups close before new headers open. The first record has no group to close.
      if (!first && changed < headers.size()) closeGroups(footers, headers.size(), changed, *ds);
      for (std::size_t i = changed; i < headers.size(); ++i) showBand(*headers[i]);
      first = false;
      ++lineNo_;
      showBand(master);
      // After showing: a page break inside it closes the page footer's totals first.
      accumulate();
      ds->Next();
    }
    // Closes all groups after the last record; when no record was shown, nothing was opened.
    if (!first) closeGroups(footers, headers.size(), 0, *ds);
    showIf(btMasterFooter);
    if (auto* db = dynamic_cast<TfrDBDataSet*>(ds)) db->Exit();
    data_ = nullptr;
  }

  TfrReport& report_;
  // Set while runPage is at work and null otherwise.
  TfrPage* page_ = nullptr;
  // The band whose memos are being evaluated; with function and argument it forms the key of an
  // aggregate.
  TfrBand* band_ = nullptr;
  TfrDataset* data_ = nullptr;
  std::vector<Aggregate> aggregates_;
  bool collecting_ = false;
  int pageNo_ = 0, totalPages_ = 0, lineNo_ = 0;
  // The next free height on the page, and the height above which bands must end to clear the
  // footer.
  int curY_ = 0, bottom_ = 0;
  // Columns of the page: the one being filled (-1 before the first columned
  // band of the page), where they start and the lowest bottom of the full ones.
  int column_ = -1, columnTop_ = 0, columnBottom_ = 0;
  // Rows layout: the top of the row being filled and its next cell.
  int rowTop_ = 0, rowColumn_ = 0;
};

// A plain search of the memo texts in any letter case. A match in ordinary text costs one extra
// pass. A use hidden inside a report variable is not seen, and such a report needs DoublePass.
bool usesTotalPages(TfrPages& pages) {
  for (int i = 0; i < pages.Count(); ++i)
    for (auto& o : pages.Pages(i)->Objects)
      for (auto& line : o->Memo)
        if (upper(line).find("TOTALPAGES") != std::string::npos) return true;
  return false;
}

}  // namespace

void TfrReport::FillQueryParams() {
  Preparer scope(*this);
  for (int i = 0; i < pages_.Count(); ++i)
    for (auto& o : pages_.Pages(i)->Objects) {
      auto* band = dynamic_cast<TfrBand*>(o.get());
      auto* source = band ? dynamic_cast<TfrDBDataSet*>(frFindDataSet(band->DataSet)) : nullptr;
      if (!source || !source->DataSet) continue;
      // Looks for a published property named Params, so any data set class that has one takes part
      // and the others are left alone.
      PPropInfo prop = GetPropInfo(source->DataSet, "Params");
      auto* params = prop ? dynamic_cast<TParams*>(GetObjectProp(source->DataSet, prop)) : nullptr;
      if (!params) continue;
      for (int k = 0; k < params->Count(); ++k) {
        TParam* param = params->Items(k);
        // Parameters that no variable names keep the value they have; asking NameValue for them
        // could end in its unknown-name error.
        if (Values.FindVariable(param->Name()) || frVariables().IndexOf(param->Name()) >= 0)
          param->SetValue(scope.NameValue(param->Name()));
      }
    }
}

bool TfrReport::PrepareReport() {
  prepared_ = false;
  Terminated = false;
  // Comes before the passes, so the data sets have their parameters when runData initializes them.
  FillQueryParams();
  Preparer preparer(*this);
  OnBeginDoc();
  int totalPages = 0;
  if (DoublePass || usesTotalPages(pages_)) {
    FinalPass = false;
    // The counting pass prints with a total of 0, and only its number of pages is kept.
    preparer.Run(0);
    totalPages = emfPages_.Count();
  }
  FinalPass = true;
  // If the counting pass was terminated, this run clears the pages and adds none, and the result
  // is false.
  preparer.Run(totalPages);
  OnEndDoc();
  prepared_ = !Terminated;
  return prepared_;
}

void TfrReport::GetVariableValue(const std::string& s, Variant& aValue) {
  // A fresh Preparer has no current page or record, so PAGE# and LINE# give 0 here.
  Preparer scope(*this);
  aValue = scope.NameValue(s);
}

bool TfrCompositeReport::PrepareReport() {
  EMFPages().Clear();
  prepared_ = false;
  Terminated = false;
  for (TfrReport* part : Reports) {
    if (!part->PrepareReport()) {
      // One cancelled part cancels the whole. Pages of the parts before it stay in the list, but
      // the report does not count as prepared.
      Terminated = true;
      return false;
    }
    // Copies the pages, so each part keeps its own. PAGE# was filled in by each part's own run and
    // starts at 1 in each.
    for (auto& page : part->EMFPages().Pages) EMFPages().Pages.push_back(page);
  }
  prepared_ = true;
  return true;
}
