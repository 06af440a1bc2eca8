// Lookup list and combo boxes: the items are the ListField values of a second
// dataset (ListSource), each standing for its KeyField value; choosing an item
// writes its key into DataField. A DataField that is a lookup field brings its
// own list: its lookup dataset, key fields and result field, and the key goes
// into the field its KeyFields names.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/field.h"
#include "platform/dbctrls/field_binding.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/list_box.h"

class TDataSet;

// The list of keys and texts that both lookup controls show.
class TLookupItems {
 public:
  // Refill fills the control's items from the list.
  TLookupItems(TFieldDataLink* FieldLink, std::function<void()> Refill);
  ~TLookupItems();

  TDataSource* ListSource() const;
  void SetListSource(TDataSource* Value);
  const std::string& KeyField() const { return keyField_; }
  void SetKeyField(const std::string& Value);
  const std::string& ListField() const { return listField_; }
  void SetListField(const std::string& Value);

  // Replaces Items by the list's texts (nothing while no list is known).
  void Fill(TStrings* Items);
  int IndexOfKey(const Variant& Key) const;
  Variant KeyAt(int Index) const;
  // The field the key is read from and written to.
  TField* KeyTarget() const;
  void Changed() { refill_(); }
  // Answers whether the bound field is another than when last asked (the
  // list of a lookup field comes with the field).
  bool FieldReplaced();

 private:
  class TListLink;
  TDataSet* listDataSet() const;
  TField* lookupField() const;
  TFieldDataLink* fieldLink_;
  std::function<void()> refill_;
  std::unique_ptr<TListLink> listLink_;
  std::string keyField_, listField_;
  std::vector<Variant> keys_;
  TField* lastField_ = nullptr;
  bool filling_ = false;
};

// What both lookup controls add to their platform class.
template <class Base>
class TLookupControl : public Base, public TFieldBinding {
 public:
  explicit TLookupControl(TComponent* AOwner)
      : Base(AOwner), TFieldBinding(this), lookup_(dataLink_.get(), [this] {
          lookup_.Fill(this->Items());
          showKey();
        }) {
    dataLink_->OnDataChange = [this] {
      if (lookup_.FieldReplaced()) lookup_.Changed();
      else showKey();
    };
  }
  ~TLookupControl() override { dataLink_->SetDataSource(nullptr); }

  TLookupItems& Lookup() { return lookup_; }
  TDataSource* ListSource() const { return lookup_.ListSource(); }
  void SetListSource(TDataSource* Value) { lookup_.SetListSource(Value); }
  std::string KeyField() const { return lookup_.KeyField(); }
  void SetKeyField(const std::string& Value) { lookup_.SetKeyField(Value); }
  std::string ListField() const { return lookup_.ListField(); }
  void SetListField(const std::string& Value) { lookup_.SetListField(Value); }
  bool ReadOnly() const { return dataLink_->ReadOnly(); }
  void SetReadOnly(bool Value) { dataLink_->SetReadOnly(Value); }
  // The key of the chosen item (Null without one).
  Variant KeyValue() const { return lookup_.KeyAt(this->ItemIndex()); }
  void SetKeyValue(const Variant& Value) { this->SetItemIndex(lookup_.IndexOfKey(Value)); }

 protected:
  // The key the record holds, shown as the chosen item.
  void showKey() {
    showData([this] {
      TField* target = lookup_.KeyTarget();
      this->SetItemIndex(target ? lookup_.IndexOfKey(target->Value()) : -1);
    });
  }
  // The user chose an item: its key goes into the record at once.
  void keyChosen() {
    if (showingData_) return;
    userChanged();
    if (!dataLink_->IsModified()) return;
    if (TField* target = lookup_.KeyTarget()) target->SetValue(KeyValue());
    dataLink_->UpdateRecord();
  }

  TLookupItems lookup_;
};

class TDBLookupListBox : public TLookupControl<TListBox> {
  VELKO_CLASS_DECLARE(TDBLookupListBox)
 public:
  using TLookupControl::TLookupControl;

 protected:
  void SelectionChange(bool User) override;
};

class TDBLookupComboBox : public TLookupControl<TComboBox> {
  VELKO_CLASS_DECLARE(TDBLookupComboBox)
 public:
  explicit TDBLookupComboBox(TComponent* AOwner);

  void WidgetSelectionChanged() override;
};
