// The Firebird connection editors of the designer: the database's parameter
// dialog (database name, login, role, character set, the other parameters,
// and a connection test), the transaction's kinds of isolation, and a
// service's server, protocol and login. Each works on its dialog's controls
// and writes the component only when the dialog is closed with OK.
#pragma once

#include <string>

#include "platform/gui/form.h"

class TCheckBox;
class TComboBox;
class TEdit;
class TIBCustomService;
class TIBDatabase;
class TIBTransaction;
class TMemo;
class TRadioGroup;
class TStrings;

// The login part of a parameter list: user name, password, role and character
// set in edits of their own, every other parameter line in a memo.
class TLoginParamsPanel {
 public:
  TLoginParamsPanel(TForm* Dialog, int Top);
  void Load(TStrings* Params);
  void Store(TStrings* Params) const;
  TEdit* UserName;
  TEdit* Password;
  TEdit* Role;
  TComboBox* CharacterSet;
  TMemo* OtherParams;
};

class TIBDatabaseEditForm : public TForm {
  VELKO_CLASS_DECLARE(TIBDatabaseEditForm)
 public:
  explicit TIBDatabaseEditForm(TIBDatabase* ADatabase);
  TEdit* DatabaseName() const { return databaseName_; }
  TCheckBox* LoginPrompt() const { return loginPrompt_; }
  TLoginParamsPanel& Login() { return login_; }
  // Connects a database made from the dialog's values and disconnects it
  // again; the user is told whether it worked (the error when not).
  bool TestConnection();
  void Apply();

 private:
  void testClicked(TObject*) { TestConnection(); }
  void storeInto(TIBDatabase* Database) const;
  TIBDatabase* database_;
  TEdit* databaseName_;
  TCheckBox* loginPrompt_;
  TLoginParamsPanel login_;
};

// The isolation kinds the transaction editor offers, with their parameters.
struct TTransactionKind {
  const char* Caption;
  const char* Params;  // lines joined by "\n"
};
extern const TTransactionKind TransactionKinds[4];

class TIBTransactionEditForm : public TForm {
  VELKO_CLASS_DECLARE(TIBTransactionEditForm)
 public:
  explicit TIBTransactionEditForm(TIBTransaction* ATransaction);
  TRadioGroup* Kinds() const { return kinds_; }
  TMemo* Params() const { return params_; }
  void Apply();

 private:
  void kindChosen(TObject*);
  TIBTransaction* transaction_;
  TRadioGroup* kinds_;
  TMemo* params_;
};

class TIBServiceEditForm : public TForm {
  VELKO_CLASS_DECLARE(TIBServiceEditForm)
 public:
  explicit TIBServiceEditForm(TIBCustomService* AService);
  TEdit* ServerName() const { return serverName_; }
  TComboBox* Protocol() const { return protocol_; }
  TCheckBox* LoginPrompt() const { return loginPrompt_; }
  TLoginParamsPanel& Login() { return login_; }
  void Apply();

 private:
  TIBCustomService* service_;
  TEdit* serverName_;
  TComboBox* protocol_;
  TCheckBox* loginPrompt_;
  TLoginParamsPanel login_;
};

// Show the dialogs modally; true when closed with OK (the component changed then).
bool EditIBDatabase(TIBDatabase* ADatabase);
bool EditIBTransaction(TIBTransaction* ATransaction);
bool EditIBService(TIBCustomService* AService);
