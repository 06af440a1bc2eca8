/*
 * Ties standard controls to a dataset field through dataLink_. OnDataChange loads the control from
 * the field, inside showData except for the two that only show a caption, TDBText and TDBGroupBox.
 * In the other direction the input handlers call userChanged, and OnUpdateData later copies the
 * control's value into the field. That copy is asked for by UpdateRecord, which the DoExit methods
 * reach through UpdateOnExit before their inherited DoExit. The radio group and the calendar do
 * not wait for the exit and update as soon as the user chooses.
 */
#include "platform/dbctrls/db_field_controls.h"

#include <cmath>

#include "platform/classes/streams.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_blob.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/item_strings.h"
#include "platform/gui/keys.h"
#include "platform/gui/picture.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/ansi_compare.h"
#include "platform/rtl/scoped_value.h"

using namespace Published;

VELKO_CLASS_DEFINE(TDBEdit, TEdit, nullptr)
VELKO_CLASS_DEFINE(TDBText, TLabel, nullptr)
VELKO_CLASS_DEFINE(TDBCheckBox, TCheckBox, nullptr)
VELKO_CLASS_DEFINE(TDBComboBox, TComboBox, nullptr)
VELKO_CLASS_DEFINE(TDBListBox, TListBox, nullptr)
VELKO_CLASS_DEFINE(TDBRadioGroup, TRadioGroup, nullptr)
VELKO_CLASS_DEFINE(TDBMemo, TMemo, nullptr)
VELKO_CLASS_DEFINE(TDBImage, TImage, nullptr)
VELKO_CLASS_DEFINE(TDBCalendar, TCalendar, nullptr)
VELKO_CLASS_DEFINE(TDBGroupBox, TGroupBox, nullptr)

