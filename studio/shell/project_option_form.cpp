#include "studio/shell/project_option_form.h"

#include <memory>

#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit.h"
#include "platform/gui/image.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "platform/gui/picture.h"
#include "platform/rtl/file_names.h"
#include "platform/rtl/int_text.h"
#include "platform/rtl/string_utils.h"
#include "project/project_options.h"
#include "studio/shell/dialog_controls.h"
#include "studio/shell/project_model.h"
#include "studio/shell/small_windows.h"

VELKO_CLASS_DEFINE(TProjectOptionForm, TForm, nullptr)

namespace {

// An edit under its label.
TEdit* LabelledEdit(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top, int Width) {
  PlaceLabel(Parent, Owner, Caption, Left, Top, Width);
  return PlaceControl<TEdit>(Parent, Owner, Left, Top + 20, Width, 24);
}

TButton* ClickButton(TWinControl* Parent, TComponent* Owner, const std::string& Caption, int Left, int Top,
                     TNotifyEvent Click) {
  TButton* button = PlaceButton(Parent, Owner, Caption, Left, Top);
  button->OnClick = Click;
  return button;
}

bool IsVersionPart(const std::string& Text) {
  int ignored = 0;
  return Text.empty() || TryStrToInt(Text, ignored);
}

int VersionPart(const std::string& Text) { return Text.empty() ? 0 : StrToInt(Text); }

}  // namespace

TProjectOptionForm::TProjectOptionForm(TComponent* AOwner, TProjectModel& Model) : TForm(AOwner), model_(Model) {
  SetName("ProjectOptionForm");
  SetCaption("Опции проекта");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(520);
  SetClientHeight(440);
  OnCloseQuery = TCloseQueryEvent::Of<&TProjectOptionForm::FormCloseQuery>(this);
  OnClose = TCloseEvent::Of<&TProjectOptionForm::FormClose>(this);

  TPanel* bottom = AddSidePanel(this, this, alBottom, 42);
  OkButton = PlaceButton(bottom, this, "ОК", 322, 8, mrOk);
  CancelButton = PlaceButton(bottom, this, "Отмена", 420, 8, mrCancel);
  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(alClient);

  TTabSheet* main = AddTabPage(PageControl1, this, "Основные");
  Edit1 = LabelledEdit(main, this, "Имя программы (без пробелов и символов)", 8, 8, 490);
  Edit2 = LabelledEdit(main, this, "Заголовок", 8, 56, 490);
  Edit3 = LabelledEdit(main, this, "Автор", 8, 104, 490);
  PlaceLabel(main, this, "Иконка", 8, 152);
  Image1 = PlaceControl<TImage>(main, this, 8, 172, 64, 64);
  Button1 = ClickButton(main, this, "Загрузить", 80, 172, TNotifyEvent::Of<&TProjectOptionForm::Button1Click>(this));
  Button2 = ClickButton(main, this, "Удалить", 80, 204, TNotifyEvent::Of<&TProjectOptionForm::Button2Click>(this));
  Button7 = ClickButton(main, this, "Сохранить", 80, 236, TNotifyEvent::Of<&TProjectOptionForm::Button7Click>(this));
  PlaceLabel(main, this, "Заставка", 260, 152);
  Image2 = PlaceControl<TImage>(main, this, 260, 172, 120, 90);
  Button3 = ClickButton(main, this, "Загрузить", 390, 172, TNotifyEvent::Of<&TProjectOptionForm::Button3Click>(this));
  Button4 = ClickButton(main, this, "Удалить", 390, 204, TNotifyEvent::Of<&TProjectOptionForm::Button4Click>(this));
  PlaceLabel(main, this, "Проверять версию движка", 8, 280, 300);
  MinVMajorEdit = LabelledEdit(main, this, "Старшая", 8, 300, 80);
  MinVMinorEdit = LabelledEdit(main, this, "Младшая", 100, 300, 80);
  MinVRevisionEdit = LabelledEdit(main, this, "Ревизия", 192, 300, 80);
  for (TEdit* edit : {MinVMajorEdit, MinVMinorEdit, MinVRevisionEdit}) edit->SetText("0");

  TTabSheet* external = AddTabPage(PageControl1, this, "Внешние модули");
  ExtModuleEdit = LabelledEdit(external, this, "Путь к папке с внешними модулями", 8, 8, 390);
  Button8 = ClickButton(external, this, "Выбрать", 408, 26, TNotifyEvent::Of<&TProjectOptionForm::Button8Click>(this));
  PlaceLabel(external, this,
             "Примечание: При задании папки поддерживаются  переменные окружения в стиле Windows или Unix.", 8, 60,
             500);
  PlaceLabel(external, this,
             "-- В стиле Windows - %WinDir%. В стиле Unix - $HOME,  ${HOME}. Допустимы оба стиля одновременнно.", 8,
             80, 500);
  PlaceLabel(external, this, "Автоматически создаваемые TDataModule (только в DesignTime)", 8, 110, 500);
  ExternalListBox = PlaceControl<TListBox>(external, this, 8, 130, 390, 200);
  Button9 =
      ClickButton(external, this, "Добавить", 408, 130, TNotifyEvent::Of<&TProjectOptionForm::Button9Click>(this));
  Button10 =
      ClickButton(external, this, "Удалить", 408, 162, TNotifyEvent::Of<&TProjectOptionForm::Button10Click>(this));

  TTabSheet* start = AddTabPage(PageControl1, this, "Параметры запуска");
  StartParamEdit = LabelledEdit(
      start, this, "Данная опция используется исключительно для запуска приложения через дизайнер", 8, 8, 490);

  OpenPictureDialog1 = new TOpenPictureDialog(this);
  OpenPictureDialog2 = new TOpenPictureDialog(this);
  OpenPictureDialog2->Filter = "Icon (*.ico)|*.ico|Mac OS X Icon (*.icns)|*.icns";
  SavePictureDialog1 = new TSavePictureDialog(this);
  SelectDirectoryDialog1 = new TSelectDirectoryDialog(this);
}

