#include "platform/chart/chart_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/chart/chart_source.h"
#include "platform/classes/publish.h"

using namespace Published;

namespace {
constexpr TParamInfo transformParams[] = {{0, "AX", "Double", &TI_Double}, {pfOut, "AT", "Double", &TI_Double}};
}  // namespace

constinit const TTypeInfo TI_TTransformEvent = MethodTypeInfo("TTransformEvent", mkProcedure, transformParams);

VELKO_CLASS_DEFINE(TAxisTransform, TComponent, nullptr)
VELKO_CLASS_DEFINE(TLinearAxisTransform, TAxisTransform, nullptr)
VELKO_CLASS_DEFINE(TAutoScaleAxisTransform, TAxisTransform, nullptr)
VELKO_CLASS_DEFINE(TLogarithmAxisTransform, TAxisTransform, nullptr)
VELKO_CLASS_DEFINE(TUserDefinedAxisTransform, TAxisTransform, nullptr)
VELKO_CLASS_DEFINE(TChartAxisTransformations, TComponent, nullptr)

namespace {
auto transformationsProperty() {
  return Property("Transformations", ClassTypeInfo(TChartAxisTransformations::StaticClass()),
                  &TAxisTransform::Transformations, &TAxisTransform::SetTransformations);
}
}  // namespace

VELKO_PUBLISH(TAxisTransform) {
  P.List({Field("Enabled", &TI_Boolean, &TAxisTransform::Enabled).Default(1), transformationsProperty()});
}
VELKO_PUBLISH(TLinearAxisTransform) {
  using T = TLinearAxisTransform;
  P.List({Field("Enabled", &TI_Boolean, &T::Enabled).Default(1), Field("Offset", &TI_Double, &T::Offset),
          Field("Scale", &TI_Double, &T::Scale), transformationsProperty()});
}
VELKO_PUBLISH(TAutoScaleAxisTransform) {
  using T = TAutoScaleAxisTransform;
  P.List({Field("Enabled", &TI_Boolean, &T::Enabled).Default(1), Field("MaxValue", &TI_Double, &T::MaxValue),
          Field("MinValue", &TI_Double, &T::MinValue), transformationsProperty()});
}
VELKO_PUBLISH(TLogarithmAxisTransform) {
  using T = TLogarithmAxisTransform;
  P.List({Field("Base", &TI_Double, &T::Base), Field("Enabled", &TI_Boolean, &T::Enabled).Default(1),
          transformationsProperty()});
}
VELKO_PUBLISH(TUserDefinedAxisTransform) {
  using T = TUserDefinedAxisTransform;
  P.List({Field("Enabled", &TI_Boolean, &T::Enabled).Default(1), transformationsProperty(),
          Event("OnAxisToGraph", &T::OnAxisToGraph), Event("OnGraphToAxis", &T::OnGraphToAxis)});
}
VELKO_PUBLISH(TChartAxisTransformations) { P.List({}); }

TAxisTransform::TAxisTransform(TComponent* AOwner) : TComponent(AOwner) {}

TAxisTransform::~TAxisTransform() { SetTransformations(nullptr); }

void TAxisTransform::SetTransformations(TChartAxisTransformations* Value) {
  if (transformations_ == Value) return;
  if (transformations_) transformations_->remove(this);
  transformations_ = Value;
  if (transformations_) transformations_->insert(this);
}

void TAxisTransform::SetParentComponent(TComponent* Value) {
  if (auto* list = dynamic_cast<TChartAxisTransformations*>(Value)) SetTransformations(list);
}

TLinearAxisTransform::TLinearAxisTransform(TComponent* AOwner) : TAxisTransform(AOwner) {}

TAutoScaleAxisTransform::TAutoScaleAxisTransform(TComponent* AOwner) : TAxisTransform(AOwner) {}

void TAutoScaleAxisTransform::SetValueRange(double AMin, double AMax) {
  if (!(AMax > AMin)) {
    scale_ = 1;
    offset_ = 0;
    return;
  }
  scale_ = HalfSpan(MinValue, MaxValue) / HalfSpan(AMin, AMax);
  offset_ = MinValue - AMin * scale_;
}

TLogarithmAxisTransform::TLogarithmAxisTransform(TComponent* AOwner) : TAxisTransform(AOwner) {}

double TLogarithmAxisTransform::AxisToGraph(double AX) {
  if (!(AX > 0) || !(Base > 0) || Base == 1) return std::numeric_limits<double>::quiet_NaN();
  return std::log(AX) / std::log(Base);
}

double TLogarithmAxisTransform::GraphToAxis(double AX) { return std::pow(Base, AX); }

TUserDefinedAxisTransform::TUserDefinedAxisTransform(TComponent* AOwner) : TAxisTransform(AOwner) {}

double TUserDefinedAxisTransform::AxisToGraph(double AX) {
  double result = AX;
  OnAxisToGraph(AX, result);
  return result;
}

double TUserDefinedAxisTransform::GraphToAxis(double AX) {
  double result = AX;
  OnGraphToAxis(AX, result);
  return result;
}

TChartAxisTransformations::TChartAxisTransformations(TComponent* AOwner) : TComponent(AOwner) {}

TChartAxisTransformations::~TChartAxisTransformations() {
  while (!list_.empty()) list_.back()->SetTransformations(nullptr);
}

TAxisTransform* TChartAxisTransformations::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
  return list_[Index];
}

double TChartAxisTransformations::AxisToGraph(double AX) {
  for (TAxisTransform* t : list_)
    if (t->Enabled) AX = t->AxisToGraph(AX);
  return AX;
}

double TChartAxisTransformations::GraphToAxis(double AX) {
  for (auto it = list_.rbegin(); it != list_.rend(); ++it)
    if ((*it)->Enabled) AX = (*it)->GraphToAxis(AX);
  return AX;
}

// Each transform learns the range of the values it is handed: the values the
// transforms before it made.
void TChartAxisTransformations::SetValueRange(double AMin, double AMax) {
  for (TAxisTransform* t : list_) {
    if (!t->Enabled) continue;
    t->SetValueRange(AMin, AMax);
    const double a = t->AxisToGraph(AMin), b = t->AxisToGraph(AMax);
    AMin = std::min(a, b);
    AMax = std::max(a, b);
  }
}

void TChartAxisTransformations::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TAxisTransform* t : list_)
    if (t->Owner() == Root) Proc(t);
}

void TChartAxisTransformations::insert(TAxisTransform* T) { list_.push_back(T); }

void TChartAxisTransformations::remove(TAxisTransform* T) { std::erase(list_, T); }