VELKO_PUBLISH(TDBEdit) { P.List({DataBindingEntries<TDBEdit>()}); }
VELKO_PUBLISH(TDBText) { P.List({DataBindingEntries<TDBText>()}); }
VELKO_PUBLISH(TDBCheckBox) {
  using C = TDBCheckBox;
  P.List({
      DataBindingEntries<C>(),
      Property("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0),
      Field("ValueChecked", &TI_AnsiString, &C::ValueChecked),
      Field("ValueUnchecked", &TI_AnsiString, &C::ValueUnchecked),
  });
}
VELKO_PUBLISH(TDBComboBox) {
  using C = TDBComboBox;
  P.List({DataBindingEntries<C>(), Property<C>("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0)});
}
VELKO_PUBLISH(TDBListBox) {
  using C = TDBListBox;
  P.List({DataBindingEntries<C>(), Property<C>("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0)});
}
VELKO_PUBLISH(TDBRadioGroup) {
  using C = TDBRadioGroup;
  P.List({
      DataBindingEntries<C>(),
      Property<C>("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0),
      Property<C>("Values", ClassTypeInfo(TStrings::StaticClass()), &C::Values, &C::SetValues),
      Event("OnChange", &C::OnChange),
  });
}
VELKO_PUBLISH(TDBMemo) { P.List({DataBindingEntries<TDBMemo>()}); }
VELKO_PUBLISH(TDBImage) {
  using C = TDBImage;
  P.List({DataBindingEntries<C>(), Property<C>("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0)});
}
VELKO_PUBLISH(TDBCalendar) {
  using C = TDBCalendar;
  P.List({DataBindingEntries<C>(), Property<C>("ReadOnly", &TI_Boolean, &C::ReadOnly, &C::SetReadOnly).Default(0)});
}
VELKO_PUBLISH(TDBGroupBox) { P.List({DataBindingEntries<TDBGroupBox>()}); }

void UpdateOnExit(TWinControl* Control, TFieldDataLink* Link) {
  // The guard acts only when UpdateRecord throws: it puts the focus back and lets the exception
  // travel on, so the inherited DoExit of the calling control is skipped. CanFocus is asked first
  // because the control may be hidden or disabled by then.
  TScopeExit focusControl([&] {
    if (Control->CanFocus()) Control->SetFocus();
  });
  Link->UpdateRecord();
  // Reached only after a successful update; without it a normal exit would pull the focus back
  // too.
  focusControl.Dismiss();
}

namespace {
// The text a control shows for the field: the editing text while the record
// is edited, else the display text.
std::string fieldText(TFieldDataLink* Link) {
  TField* field = Link->Field();
  if (!field) return {};
  return Link->Editing() ? field->Text() : field->DisplayText();
}
}  // namespace

// ---- TDBEdit ----------------------------------------------------------------------

TDBEdit::TDBEdit(TComponent* AOwner) : TEdit(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] { dataChange(); };
  dataLink_->OnUpdateData = [this] { Field()->SetText(Text()); };
}

void TDBEdit::dataChange() {
  // Text the user has typed but not yet written must not be replaced by a notification from the
  // dataset.
  if (dataLink_->IsModified()) return;
  showData([this] {
    TField* field = Field();
    // A string field's size becomes the typing limit, so Size() 20 allows 20 characters; size 0 or
    // another field type leaves the limit as it is.
    if (field && field->DataType() == ftString && field->Size() > 0) SetMaxLength(field->Size());
    // With the focus the editing text is shown even before the record is in edit state; without it
    // fieldText chooses by that state.
    SetText(Focused() && field ? field->Text() : fieldText(dataLink_.get()));
  });
}

void TDBEdit::Change() {
  // Runs ahead of the inherited Change, so that whatever this calls finds the link already told of
  // the edit.
  userChanged();
  TEdit::Change();
}

void TDBEdit::KeyDown(Word& Key, TShiftState Shift) {
  // Escape is used up here only while an edit is pending; otherwise it goes on to the inherited
  // handler.
  if (Key == VK_ESCAPE && dataLink_->IsModified()) {
    dataLink_->Reset();
    SelectAll();
    Key = 0;
    return;
  }
  // Delete alters the text without a typed character, so edit state is requested here as well.
  // When Edit() refuses, the key is zeroed and the inherited handler has nothing to delete.
  // Without a field the control behaves like a plain edit.
  if (Key == VK_DELETE && Field() && !dataLink_->Edit()) Key = 0;
  TEdit::KeyDown(Key, Shift);
}

void TDBEdit::UTF8KeyPress(std::string& UTF8Key) {
  startTyping(UTF8Key);
  TEdit::UTF8KeyPress(UTF8Key);
}

// Editing shows the field's editing text in place of its display text.
void TDBEdit::DoEnter() {
  dataChange();
  TEdit::DoEnter();
}

void TDBEdit::DoExit() {
  UpdateOnExit(this, dataLink_.get());
  // Has to follow the update, because dataChange returns early while the link is modified.
  dataChange();
  TEdit::DoExit();
}

// ---- TDBText ----------------------------------------------------------------------

TDBText::TDBText(TComponent* AOwner) : TLabel(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] {
    TField* field = Field();
    // Without a field the designer shows the control's name, a running form nothing.
    SetCaption(field ? field->DisplayText() : ComponentState().Contains(csDesigning) ? Name() : std::string());
  };
}

// ---- TDBGroupBox -----------------------------------------------------------------

TDBGroupBox::TDBGroupBox(TComponent* AOwner) : TGroupBox(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] {
    if (TField* field = Field()) SetCaption(field->DisplayText());
  };
}

// ---- TDBCheckBox ------------------------------------------------------------------

TDBCheckBox::TDBCheckBox(TComponent* AOwner) : TCheckBox(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] { dataChange(); };
  dataLink_->OnUpdateData = [this] { updateData(); };
}

namespace {
// Whether Text is one of the ";"-separated Values, ignoring letter case.
bool oneOf(const std::string& Text, const std::string& Values) {
  // Walks the list piece by piece. For "Y;Yes" the first piece is characters 0 to 1, "Y"; then
  // start is 2, find gives npos, and substr cuts the oversized count to the rest, "Yes". An empty
  // list still has one empty piece, which matches an empty text.
  std::size_t start = 0;
  for (;;) {
    std::size_t end = Values.find(';', start);
    if (AnsiSameText(Values.substr(start, end - start), Text)) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}
// Without a semicolon find gives npos and the whole string is returned: "Y;Yes" gives "Y", "True"
// gives "True".
std::string firstOf(const std::string& Values) { return Values.substr(0, Values.find(';')); }
}  // namespace

void TDBCheckBox::dataChange() {
  showData([this] {
    TField* field = Field();
    TCheckBoxState state = cbUnchecked;
    // Null is tested first, since the later tests would judge a null field by its type and text. A
    // text missing from ValueChecked leaves the box unchecked; ValueUnchecked is not consulted
    // when reading.
    if (field && field->IsNull()) state = AllowGrayed() ? cbGrayed : cbUnchecked;
    else if (field && field->DataType() == ftBoolean) state = field->AsBoolean() ? cbChecked : cbUnchecked;
    else if (field && oneOf(field->Text(), ValueChecked)) state = cbChecked;
    SetState(state);
  });
}

void TDBCheckBox::updateData() {
  TField* field = Field();
  // Grayed is written as null, the reverse of dataChange. For text fields the first listed value
  // is written, so with ValueChecked "Y;Yes" a record that held "Yes" gets "Y" when the box is
  // checked again.
  if (State() == cbGrayed) field->Clear();
  else if (field->DataType() == ftBoolean) field->SetAsBoolean(Checked());
  else field->SetText(firstOf(Checked() ? ValueChecked : ValueUnchecked));
}

void TDBCheckBox::StateChanged() {
  userChanged();
  TCheckBox::StateChanged();
}

void TDBCheckBox::DoExit() {
  UpdateOnExit(this, dataLink_.get());
  TCheckBox::DoExit();
}

// ---- TDBComboBox ------------------------------------------------------------------

TDBComboBox::TDBComboBox(TComponent* AOwner) : TComboBox(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] {
    showData([this] {
      const std::string text = fieldText(dataLink_.get());
      // A pure drop-down list can show only its own items, so the text is looked up; a text not in
      // the list gives -1 and clears the selection. The other styles take any text.
      if (Style() == csDropDownList) SetItemIndex(Items()->IndexOf(text));
      else SetText(text);
    });
  };
  dataLink_->OnUpdateData = [this] { Field()->SetText(Text()); };
}

// Picking an item and typing arrive as separate notifications, and both have to report the change.
void TDBComboBox::WidgetSelectionChanged() {
  userChanged();
  TComboBox::WidgetSelectionChanged();
}

void TDBComboBox::WidgetTextChanged() {
  userChanged();
  TComboBox::WidgetTextChanged();
}

void TDBComboBox::DoExit() {
  UpdateOnExit(this, dataLink_.get());
  TComboBox::DoExit();
}

// ---- TDBListBox -------------------------------------------------------------------

TDBListBox::TDBListBox(TComponent* AOwner) : TListBox(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] { dataChange(); };
  dataLink_->OnUpdateData = [this] {
    // No selection is written as an empty text, because Get needs a valid index.
    const int index = ItemIndex();
    Field()->SetText(index >= 0 ? Items()->Get(index) : std::string());
  };
}

void TDBListBox::dataChange() {
  showData([this] { SetItemIndex(Field() ? Items()->IndexOf(Field()->Text()) : -1); });
}

void TDBListBox::SelectionChange(bool User) {
  // Only the user's own selection counts as an edit; one reported with User false must not start
  // editing the record.
  if (User) userChanged();
  TListBox::SelectionChange(User);
}

void TDBListBox::DoExit() {
  UpdateOnExit(this, dataLink_.get());
  TListBox::DoExit();
}

// ---- TDBRadioGroup ----------------------------------------------------------------

TDBRadioGroup::TDBRadioGroup(TComponent* AOwner)
    : TRadioGroup(AOwner), TFieldBinding(this), values_(std::make_unique<TItemStrings>([this] { dataChange(); })) {
  // The constructor also has values_ call dataChange when its lines change, because the same field
  // text may then stand for another item.
  dataLink_->OnDataChange = [this] { dataChange(); };
  dataLink_->OnUpdateData = [this] { Field()->SetText(Value()); };
}

// Defined here because the header only declares TItemStrings, and unique_ptr needs the complete
// type to delete it.
TDBRadioGroup::~TDBRadioGroup() = default;

TStrings* TDBRadioGroup::Values() const { return values_.get(); }

// Copies the lines into the group's own list; values_ itself is not exchanged, so its change
// callback stays in place.
void TDBRadioGroup::SetValues(TStrings* Value) { values_->Assign(Value); }

std::string TDBRadioGroup::Value() const {
  const int index = ItemIndex();
  if (index < 0) return {};
  // With Items "Small", "Large", "Other" and Values "S", "L", index 1 gives "L" and index 2 falls
  // back to "Other".
  return index < values_->Count() ? values_->Get(index) : Items()->Get(index);
}

void TDBRadioGroup::dataChange() {
  showData([this] {
    int index = -1;
    if (TField* field = Field()) {
      const std::string text = field->Text();
      // Uses the same fallback as Value(), so that a written value is found again. The comparison
      // is exact, letter case included, and the first match wins when two items stand for one
      // value.
      for (int i = 0; i < Items()->Count() && index < 0; ++i)
        if ((i < values_->Count() ? values_->Get(i) : Items()->Get(i)) == text) index = i;
    }
    SetItemIndex(index);
  });
  // Fires after a load even if the same item stays selected, but not while the component is being
  // loaded.
  if (!IsLoading()) OnChange(this);
}

// A click of the user's: the selection changed already.
void TDBRadioGroup::Click() {
  userChanged();
  // If the edit was not taken up, the link is not modified: nothing is written and OnChange is not
  // called from here.
  if (dataLink_->IsModified()) {
    // A radio group keeps no focus of its own: the choice goes into the record at once.
    dataLink_->UpdateRecord();
    OnChange(this);
  }
  TRadioGroup::Click();
}

// ---- TDBMemo ----------------------------------------------------------------------

TDBMemo::TDBMemo(TComponent* AOwner) : TMemo(AOwner), TFieldBinding(this) {
  // Reads and writes through AsString, so the text goes back in the form in which it was shown.
  dataLink_->OnDataChange = [this] { showData([this] { SetText(Field() ? Field()->AsString() : std::string()); }); };
  dataLink_->OnUpdateData = [this] { Field()->SetAsString(Text()); };
}

void TDBMemo::Change() {
  userChanged();
  TMemo::Change();
}

void TDBMemo::KeyDown(Word& Key, TShiftState Shift) {
  // Follows the key rules of TDBEdit::KeyDown, but leaves the selection alone after Escape.
  if (Key == VK_ESCAPE && dataLink_->IsModified()) {
    dataLink_->Reset();
    Key = 0;
    return;
  }
  if (Key == VK_DELETE && Field() && !dataLink_->Edit()) Key = 0;
  TMemo::KeyDown(Key, Shift);
}

void TDBMemo::UTF8KeyPress(std::string& UTF8Key) {
  startTyping(UTF8Key);
  TMemo::UTF8KeyPress(UTF8Key);
}

void TDBMemo::DoExit() {
  UpdateOnExit(this, dataLink_.get());
  TMemo::DoExit();
}

// ---- TDBImage ---------------------------------------------------------------------

TDBImage::TDBImage(TComponent* AOwner) : TImage(AOwner), TFieldBinding(this) {
  // This takes the picture's one OnChange slot, which is why pictureChanged also has to ask for
  // the repaint.
  Picture()->OnChange = TNotifyEvent::Of<&TDBImage::pictureChanged>(this);
  dataLink_->OnDataChange = [this] { dataChange(); };
  dataLink_->OnUpdateData = [this] { updateData(); };
}

void TDBImage::pictureChanged(TObject*) {
  Invalidate();
  userChanged();
}

void TDBImage::dataChange() {
  showData([this] {
    auto* blob = dynamic_cast<TBlobField*>(Field());
    // A null value, a missing field and a field that is no blob all show an empty image.
    if (!blob || blob->IsNull()) return Picture()->SetGraphic(nullptr);
    TMemoryStream bytes;
    blob->SaveToStream(&bytes);
    // Saving leaves the position at the end of the stream; without the rewind the picture would
    // find nothing to read.
    bytes.SetPosition(0);
    Picture()->LoadFromStream(&bytes);
  });
}

void TDBImage::updateData() {
  auto* blob = dynamic_cast<TBlobField*>(Field());
  if (!blob) return;
  // An empty picture makes the field null, which dataChange shows as an empty image again.
  if (!Picture()->Graphic()) return blob->Clear();
  TMemoryStream bytes;
  Picture()->SaveToStream(&bytes);
  // Rewound for the same reason as in dataChange: the blob would otherwise load from the end of
  // the stream.
  bytes.SetPosition(0);
  blob->LoadFromStream(&bytes);
}

// ---- TDBCalendar ------------------------------------------------------------------

TDBCalendar::TDBCalendar(TComponent* AOwner) : TCalendar(AOwner), TFieldBinding(this) {
  dataLink_->OnDataChange = [this] {
    showData([this] {
      TField* field = Field();
      // A calendar must show some day, so a null or missing field shows today; the field is not
      // changed by this.
      SetDateTime(field && !field->IsNull() ? field->AsDateTime() : ::Date());
    });
  };
  dataLink_->OnUpdateData = [this] { Field()->SetAsDateTime(DateTime()); };
}

void TDBCalendar::dayMoved(TDateTime Before) {
  // A click or key that leaves the day where it was must not put the record into edit state.
  if (DateTime() == Before) return;
  userChanged();
  // A calendar shows no editing in progress: the day goes into the record at once.
  if (dataLink_->IsModified()) dataLink_->UpdateRecord();
}

void TDBCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Taken before the inherited handler, which may move the day; dayMoved needs the old value to
  // compare.
  const TDateTime before = DateTime();
  TCalendar::MouseDown(Button, Shift, X, Y);
  dayMoved(before);
}

void TDBCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // Arrow keys and the like move the day inside the inherited handler, so the old day is kept here
  // too.
  const TDateTime before = DateTime();
  TCalendar::KeyDown(Key, Shift);
  dayMoved(before);
}

void TDBCalendar::DoExit() {
  UpdateOnExit(this, dataLink_.get());
  TCalendar::DoExit();
}