void TProjectOptionForm::FormCloseQuery(TObject*, bool& CanClose) {
  if (ModalResult() != mrOk) return;
  const std::string name = Trim(Edit1->Text());
  std::string refusal;
  TEdit* culprit = Edit1;
  if (name.empty()) {
    refusal = "Не указано имя программы";
  } else if (name.find_first_of(",.()/*-+=\"'|[]{}&^%$#@!~ ;:<>\\") != std::string::npos) {
    refusal = "Недопустиимый символ в имени программы";
  } else {
    // The parts are read as numbers when the dialog is taken over.
    for (TEdit* edit : {MinVMajorEdit, MinVMinorEdit, MinVRevisionEdit})
      if (!IsVersionPart(Trim(edit->Text()))) {
        refusal = "Версия движка задается целыми числами";
        culprit = edit;
        break;
      }
  }
  if (!refusal.empty()) {
    ShowMessage(refusal);
    CanClose = false;
    if (culprit->CanFocus()) culprit->SetFocus();
    return;
  }
  model_.AppNameChanged(name);
}

void TProjectOptionForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caHide; }

void TProjectOptionForm::Button1Click(TObject*) {
  if (OpenPictureDialog2->Execute()) Image1->Picture()->LoadFromFile(OpenPictureDialog2->FileName);
}

void TProjectOptionForm::Button2Click(TObject*) { Image1->Picture()->SetGraphic(nullptr); }

void TProjectOptionForm::Button7Click(TObject*) {
  SavePictureDialog1->DefaultExt = ".ico";
  SavePictureDialog1->FilterIndex = 6;
  if (SavePictureDialog1->Execute()) Image1->Picture()->SaveToFile(SavePictureDialog1->FileName);
}

void TProjectOptionForm::Button3Click(TObject*) {
  if (OpenPictureDialog1->Execute()) Image2->Picture()->LoadFromFile(OpenPictureDialog1->FileName);
}

void TProjectOptionForm::Button4Click(TObject*) { Image2->Picture()->SetGraphic(nullptr); }

void TProjectOptionForm::Button8Click(TObject*) {
  if (!SelectDirectoryDialog1->Execute()) return;
  const std::string folder = ExcludeTrailingPathDelimiter(SelectDirectoryDialog1->FileName);
  const std::string path = ExtModuleEdit->Text();
  ExtModuleEdit->SetText(path.empty() ? folder : path + ";" + folder);
}

void TProjectOptionForm::Button9Click(TObject*) {
  auto* units = new TUnitForm(this);
  TStringList modules;
  model_.ListExternalDataModules(&modules);
  for (int i = 0; i < modules.Count(); ++i)
    if (ExternalListBox->Items()->IndexOf(modules.Get(i)) < 0) units->ListBox1->Items()->Add(modules.Get(i));
  if (units->ShowModal() == mrOk && units->ListBox1->ItemIndex() >= 0)
    ExternalListBox->Items()->Add(units->ListBox1->Items()->Get(units->ListBox1->ItemIndex()));
}

void TProjectOptionForm::Button10Click(TObject*) {
  if (ExternalListBox->ItemIndex() >= 0) ExternalListBox->Items()->Delete(ExternalListBox->ItemIndex());
}

void ExecuteProjectOptions(TProjectModel& Model) {
  TProjectOptions* options = Model.ProjectOptions;
  if (!options) return;
  TProjectOptionForm form(nullptr, Model);
  form.Edit1->SetText(options->AppName);
  form.Edit2->SetText(options->Title);
  form.Edit3->SetText(options->AppAutor);
  if (!options->AppIcon()->Empty()) form.Image1->Picture()->SetGraphic(options->AppIcon());
  form.Image2->Picture()->Assign(options->Picture());
  form.MinVMajorEdit->SetText(std::to_string(options->MinVMajor));
  form.MinVMinorEdit->SetText(std::to_string(options->MinVMinor));
  form.MinVRevisionEdit->SetText(std::to_string(options->MinVRevision));
  form.ExtModuleEdit->SetText(options->ExternalPath());
  form.ExternalListBox->Items()->Assign(options->AutoCreateExternal());
  form.StartParamEdit->SetText(options->StartParametrs);
  if (form.ShowModal() != mrOk) return;
  options->AppName = form.Edit1->Text();
  options->Title = form.Edit2->Text();
  options->AppAutor = form.Edit3->Text();
  auto* icon = dynamic_cast<TIcon*>(form.Image1->Picture()->Graphic());
  if (icon) options->SetAppIcon(icon);
  else options->AppIcon()->Clear();
  options->SetPicture(form.Image2->Picture());
  options->MinVMajor = VersionPart(Trim(form.MinVMajorEdit->Text()));
  options->MinVMinor = VersionPart(Trim(form.MinVMinorEdit->Text()));
  options->MinVRevision = VersionPart(Trim(form.MinVRevisionEdit->Text()));
  options->SetExternalPath(form.ExtModuleEdit->Text());
  options->SetAutoCreateExternal(form.ExternalListBox->Items());
  options->StartParametrs = form.StartParamEdit->Text();
  Model.SetModified();
}
