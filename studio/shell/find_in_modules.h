// Find in modules ("Поиск в модулях"): a text searched in the stored source of
// every module of the open project, one hit at most per line, listed in tree
// order; a hit opens its module in the code editor at the hit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "project/app_document.h"

class TButton;
class TCheckBox;
class TEdit;
class TListBox;
class TProjectModel;
class TStringList;

// One hit: the module, its 1-based line and character position, the line as
// written.
class TFindPos : public TObject {
  VELKO_CLASS_DECLARE(TFindPos)
 public:
  std::string ModuleName;
  int Line = 0;
  int Pos = 0;
  std::string LineText;
};

// The hits of SearchText (already lower-cased in ASCII when the search ignores
// case) in Node, its following siblings and everything below them.
void SearchModuleTexts(const TProjectNodes& Nodes, const std::string& SearchText, bool MatchCase, bool WholeWord,
                       std::vector<TFindPos*>& Hits);

class TSearchInModuleForm : public TForm {
  VELKO_CLASS_DECLARE(TSearchInModuleForm)
 public:
  TSearchInModuleForm(TComponent* AOwner, TProjectModel& Model);
  ~TSearchInModuleForm() override;

  void Button1Click(TObject* Sender);
  void Edit1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListBox1DblClick(TObject* Sender);
  void ListBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListBox1DrawItem(TObject* Control, int Index, TRect ARect, TOwnerDrawState State);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  // Opens the selected hit's module at the hit.
  void GoToHit();
  TFindPos* Hit(int Index) const;

  std::string SearchText;
  TEdit* Edit1;
  TButton* Button1;
  TCheckBox* CheckBox1;  // case-sensitive
  TCheckBox* CheckBox2;  // whole word
  TListBox* ListBox1;

 private:
  void clearHits();
  TProjectModel& model_;
  // The entries' hits, kept while the entries show them.
  std::vector<std::unique_ptr<TFindPos>> hits_;
};

// The window while it exists.
extern TSearchInModuleForm* SearchInModuleForm;
