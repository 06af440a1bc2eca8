// The bases of chart tools: a toolset component that a chart uses, holding
// the tools (zooming, panning and the like) that act on its mouse and keys.
#pragma once

#include <vector>

#include "platform/classes/component.h"

class TBasicChartToolset;

class TBasicChartTool : public TComponent {
  VELKO_CLASS_DECLARE(TBasicChartTool)
 public:
  explicit TBasicChartTool(TComponent* AOwner);
  ~TBasicChartTool() override;
  bool Enabled = true;
  TBasicChartToolset* Toolset() const { return toolset_; }
  void SetToolset(TBasicChartToolset* Value);
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return toolset_ != nullptr; }

 private:
  TBasicChartToolset* toolset_ = nullptr;
};

class TBasicChartToolset : public TComponent {
  VELKO_CLASS_DECLARE(TBasicChartToolset)
 public:
  explicit TBasicChartToolset(TComponent* AOwner);
  ~TBasicChartToolset() override;
  int ToolCount() const { return int(tools_.size()); }
  TBasicChartTool* Tools(int Index) const;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

 private:
  friend class TBasicChartTool;
  std::vector<TBasicChartTool*> tools_;
};
