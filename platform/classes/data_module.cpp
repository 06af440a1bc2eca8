/*
 * Publishes a data module's events, picks the owned components written inside it, and maps its
 * design fields to named values in object text.
 */
#include "platform/classes/data_module.h"

#include "platform/classes/filer.h"
#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TDataModule, TComponent, nullptr)
VELKO_PUBLISH(TDataModule) {
  P.Event("OnCreate", &TDataModule::OnCreate);
  P.Event("OnDestroy", &TDataModule::OnDestroy);
  P.Field("OldCreateOrder", &TI_Boolean, &TDataModule::OldCreateOrder);
}

void TDataModule::DoCreate() { OnCreate(this); }

void TDataModule::DoDestroy() { OnDestroy(this); }

void TDataModule::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) {
  // A component with a parent is left out here, as its parent writes it.
  for (int i = 0; i < ComponentCount(); ++i)
    if (!Components(i)->HasParent()) Proc(Components(i));
}

void TDataModule::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The lambdas hold a reference to the member itself, so reading changes the module directly and
  // the module must outlive their use.
  auto define = [Filer](const char* name, std::int32_t& field, bool hasData) {
    Filer->DefineProperty(
        name, [&field](const TTextValue& v) { field = std::int32_t(v.Int); },
        [&field] { return TTextValue::Integer(field); }, hasData);
  };
  define("Height", DesignSize.Y, true);
  define("HorizontalOffset", DesignOffset.X, true);
  define("VerticalOffset", DesignOffset.Y, true);
  define("Width", DesignSize.X, true);
  define("PPI", DesignPPI, DesignPPI != 96);
}
