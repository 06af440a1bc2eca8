// The import-information windows: TvpInfoForm shows one list (routines,
// classes, constants, objects or types) that can be saved to a text file and
// searched; TInfoForm, a small window on top of the others, describes the
// type named at the editor's caret.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/form.h"

class TMemo;
class TPanel;
class TButton;
class TAction;
class TActionList;
class TSaveDialog;
class TFindDialog;

class TvpInfoForm : public TForm {
  VELKO_CLASS_DECLARE(TvpInfoForm)
 public:
  explicit TvpInfoForm(TComponent* AOwner);
  ~TvpInfoForm() override;

  void SetLines(const std::vector<std::string>& Lines);

  void Button1Click(TObject* Sender);
  void SearchFind1BeforeExecute(TObject* Sender);
  void SearchFind1Execute(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);

  TMemo* Memo1 = nullptr;
  TPanel* Panel1 = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TActionList* ActionList1 = nullptr;
  TAction* SearchFind1 = nullptr;
  TSaveDialog* SaveDialog1 = nullptr;
  TFindDialog* FindDialog1 = nullptr;

 private:
  void findNext(TObject* Sender);
};

class TInfoForm : public TForm {
  VELKO_CLASS_DECLARE(TInfoForm)
 public:
  explicit TInfoForm(TComponent* AOwner);
  ~TInfoForm() override;

  void Button1Click(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormDestroy(TObject* Sender);

  TMemo* Memo1 = nullptr;
  TButton* Button1 = nullptr;
};

// The latest list window, and the type window while it exists.
extern TvpInfoForm* vpInfoForm;
extern TInfoForm* InfoForm;
