// What every control bound to one field shares: its link, and the DataField,
// DataSource and Field it publishes. Controls derive from it beside their
// platform class.
#pragma once

#include <memory>
#include <string>

#include "platform/classes/publish.h"
#include "platform/db/data_source.h"
#include "platform/dbctrls/field_data_link.h"

class TDataSource;
class TField;

class TFieldBinding {
 public:
  std::string DataField() const { return dataLink_->FieldName(); }
  void SetDataField(const std::string& Value) { dataLink_->SetFieldName(Value); }
  TDataSource* DataSource() const { return dataLink_->DataSource(); }
  void SetDataSource(TDataSource* Value) { dataLink_->SetDataSource(Value); }
  TField* Field() const { return dataLink_->Field(); }
  TFieldDataLink* DataLink() const { return dataLink_.get(); }

 protected:
  explicit TFieldBinding(TComponent* Control) : dataLink_(std::make_unique<TFieldDataLink>(Control)) {}
  ~TFieldBinding() = default;
  // Shows the field's value with showingData_ set: the control's change
  // notices then know the change is not the user's.
  void showData(const std::function<void()>& Show) { WhileSet(showingData_, Show); }
  // A change the user made in the control: the dataset goes into edit state and
  // the link holds the change until it writes it; a change the link cannot
  // take is dropped, and the field's value shows again.
  void userChanged();
  // Typing a character or Backspace starts editing the record; a key the
  // record cannot take is swallowed (emptied) before the control shows it.
  void startTyping(std::string& UTF8Key);

  std::unique_ptr<TFieldDataLink> dataLink_;
  bool showingData_ = false;
};

// The DataField and DataSource properties of control class C.
template <class C>
TPublishEntry DataBindingEntries() {
  using namespace Published;
  return Group(
      {Property<C>("DataField", &TI_AnsiString, &C::DataField, &C::SetDataField),
       Property<C>("DataSource", ClassTypeInfo(TDataSource::StaticClass()), &C::DataSource, &C::SetDataSource)});
}
