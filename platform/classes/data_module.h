// TDataModule: the non-visual root that holds non-visual components. The
// designer keeps its window's position and size in it, stored in object text as
// HorizontalOffset, VerticalOffset, Width, Height (and PPI when not 96).
#pragma once

#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/geometry.h"

class TDataModule : public TComponent {
  VELKO_CLASS_DECLARE(TDataModule)
 public:
  explicit TDataModule(TComponent* AOwner) : TComponent(AOwner) {}

  // OnCreate: whoever makes the module calls DoCreate once its design is read.
  // OnDestroy runs when the module is freed.
  void BeforeDestruction() override { DoDestroy(); }
  virtual void DoCreate();
  virtual void DoDestroy();

  // The components written inside the module: those without a parent.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  bool OldCreateOrder = false;
  TPoint DesignOffset;
  TPoint DesignSize;
  int DesignPPI = 96;

 protected:
  void DefineProperties(TFiler* Filer) override;
};
