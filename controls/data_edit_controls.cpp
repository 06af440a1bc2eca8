// The data-aware labelled controls and edit with a button, and the check box;
// apart from the plain ones so that a program without data links none of it.
#include "controls/labeled_control_templates.h"

using namespace Published;
using namespace LabeledControlPublishing;

VELKO_CLASS_DEFINE(TCustomLabeledDBEdit, TDBEdit, nullptr)
VELKO_CLASS_DEFINE(TLabeledDBEdit, TCustomLabeledDBEdit, nullptr)
VELKO_CLASS_DEFINE(TCustomLabeledDBCombo, TDBComboBox, nullptr)
VELKO_CLASS_DEFINE(TLabeledDBCombo, TCustomLabeledDBCombo, nullptr)
VELKO_CLASS_DEFINE(TCustomLabeledDBLookupCombo, TDBLookupComboBox, nullptr)
VELKO_CLASS_DEFINE(TLabeledDBLookupCombo, TCustomLabeledDBLookupCombo, nullptr)
VELKO_CLASS_DEFINE(TxDBCheckBox, TDBCheckBox, nullptr)
VELKO_CLASS_DEFINE(TCustomDBEditButton, TCustomLabeledDBEdit, nullptr)
VELKO_CLASS_DEFINE(TDBEditButton, TCustomDBEditButton, nullptr)

VELKO_PUBLISH(TCustomLabeledDBEdit) {}
VELKO_PUBLISH(TLabeledDBEdit) { publishLabelProperties(P); }
VELKO_PUBLISH(TCustomLabeledDBCombo) {}
VELKO_PUBLISH(TLabeledDBCombo) { publishLabelProperties(P); }
VELKO_PUBLISH(TCustomLabeledDBLookupCombo) {}
VELKO_PUBLISH(TLabeledDBLookupCombo) { publishLabelProperties(P); }
// The key events and TabStop are published by the platform's check box already.
VELKO_PUBLISH(TxDBCheckBox) {}
VELKO_PUBLISH(TCustomDBEditButton) {}
VELKO_PUBLISH(TDBEditButton) { publishEditButtonProperties(P, true); }

template class TLabeledControl<TDBEdit>;
template class TLabeledControl<TDBComboBox>;
template class TLabeledControl<TDBLookupComboBox>;

TCustomLabeledDBEdit::TCustomLabeledDBEdit(TComponent* AOwner) : TLabeledControl<TDBEdit>(AOwner, "Caption") {}

TCustomLabeledDBCombo::TCustomLabeledDBCombo(TComponent* AOwner) : TLabeledControl<TDBComboBox>(AOwner, "Catption") {
  SetWidth(80);
}

TCustomLabeledDBLookupCombo::TCustomLabeledDBLookupCombo(TComponent* AOwner)
    : TLabeledControl<TDBLookupComboBox>(AOwner, "Catption") {
  SetWidth(80);
}

TxDBCheckBox::TxDBCheckBox(TComponent* AOwner) : TDBCheckBox(AOwner) { SetTabStop(true); }

template class TButtonEdit<TCustomLabeledDBEdit>;
