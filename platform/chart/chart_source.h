// Chart sources: where a series takes its points from. A point has an X, one
// or more Ys, a label and a colour. TListChartSource keeps points of its own
// and is the only editable kind; TIntervalChartSource and
// TDateTimeIntervalChartSource make evenly spaced axis marks; TDbChartSource
// reads the points from the records of a data source.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/colors.h"
#include "platform/classes/component.h"
#include "platform/rtl/sysutils_exceptions.h"

class TDataSource;
class TChartSourceLink;
class TStringList;
class TStrings;

// The colour value that means "the series' own colour".
constexpr TColor clTAColor = TColor(0x20000000);

VELKO_EXCEPTION(EEditableSourceRequired, Exception)

struct TChartDataItem {
  double X = 0;
  // Y is the first of the point's values; YList holds the others.
  double Y = 0;
  std::vector<double> YList;
  TColor Color = clTAColor;
  std::string Text;
  // Y number AIndex (0 is Y itself); NaN past the point's values.
  double GetY(int AIndex) const;
  void SetY(int AIndex, double Value);
};

// The smallest and largest X and Y of a set of points (points with a NaN or
// an infinity left out, as no scale can show them); empty when no point has
// finite numbers.
struct TDoubleRect {
  double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
  bool Empty = true;
  void Include(double X, double Y);
};

// Half the distance from AMin to AMax: unlike the distance itself (from
// -1e308 to 1e308, say) it never overflows for finite values.
inline double HalfSpan(double AMin, double AMax) { return AMax / 2 - AMin / 2; }

// Told when a source's points change and when the source goes.
class TChartSourceListener {
 public:
  virtual void SourceChanged() = 0;
  virtual void SourceDestroyed(class TCustomChartSource* ASource) = 0;

 protected:
  ~TChartSourceListener() = default;
};

class TCustomChartSource : public TComponent {
  VELKO_CLASS_DECLARE(TCustomChartSource)
 public:
  explicit TCustomChartSource(TComponent* AOwner);
  ~TCustomChartSource() override;

  virtual int Count() = 0;
  virtual const TChartDataItem& Item(int AIndex) = 0;
  int YCount() const { return yCount_; }
  void SetYCount(int Value);

  TDoubleRect Extent();
  double ValuesTotal();
  // The X of the first point with the largest (smallest) Y; 0 when there is none.
  double XOfMax();
  double XOfMin();
  // Format's arguments: the Y, its percentage of the total of all Ys, the label,
  // that total and the X.
  std::string FormatItemXYText(const std::string& AFormat, double AX, double AY, const std::string& AText);
  std::string FormatItem(const std::string& AFormat, int AIndex, int AYIndex);

  void AddListener(TChartSourceListener* Listener);
  void RemoveListener(TChartSourceListener* Listener);

 protected:
  void Notify();
  void CheckIndex(int AIndex);

 private:
  double xOfExtreme(bool Largest);
  std::vector<TChartSourceListener*> listeners_;
  int yCount_ = 1;
};

class TListChartSource : public TCustomChartSource {
  VELKO_CLASS_DECLARE(TListChartSource)
 public:
  explicit TListChartSource(TComponent* AOwner);
  ~TListChartSource() override;

  int Count() override { return int(items_.size()); }
  const TChartDataItem& Item(int AIndex) override;

  // Kept in X order when Sorted: the index the point ends at.
  int Add(double AX, double AY, const std::string& ALabel = "", TColor AColor = clTAColor);
  void Clear();
  void CopyFrom(TCustomChartSource* ASource);
  void Delete(int AIndex);
  void SetText(int AIndex, const std::string& AValue);
  void SetColor(int AIndex, TColor AValue);
  int SetXValue(int AIndex, double AValue);
  void SetYValue(int AIndex, double AValue);
  void SetYListValue(int AIndex, int AYIndex, double AValue);
  void Sort();
  bool Sorted() const { return sorted_; }
  void SetSorted(bool Value);
  // The points as the lines of form text, one "X|Y|...|colour|label" each (a
  // Y for each of YCount, the colour as $BBGGRR or "?" for the series' own).
  // Changing the lines replaces the points.
  TStrings* DataPoints();
  void SetDataPoints(TStrings* Value);

 private:
  int placeSorted(int AIndex);
  void pointsTextChanged(TObject*);
  std::unique_ptr<TStringList> pointsText_;
  bool writingPointsText_ = false;
  std::vector<TChartDataItem> items_;
  bool sorted_ = false;
};

// Marks at the multiples of a step chosen so that neighbours are at least
// MinLength and at most MaxLength apart on the axis (in pixels).
class TIntervalChartSource : public TCustomChartSource {
  VELKO_CLASS_DECLARE(TIntervalChartSource)
 public:
  explicit TIntervalChartSource(TComponent* AOwner);
  int Count() override { return int(marks_.size()); }
  const TChartDataItem& Item(int AIndex) override;
  // Lays marks over [AMin, AMax] for an axis ALength pixels long.
  virtual void ValuesInRange(double AMin, double AMax, int ALength);
  int MinLength = 20;
  int MaxLength = 50;

 protected:
  std::vector<TChartDataItem> marks_;
};

// As TIntervalChartSource over date-time values: steps are whole seconds,
// minutes, hours, days, months or years and the labels are date texts.
class TDateTimeIntervalChartSource : public TIntervalChartSource {
  VELKO_CLASS_DECLARE(TDateTimeIntervalChartSource)
 public:
  explicit TDateTimeIntervalChartSource(TComponent* AOwner);
  void ValuesInRange(double AMin, double AMax, int ALength) override;
  std::string DateTimeFormat;
};

// The points of a data source's records: X, Y (several names parted by ","),
// label and colour from the fields named. Read again after the data change.
class TDbChartSource : public TCustomChartSource {
  VELKO_CLASS_DECLARE(TDbChartSource)
 public:
  explicit TDbChartSource(TComponent* AOwner);
  ~TDbChartSource() override;
  int Count() override;
  const TChartDataItem& Item(int AIndex) override;
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* Value);
  std::string FieldX, FieldY, FieldText, FieldColor;
  // Marks the points as to be read again and tells the listeners.
  void Reset();

 private:
  void load();
  std::unique_ptr<TChartSourceLink> link_;
  std::vector<TChartDataItem> items_;
  bool loaded_ = false;
  bool loading_ = false;
};
