#include "platform/chart/chart_tools.h"

#include <algorithm>

#include "platform/classes/publish.h"

using namespace Published;

VELKO_CLASS_DEFINE(TBasicChartTool, TComponent, nullptr)
VELKO_CLASS_DEFINE(TBasicChartToolset, TComponent, nullptr)

VELKO_PUBLISH(TBasicChartTool) {
  P.List({Field("Enabled", &TI_Boolean, &TBasicChartTool::Enabled).Default(1),
          Property("Toolset", ClassTypeInfo(TBasicChartToolset::StaticClass()), &TBasicChartTool::Toolset,
                   &TBasicChartTool::SetToolset)});
}
VELKO_PUBLISH(TBasicChartToolset) { P.List({}); }

TBasicChartTool::TBasicChartTool(TComponent* AOwner) : TComponent(AOwner) {}

TBasicChartTool::~TBasicChartTool() { SetToolset(nullptr); }

void TBasicChartTool::SetToolset(TBasicChartToolset* Value) {
  if (toolset_ == Value) return;
  if (toolset_) std::erase(toolset_->tools_, this);
  toolset_ = Value;
  if (toolset_) toolset_->tools_.push_back(this);
}

void TBasicChartTool::SetParentComponent(TComponent* Value) {
  if (auto* toolset = dynamic_cast<TBasicChartToolset*>(Value)) SetToolset(toolset);
}

TBasicChartToolset::TBasicChartToolset(TComponent* AOwner) : TComponent(AOwner) {}

TBasicChartToolset::~TBasicChartToolset() {
  while (!tools_.empty()) tools_.back()->SetToolset(nullptr);
}

TBasicChartTool* TBasicChartToolset::Tools(int Index) const {
  if (Index < 0 || Index >= ToolCount()) throw EListError("List index (" + std::to_string(Index) + ") out of bounds");
  return tools_[Index];
}

void TBasicChartToolset::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  for (TBasicChartTool* t : tools_)
    if (t->Owner() == Root) Proc(t);
}
