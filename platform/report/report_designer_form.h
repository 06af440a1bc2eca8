// The report designer's window: a menu and a tool bar of the file commands
// (new, open, save, preview) and of view kinds (the built-in ones and one
// button per registered add-in, with its picture and hint), the pages as
// tabs, the page shown drawn with its bands and views, the selection moved and
// sized with the mouse and the keys, and a panel of labelled fields: the
// selected view's position, size, text and looks, the page and band commands. Installs itself as the engine's
// designer, so DesignReport, PrepareDsigner, EditPreparedReport and the preview's Edit open it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/form.h"
#include "platform/report/report_designer.h"

class TBitBtn;
class TButton;
class TCheckBox;
class TComboBox;
class TListBox;
class TCustomControl;
class TScrollBox;
class TTabControl;
class TEdit;
class TMemo;

class TfrDesignerForm : public TForm {
  VELKO_CLASS_DECLARE(TfrDesignerForm)
 public:
  explicit TfrDesignerForm(TComponent* AOwner);
  ~TfrDesignerForm() override;
  // The one designer of the process (made by PrepareDsigner), nullptr before.
  static TfrDesignerForm* Instance();

  // Opens Report; with PageIndex >= 0 the prepared page of that index is
  // edited as a page of memos and written back into the prepared pages when
  // the window closes.
  void Design(TfrReport& Report, int PageIndex);
  // The report being designed, or nullptr.
  TfrDesignerModel* Model() { return model_.get(); }

  TScrollBox* PageScroll;   // scrolls a page taller or wider than the window
  TCustomControl* PageBox;  // the page; mouse and keys go to it
  // The file commands (also in the File menu) and the view kinds.
  TButton *btOpen, *btSave, *btPreview;
  std::vector<TBitBtn*> ToolButtons;
  TEdit *edLeft, *edTop, *edWidth, *edHeight;
  TMemo* mmText;
  TButton* btApply;
  TButton* btField;  // "DB Data": a field from the chooser into the text
  // The selected view's looks: all four frame lines, fill colour (a colour
  // name such as clYellow, or a number), and for memos the font, alignment,
  // wrapping and display format; stretching for any view.
  TCheckBox *cbFrame, *cbBold, *cbWrap, *cbStretched;
  TEdit *edFill, *edFontName, *edFontSize, *edFormat;
  TButton* btFillColor;  // the colour dialog for the fill
  TComboBox* cbAlignment;
  // A tab per page, above it, to switch between; pages added, deleted and
  // set up (paper, orientation, margins, columns); bands added by the type
  // chosen, over the data set named (data bands).
  TTabControl* tcPages;
  TButton *btAddPage, *btDeletePage, *btPageSetup;
  TComboBox* cbBandType;
  TButton* btAddBand;
  TEdit* edBandDataSet;
  // The memo editor's insertions: the report's variables by category and
  // the functions by category with their call form; choosing one shows its
  // hint, Insert adds it in brackets to the text.
  TComboBox* cbInsert;
  TEdit* edHint;
  TButton* btInsert;

  // The view kind the next press on the page places (empty: none).
  void StartPlacing(const std::string& ClassName) { placing_ = ClassName; }
  // Takes the panel's values into the selected view.
  void ApplyPanel();
  void FileNew();
  void FileOpen(const std::string& FileName);
  void FileSave();
  void FileSaveAs(const std::string& FileName);
  void Preview();

 private:
  void buildMenu();
  void buildSidePanel();
  void newClicked(TObject* Sender);
  void openClicked(TObject* Sender);
  void saveClicked(TObject* Sender);
  void saveAsClicked(TObject* Sender);
  void previewClicked(TObject* Sender);
  void closeClicked(TObject* Sender);
  void editSelection(void (TfrDesignerModel::*Command)());
  void copyClicked(TObject* Sender);
  void pasteClicked(TObject* Sender);
  void deleteClicked(TObject* Sender);
  void frontClicked(TObject* Sender);
  void backClicked(TObject* Sender);
  void alignLeftsClicked(TObject* Sender);
  void alignTopsClicked(TObject* Sender);
  void fillColorClicked(TObject* Sender);
  void toolClicked(TObject* Sender);
  void applyClicked(TObject* Sender);
  void fieldClicked(TObject* Sender);
  void pageChosen(TObject* Sender);
  void addPageClicked(TObject* Sender);
  void deletePageClicked(TObject* Sender);
  void pageSetupClicked(TObject* Sender);
  void addBandClicked(TObject* Sender);
  void listPages();
  void listInsertions();
  void insertChosen(TObject* Sender);
  void insertClicked(TObject* Sender);
  std::vector<std::string> insertTexts_, insertHints_;
  void pagePaint(TObject* Sender);
  void pageMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void pageMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
  void pageMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void pageKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void showSelection();
  void changed();
  void fitPageBox();
  std::unique_ptr<TfrDesignerModel> model_;
  TfrReport* report_ = nullptr;
  // Editing a prepared page: the scratch report holding it as memos.
  std::unique_ptr<TfrReport> preparedScratch_;
  int preparedIndex_ = -1;
  std::string placing_;
  std::vector<std::string> toolClasses_;
};

// The data-field chooser: the fields of the live report data sets.
class TfrFieldsForm : public TForm {
  VELKO_CLASS_DECLARE(TfrFieldsForm)
 public:
  explicit TfrFieldsForm(TComponent* AOwner);
  TListBox* lbFields;
  TButton *btOK, *btCancel;
  // Shows the fields; answers true and the chosen one on OK.
  bool Choose(std::string& Field);
};

// The page setup of the page shown: the paper from the paper table or of its
// own size, orientation, margins and columns, lengths in millimetres.
class TfrPageSetupForm : public TForm {
  VELKO_CLASS_DECLARE(TfrPageSetupForm)
 public:
  explicit TfrPageSetupForm(TComponent* AOwner);
  TComboBox *cbPaper, *cbOrientation;  // the paper table's names, then "Custom"
  TEdit *edPaperWidth, *edPaperHeight;
  TEdit *edMarginLeft, *edMarginTop, *edMarginRight, *edMarginBottom;
  TEdit *edColumns, *edColumnWidth, *edColumnGap;
  TButton *btOK, *btCancel;
  // Shows Model's page; on OK takes every value into it, or, when one is not
  // a number or the page refuses it, raises EReportError and leaves the page
  // as it was. Answers whether the page changed.
  bool Execute(TfrDesignerModel& Model);

 private:
  void paperChosen(TObject* Sender);
};

// Makes the engine's designer hook use TfrDesignerForm, and its data-field
// chooser TfrFieldsForm.
void frInstallDesigner();

// For the form designer's report editor: opens the designer on Report.
void frOpenDesigner(TfrReport& Report);
