// The parts of a chart around its series: titles, the legend, the margins,
// the marks of series points and the axes with their titles, marks, grid,
// mark intervals and transformations.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/events.h"
#include "platform/classes/persistent.h"
#include "platform/gui/canvas_tools.h"

class TChart;
class TChartAxisTransformations;
class TIntervalChartSource;

// A text above (the title) or below (the foot) the chart.
class TChartTitle : public TPersistent {
  VELKO_CLASS_DECLARE(TChartTitle)
 public:
  explicit TChartTitle(TChart* AOwner);
  ~TChartTitle() override;
  std::string Text() const { return text_; }
  void SetText(const std::string& Value);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* Value) { font_->Assign(Value); }

 private:
  TChart* chart_;
  std::string text_;
  bool visible_ = false;
  std::unique_ptr<TFont> font_;
};

class TChartLegend : public TPersistent {
  VELKO_CLASS_DECLARE(TChartLegend)
 public:
  explicit TChartLegend(TChart* AOwner);
  bool Visible() const { return visible_; }
  void SetVisible(bool Value);

 private:
  TChart* chart_;
  bool visible_ = false;
};

class TChartMargins : public TPersistent {
  VELKO_CLASS_DECLARE(TChartMargins)
 public:
  explicit TChartMargins(TChart* AOwner);
  int Left() const { return left_; }
  void SetLeft(int Value) { set(left_, Value); }
  int Top() const { return top_; }
  void SetTop(int Value) { set(top_, Value); }
  int Right() const { return right_; }
  void SetRight(int Value) { set(right_, Value); }
  int Bottom() const { return bottom_; }
  void SetBottom(int Value) { set(bottom_, Value); }

 private:
  void set(int& Field, int Value);
  TChart* chart_;
  int left_ = 4, top_ = 4, right_ = 4, bottom_ = 4;
};

// The texts drawn at series points.
class TChartMarks : public TPersistent {
  VELKO_CLASS_DECLARE(TChartMarks)
 public:
  TChartMarks();
  bool Visible = false;
  // Format's arguments are those of TCustomChartSource::FormatItemXYText.
  std::string Format = "%0:.9g";
};

extern const TTypeInfo TI_TChartAxisMarkToTextEvent;
using TChartAxisMarkToTextEvent = TEvent<&TI_TChartAxisMarkToTextEvent, void(std::string& AText, double AMark)>;

class TChartAxisTitle : public TPersistent {
  VELKO_CLASS_DECLARE(TChartAxisTitle)
 public:
  TChartAxisTitle();
  std::string Caption;
  bool Visible = false;
};

// Lines across the graph at the marks.
class TChartAxisGridPen : public TPersistent {
  VELKO_CLASS_DECLARE(TChartAxisGridPen)
 public:
  TChartAxisGridPen();
  bool Visible = true;
  TColor Color = 0x808080;  // clGray
  TFPPenStyle Style = psDot;
};

// How far apart the marks are, in pixels.
class TChartAxisIntervalParams : public TPersistent {
  VELKO_CLASS_DECLARE(TChartAxisIntervalParams)
 public:
  TChartAxisIntervalParams();
  int MinLength = 30;
  int MaxLength = 60;
};

enum TChartAxisAlignment { calLeft, calTop, calRight, calBottom };
extern const TTypeInfo TI_TChartAxisAlignment;

class TChartAxis : public TPersistent {
  VELKO_CLASS_DECLARE(TChartAxis)
 public:
  TChartAxis(TChart* AOwner, TChartAxisAlignment AAlignment);
  ~TChartAxis() override;
  // Takes another axis's settings; its place (alignment) stays.
  void Assign(TPersistent* Source) override;
  TChartAxisAlignment Alignment() const { return alignment_; }
  bool IsVertical() const { return alignment_ == calLeft || alignment_ == calRight; }
  TChartAxisTitle* Title() const { return title_.get(); }
  void SetTitle(TChartAxisTitle* Value);
  TChartAxisGridPen* Grid() const { return grid_.get(); }
  void SetGrid(TChartAxisGridPen* Value);
  TChartAxisIntervalParams* Intervals() const { return intervals_.get(); }
  void SetIntervals(TChartAxisIntervalParams* Value);
  TChartAxisTransformations* Transformations() const { return transformations_; }
  void SetTransformations(TChartAxisTransformations* Value);
  bool Visible = true;
  bool Inverted = false;
  TChartAxisMarkToTextEvent OnMarkToText;

  // An axis value as a graph value and back, through the transformations.
  double GetTransform(double AX) const;
  double GetTransformBack(double AX) const;
  // The text of the mark at AMark (the axis value), as OnMarkToText leaves it.
  std::string MarkText(double AMark);
  // The marks between two graph values for an axis ALength pixels long, as
  // (graph value, text) pairs.
  std::vector<std::pair<double, std::string>> Marks(double AGraphMin, double AGraphMax, int ALength);
  void ForgetTransformations(TChartAxisTransformations* Gone);

 private:
  TChart* chart_;
  TChartAxisAlignment alignment_;
  std::unique_ptr<TChartAxisTitle> title_;
  std::unique_ptr<TChartAxisGridPen> grid_;
  std::unique_ptr<TChartAxisIntervalParams> intervals_;
  std::unique_ptr<TIntervalChartSource> markSource_;
  TChartAxisTransformations* transformations_ = nullptr;
};
