// The project options dialog ("Опции проекта"): program name, title, author,
// icon and splash picture, the minimum engine version, the external-module
// folder and the data modules made at design time, and the start parameters.
#pragma once

#include "platform/gui/form.h"

class TButton;
class TEdit;
class TImage;
class TListBox;
class TOpenPictureDialog;
class TPageControl;
class TProjectModel;
class TSavePictureDialog;
class TSelectDirectoryDialog;

class TProjectOptionForm : public TForm {
  VELKO_CLASS_DECLARE(TProjectOptionForm)
 public:
  TProjectOptionForm(TComponent* AOwner, TProjectModel& Model);

  // With OK: the program name must be given and free of symbols and blanks,
  // and the version fields must be numbers; otherwise the dialog stays open.
  // A valid name goes trimmed to the model's AppNameChanged.
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void Button1Click(TObject* Sender);   // load the icon
  void Button2Click(TObject* Sender);   // remove the icon
  void Button7Click(TObject* Sender);   // save the icon
  void Button3Click(TObject* Sender);   // load the splash picture
  void Button4Click(TObject* Sender);   // remove the splash picture
  void Button8Click(TObject* Sender);   // add a folder to the external path
  void Button9Click(TObject* Sender);   // add an external data module
  void Button10Click(TObject* Sender);  // remove the selected data module

  TPageControl* PageControl1;
  TEdit *Edit1, *Edit2, *Edit3;
  TImage *Image1, *Image2;
  TButton *Button1, *Button2, *Button3, *Button4, *Button7, *Button8, *Button9, *Button10;
  TEdit *MinVMajorEdit, *MinVMinorEdit, *MinVRevisionEdit;
  TEdit* ExtModuleEdit;
  TListBox* ExternalListBox;
  TEdit* StartParamEdit;
  TButton *OkButton, *CancelButton;
  TOpenPictureDialog *OpenPictureDialog1, *OpenPictureDialog2;
  TSavePictureDialog* SavePictureDialog1;
  TSelectDirectoryDialog* SelectDirectoryDialog1;

 private:
  TProjectModel& model_;
};

// Fills the dialog from the open project's options, runs it, and on OK takes
// the values back and marks the project modified.
void ExecuteProjectOptions(TProjectModel& Model);
