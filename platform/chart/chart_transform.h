// Axis transformations: how an axis value becomes a position on the chart's
// graph. A TChartAxisTransformations holds a chain of transforms, applied in
// order; an axis with none draws its values as they are.
#pragma once

#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/events.h"

class TChartAxisTransformations;

extern const TTypeInfo TI_TTransformEvent;
// AT holds the value to hand back; a handler that does not set it keeps it.
using TTransformEvent = TEvent<&TI_TTransformEvent, void(double AX, double& AT)>;

class TAxisTransform : public TComponent {
  VELKO_CLASS_DECLARE(TAxisTransform)
 public:
  explicit TAxisTransform(TComponent* AOwner);
  ~TAxisTransform() override;
  virtual double AxisToGraph(double AX) { return AX; }
  virtual double GraphToAxis(double AX) { return AX; }
  // Told the extent of the values before a drawing (auto-scaling needs it).
  virtual void SetValueRange(double, double) {}
  bool Enabled = true;
  TChartAxisTransformations* Transformations() const { return transformations_; }
  void SetTransformations(TChartAxisTransformations* Value);
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return transformations_ != nullptr; }

 private:
  TChartAxisTransformations* transformations_ = nullptr;
};

class TLinearAxisTransform : public TAxisTransform {
  VELKO_CLASS_DECLARE(TLinearAxisTransform)
 public:
  explicit TLinearAxisTransform(TComponent* AOwner);
  double AxisToGraph(double AX) override { return AX * Scale + Offset; }
  double GraphToAxis(double AX) override { return Scale == 0 ? AX : (AX - Offset) / Scale; }
  double Scale = 1;
  double Offset = 0;
};

// Maps the range of the values onto [MinValue, MaxValue].
class TAutoScaleAxisTransform : public TAxisTransform {
  VELKO_CLASS_DECLARE(TAutoScaleAxisTransform)
 public:
  explicit TAutoScaleAxisTransform(TComponent* AOwner);
  double AxisToGraph(double AX) override { return AX * scale_ + offset_; }
  double GraphToAxis(double AX) override { return scale_ == 0 ? AX : (AX - offset_) / scale_; }
  void SetValueRange(double AMin, double AMax) override;
  double MinValue = 0;
  double MaxValue = 1;

 private:
  double scale_ = 1, offset_ = 0;
};

// The logarithm to Base; values at or below 0 have no place.
class TLogarithmAxisTransform : public TAxisTransform {
  VELKO_CLASS_DECLARE(TLogarithmAxisTransform)
 public:
  explicit TLogarithmAxisTransform(TComponent* AOwner);
  double AxisToGraph(double AX) override;
  double GraphToAxis(double AX) override;
  double Base = 10;
};

// The script's or program's own functions, through two events.
class TUserDefinedAxisTransform : public TAxisTransform {
  VELKO_CLASS_DECLARE(TUserDefinedAxisTransform)
 public:
  explicit TUserDefinedAxisTransform(TComponent* AOwner);
  double AxisToGraph(double AX) override;
  double GraphToAxis(double AX) override;
  TTransformEvent OnAxisToGraph;
  TTransformEvent OnGraphToAxis;
};

class TChartAxisTransformations : public TComponent {
  VELKO_CLASS_DECLARE(TChartAxisTransformations)
 public:
  explicit TChartAxisTransformations(TComponent* AOwner);
  ~TChartAxisTransformations() override;
  int Count() const { return int(list_.size()); }
  TAxisTransform* Items(int Index) const;
  double AxisToGraph(double AX);
  double GraphToAxis(double AX);
  void SetValueRange(double AMin, double AMax);
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 private:
  friend class TAxisTransform;
  void insert(TAxisTransform* T);
  void remove(TAxisTransform* T);
  std::vector<TAxisTransform*> list_;
};
