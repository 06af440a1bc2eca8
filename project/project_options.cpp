/*
 * Holds an application's options as a component and publishes them for component text. Plain
 * values are published as data members, while the picture, icon, module list and external path go
 * through setters that copy the content or raise an event. The options own the picture, icon and
 * list objects from construction to destruction, and no setter replaces those pointers.
 */
#include "project/project_options.h"

#include "builtins/process_environment.h"
#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/picture.h"

VELKO_CLASS_DEFINE(TProjectOptions, TComponent, nullptr)

// The order here is the order of the component text.
VELKO_PUBLISH(TProjectOptions) {
  using C = TProjectOptions;
  P.Property("Picture", ClassTypeInfo(TPicture::StaticClass()), &C::Picture, &C::SetPicture);
  P.Field("Title", &TI_TTranslateString, &C::Title);
  P.Field("AppName", &TI_AnsiString, &C::AppName);
  P.Field("Language", &TI_AnsiString, &C::Language);
  P.Property("AppIcon", ClassTypeInfo(TIcon::StaticClass()), &C::AppIcon, &C::SetAppIcon);
  P.Field("AppAutor", &TI_TTranslateString, &C::AppAutor);
  P.Field("MinVMajor", &TI_LongInt, &C::MinVMajor);
  P.Field("MinVMinor", &TI_LongInt, &C::MinVMinor);
  P.Field("MinVRevision", &TI_LongInt, &C::MinVRevision);
  P.Property("ExternalPath", &TI_AnsiString, &C::ExternalPath, &C::SetExternalPath);
  P.Property("AutoCreateExternal", ClassTypeInfo(TStrings::StaticClass()), &C::AutoCreateExternal,
             &C::SetAutoCreateExternal);
  P.Field("StartParametrs", &TI_AnsiString, &C::StartParametrs);
}

TProjectOptions::TProjectOptions(TComponent* AOwner)
    : TComponent(AOwner),
      picture_(std::make_unique<TPicture>()),
      appIcon_(std::make_unique<TIcon>()),
      autoCreateExternal_(std::make_unique<TStringList>()) {
  SetName("ProjOption");
}

TProjectOptions::~TProjectOptions() = default;

void TProjectOptions::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TProjectOptions*>(Source);
  // A null Source also lands here, because dynamic_cast of a null pointer gives null.
  if (!source) {
    TComponent::Assign(Source);
    return;
  }
  picture_->Assign(source->Picture());
  appIcon_->Assign(source->AppIcon());
  Title = source->Title;
  AppAutor = source->AppAutor;
}

// Copies the content into the picture already owned, so the caller keeps ownership of Value. The
// next two setters work alike.
void TProjectOptions::SetPicture(TPicture* Value) { picture_->Assign(Value); }

void TProjectOptions::SetAppIcon(TIcon* Value) { appIcon_->Assign(Value); }

void TProjectOptions::SetAutoCreateExternal(TStrings* Value) { autoCreateExternal_->Assign(Value); }

void TProjectOptions::SetExternalPath(const std::string& Value) {
  // A new object starts with an empty path, so assigning an empty one to it raises no event.
  if (Value == externalPath_) return;
  externalPath_ = Value;
  // Fired after the value is stored, so a handler that asks for ExternalPath() gets the new one.
  OnExternalPathChange(this);
}

std::string ExpandPathVariables(const std::string& Path) { return ExpandEnvironmentVariables(Path, emExpandDefaults); }
