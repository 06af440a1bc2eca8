/*
 * Fills lookup lists from a second dataset and turns the chosen item back into a key for the
 * record. TLookupItems keeps keys_ parallel to the control's items, so an item index is all that
 * passes between control and list. A new list source, key field or list field, or a notice from
 * the list link, runs the control's refill callback, which calls Fill and then shows the record's
 * key again. A user's choice goes the other way, through keyChosen.
 */
#include "platform/dbctrls/db_lookup_controls.h"

#include "platform/classes/string_list.h"
#include "platform/db/data_link.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;

VELKO_CLASS_DEFINE(TDBLookupListBox, TListBox, nullptr)
VELKO_CLASS_DEFINE(TDBLookupComboBox, TComboBox, nullptr)

namespace {
template <class C>
TPublishEntry lookupEntries() {
  return Group({
      DataBindingEntries<C>(),
      Property<C>("KeyField", &TI_AnsiString, &C::KeyField, &C::SetKeyField),
      Property<C>("ListField", &TI_AnsiString, &C::ListField, &C::SetListField),
      Property<C>("ListSource", ClassTypeInfo(TDataSource::StaticClass()), &C::ListSource, &C::SetListSource),
      Property<C>("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0),
  });
}

// Keys are compared by their text, so an integer key finds a float value of
// the same number and Null finds nothing.
bool sameKey(const Variant& A, const Variant& B) {
  // A record with a Null key shows no item, even when the list has a row whose key is Null too.
  if (A.isNull() || A.isEmpty() || B.isNull() || B.isEmpty()) return false;
  return A.toString() == B.toString();
}
}  // namespace

VELKO_PUBLISH(TDBLookupListBox) { P.List({lookupEntries<TDBLookupListBox>()}); }
VELKO_PUBLISH(TDBLookupComboBox) { P.List({lookupEntries<TDBLookupComboBox>()}); }

// Follows the list dataset: a new list when it opens, closes or changes, not
// when it only scrolls.
class TLookupItems::TListLink : public TDataLink {
 public:
  explicit TListLink(TLookupItems* Owner) : owner_(Owner) {}

 protected:
  void ActiveChanged() override { changed(); }
  void DataSetChanged() override { changed(); }
  void DataSetScrolled(int) override {}
  void LayoutChanged() override { changed(); }

 private:
  void changed() {
    // Fill moves the list dataset's cursor; a notice that this causes must not start another
    // refill inside the running one.
    if (!owner_->filling_) owner_->Changed();
  }
  TLookupItems* owner_;
};

// FieldLink is not owned. In TLookupControl it belongs to the TFieldBinding base, which outlives
// the lookup_ member.
TLookupItems::TLookupItems(TFieldDataLink* FieldLink, std::function<void()> Refill)
    : fieldLink_(FieldLink), refill_(std::move(Refill)), listLink_(std::make_unique<TListLink>(this)) {}

// Defined here because the unique_ptr can only delete a TListLink where that class is complete.
TLookupItems::~TLookupItems() = default;

TDataSource* TLookupItems::ListSource() const { return listLink_->DataSource(); }

void TLookupItems::SetListSource(TDataSource* Value) {
  listLink_->SetDataSource(Value);
  Changed();
}

void TLookupItems::SetKeyField(const std::string& Value) {
  keyField_ = Value;
  Changed();
}

void TLookupItems::SetListField(const std::string& Value) {
  listField_ = Value;
  Changed();
}

TField* TLookupItems::lookupField() const {
  TField* field = fieldLink_->Field();
  return field && field->Lookup() ? field : nullptr;
}

TDataSet* TLookupItems::listDataSet() const {
  // An active ListSource wins; otherwise a lookup field brings its own dataset, but only while
  // that is open.
  if (listLink_->Active()) return listLink_->DataSet();
  TField* lookup = lookupField();
  TDataSet* dataSet = lookup ? lookup->LookupDataSet() : nullptr;
  return dataSet && dataSet->Active() ? dataSet : nullptr;
}

TField* TLookupItems::KeyTarget() const {
  if (TField* lookup = lookupField()) return lookup->DataSet()->FindField(lookup->KeyFields());
  return fieldLink_->Field();
}

void TLookupItems::Fill(TStrings* Items) {
  // Cleared before the list is known to be usable, so with a closed list or an unknown field no
  // old key can still be found.
  keys_.clear();
  TDataSet* dataSet = listDataSet();
  TField* lookup = lookupField();
  // Names set on the control win one by one: with only ListField set, the key name still comes
  // from the lookup field.
  const std::string keyName = !keyField_.empty() || !lookup ? keyField_ : lookup->LookupKeyFields();
  std::string listName = !listField_.empty() || !lookup ? listField_ : lookup->LookupResultField();
  // Of several list fields the first is shown.
  listName = listName.substr(0, listName.find(';'));
  TField* keyField = dataSet ? dataSet->FindField(keyName) : nullptr;
  // Without a list field the key itself is the text shown.
  TField* listField = dataSet ? dataSet->FindField(listName.empty() ? keyName : listName) : nullptr;
  Items->BeginUpdate();
  Items->Clear();
  if (keyField && listField) {
    WhileSet(filling_, [&] {
      TBookmark place = dataSet->GetBookmark();
      dataSet->DisableControls();
      // Runs after GotoBookmark but before filling_ is restored: controls wake with the cursor
      // back in place, and the list link still ignores the notices. It runs on an exception too.
      TScopeExit enableControls([&] { dataSet->EnableControls(); });
      for (dataSet->First(); !dataSet->Eof(); dataSet->Next()) {
        // One key for each item added, in the same order; IndexOfKey and KeyAt depend on it.
        keys_.push_back(keyField->Value());
        Items->Add(listField->DisplayText());
      }
      if (!place.empty()) dataSet->GotoBookmark(place);
    });
  }
  Items->EndUpdate();
}

bool TLookupItems::FieldReplaced() {
  // Asking also remembers the field, so a second call answers false. Moving between records keeps
  // the field and only selects another item, without a refill.
  if (fieldLink_->Field() == lastField_) return false;
  lastField_ = fieldLink_->Field();
  return true;
}

int TLookupItems::IndexOfKey(const Variant& Key) const {
  // Of duplicate keys the first row wins; -1 leaves the control without a chosen item.
  for (std::size_t i = 0; i < keys_.size(); ++i)
    if (sameKey(keys_[i], Key)) return int(i);
  return -1;
}

Variant TLookupItems::KeyAt(int Index) const {
  // An index of -1 gives Null, so a change to no item writes Null into the key field.
  return Index >= 0 && Index < int(keys_.size()) ? keys_[std::size_t(Index)] : Variant::null();
}

// ---- TDBLookupListBox -------------------------------------------------------------

void TDBLookupListBox::SelectionChange(bool User) {
  if (User) keyChosen();
  TListBox::SelectionChange(User);
}

// ---- TDBLookupComboBox ------------------------------------------------------------

TDBLookupComboBox::TDBLookupComboBox(TComponent* AOwner) : TLookupControl(AOwner) { SetStyle(csDropDownList); }

// The base takes the chosen index from the native list first.
void TDBLookupComboBox::WidgetSelectionChanged() {
  // Taken before the base call, since a handler run there may destroy the control; keyChosen would
  // then use freed members.
  std::weak_ptr<bool> alive = AliveToken();
  TComboBox::WidgetSelectionChanged();
  if (!alive.expired()) keyChosen();
}
