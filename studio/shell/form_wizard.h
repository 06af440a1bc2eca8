// The form wizard ("Мастер форм"): a new form or frame module already holding
// a typical data-entry layout: a tool bar, an information panel, a data grid,
// a box with OK and cancel buttons, a popup menu, an action list, a Firebird
// dataset and a data source, as the user ticks them.
#pragma once

#include <functional>
#include <string>

#include "platform/gui/form.h"

class TButton;
class TCheckBox;
class TRadioGroup;

class TMasterForm : public TForm {
  VELKO_CLASS_DECLARE(TMasterForm)
 public:
  explicit TMasterForm(TComponent* AOwner);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);

  TRadioGroup* RadioGroup1;  // "Форма", "Фрейм"
  TCheckBox *ToolBarBox, *PanelBox, *PopupMenuBox, *ActionListBox, *DataSourceBox, *GridBox, *GroupBoxBox,
      *IBDataSetBox, *GridNoBorderBox, *FormNoBorderBox;
  TButton *OkButton, *CancelButton;
};

// What the wizard needs of the designer for the root it fills.
struct TWizardDesign {
  int GridStep = 8;
  // The root designer's name for a new component of the class.
  std::function<std::string(const std::string& ClassName)> UniqueName;
  // Runs after each component joined the root (its field declaration).
  std::function<void(TComponent* Component)> AfterAdd;
};

// Makes the ticked components in Root, in the wizard's order.
void CreateWizardComponents(const TMasterForm& Choice, TComponent* Root, const TWizardDesign& Design);
