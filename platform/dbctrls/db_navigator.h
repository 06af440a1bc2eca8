// TDBNavigator: a row of buttons that move through a data source's dataset and
// insert, delete, edit, post, cancel and refresh its records. Each button is a
// TDBNavButton the navigator makes itself; a button is enabled only while its
// action can be taken.
#pragma once

#include <array>
#include <memory>

#include "platform/dbctrls/field_data_link.h"
#include "platform/gui/glyph_buttons.h"
#include "platform/gui/panel.h"

class TDataSource;

enum TDBNavButtonType { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
using TDBNavButtonSet = TSetOf<TDBNavButtonType>;
extern const TTypeInfo TI_TDBNavButtonType, TI_TDBNavButtonSet, TI_TDBNavClickEvent;
using TDBNavClickEvent = TEvent<&TI_TDBNavClickEvent, void(TObject* Sender, TDBNavButtonType Button)>;

class TDBNavigator;

class TDBNavButton : public TSpeedButton {
  VELKO_CLASS_DECLARE(TDBNavButton)
 public:
  explicit TDBNavButton(TComponent* AOwner);
  TDBNavButtonType Index = nbFirst;
};

class TDBNavigator : public TCustomPanel {
  VELKO_CLASS_DECLARE(TDBNavigator)
 public:
  explicit TDBNavigator(TComponent* AOwner);
  ~TDBNavigator() override;

  TDataSource* DataSource() const { return dataLink_->DataSource(); }
  void SetDataSource(TDataSource* Value) { dataLink_->SetDataSource(Value); }
  TDBNavButtonSet VisibleButtons() const { return visibleButtons_; }
  void SetVisibleButtons(TDBNavButtonSet Value);
  bool Flat() const { return flat_; }
  void SetFlat(bool Value);
  // Deleting asks the user first.
  bool ConfirmDelete = true;
  TDBNavButton* Buttons(TDBNavButtonType Index) const { return buttons_[Index]; }
  // Takes the button's action, as a click of it does.
  void BtnClick(TDBNavButtonType Index);

  // Before the action: the handler may raise to stop it.
  TDBNavClickEvent BeforeAction;
  // After the action.
  TDBNavClickEvent OnClick;

  static const TDBNavButtonSet AllButtons;

 protected:
  void BoundsChanged(bool ClientSizeChanged) override;
  // Its buttons cover it: no caption.
  bool CaptionFollowsName() const override { return false; }

 private:
  void buttonClicked(TObject* Sender);
  void updateButtons();
  void layoutButtons();
  std::unique_ptr<TFieldDataLink> dataLink_;
  std::array<TDBNavButton*, nbRefresh + 1> buttons_{};
  TDBNavButtonSet visibleButtons_;
  bool flat_ = false;
};
