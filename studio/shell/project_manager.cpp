#include "studio/shell/project_manager.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "builtins/winapiwrapper.h"
#include "platform/classes/object_text_reader.h"
#include "platform/classes/object_text_writer.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"
#include "project/projoption.h"
#include "project/url_fetch.h"
#include "studio/editor/ide_keywords.h"
#include "studio/shell/env_options.h"

VELKO_CLASS_DEFINE(TProjectManagerForm, TForm, nullptr)

namespace {

constexpr int kHistoryLength = 10;
constexpr char kProductName[] = "Велко-Паскаль";

// Everything up to and including the last "\", "/" or ":".
std::string FolderPart(const std::string& Name) {
  const std::size_t end = Name.find_last_of("\\/:");
  return end == std::string::npos ? std::string() : Name.substr(0, end + 1);
}

std::string ReadLocalDocument(const std::string& Name) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(Name, ignored)) throw Exception("Файл " + Name + " не найден");
  std::ifstream in(Name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The program text of a new project, in the keyword language of generated code.
std::string NewProgramText(const std::string& Language) {
  const std::string assign = Language == "VPASCAL" ? "=" : ":=";
  return KeywordText(icProgram) + " NewProject;\r\n\r\n" + KeywordText(icUses) + " Main;\r\n\r\n" +
         KeywordText(icBegin) + "\r\n  MainForm " + assign + " TMainForm.Create(Application);\r\n" +
         KeywordText(icEnd) + ".";
}

TProjectNode* FindNode(const TProjectNodes& Nodes, const std::string& LowerName, bool IncludeFolders) {
  for (const auto& node : Nodes) {
    if ((node->Data || IncludeFolders) && UTF8LowerCase(node->Text) == LowerName) return node.get();
    if (TProjectNode* found = FindNode(node->Children, LowerName, IncludeFolders)) return found;
  }
  return nullptr;
}

void ResetUsed(const TProjectNodes& Nodes) {
  for (const auto& node : Nodes) {
    if (node->Data) node->Data->Used = false;
    ResetUsed(node->Children);
  }
}

}  // namespace

TProjectManagerForm::TProjectManagerForm(TComponent* AOwner)
    : TForm(AOwner), history_(std::make_unique<TStringList>()) {
  SetName("ProjectManagerForm");
  SetCaption("Менеджер проекта");
}

TProjectManagerForm::~TProjectManagerForm() = default;

std::string TProjectManagerForm::ProjectLanguage() const {
  return ProjectOptions ? ProjectOptions->Language : std::string("PASCAL");
}

void TProjectManagerForm::CreateNewProject(const std::string& Language) {
  if (IsProjectOpen()) {
    ShowMessage("Закройте текущий проект");
    return;
  }
  ReadOnly = false;
  ProjectName = "NewProject";
  ProjectOptions = new TProjectOptions(this);
  ProjectOptions->AppName = ProjectName;
  ProjectOptions->Title = ProjectName;
  ProjectOptions->Language = Language;
  auto program = std::make_unique<TProjectNode>();
  program->Text = ProjectName;
  program->ImageIndex = niCodeModule;
  program->Data = std::make_unique<TNodeObject>();
  program->Data->Code = NewProgramText(Language);
  Nodes.push_back(std::move(program));
  if (auto* main = dynamic_cast<TCustomForm*>(Owner()))
    main->SetCaption(std::string(kProductName) + " - " + ProjectName);
}

void TProjectManagerForm::OpenProject(const std::string& Name) {
  SetEnvironmentVariable("VELKO_SCRIPT_NAME", Name);
  SetEnvironmentVariable("VELKO_SCRIPT_DIR", FolderPart(Name));
  std::string text;
  if (IsHttpURL(Name) || IsFtpURL(Name)) {
    text = FetchURL(Name);
    ReadOnly = true;
  } else {
    text = ReadLocalDocument(Name);
    ReadOnly = false;
  }
  TProjectDocument document = ReadProjectDocument(text, URLWithoutCredentials(Name));
  auto options = std::make_unique<TProjectOptions>(this);
  TObjectTextReader reader;
  reader.ReadRootComponent(document.OptionsText, options.get());
  clearProject();
  ProjectOptions = options.release();
  Nodes = std::move(document.Nodes);
  FileName = Name;
  Modified = false;
}

bool TProjectManagerForm::SaveProject(bool Ask) {
  if (!IsProjectOpen()) {
    ShowMessage("Нет открытого проекта");
    return false;
  }
  if (Ask || ReadOnly || FileName.empty()) {
    TSaveDialog dialog(nullptr);
    dialog.Filter = "Файлы конфигурации|*.lm9";
    dialog.DefaultExt = ".lm9";
    dialog.FileName = ProjectName;
    if (!dialog.Execute()) return false;
    FileName = dialog.FileName;
  }
  TObjectTextWriter writer;
  WriteSettingsFile(FileName, WriteProjectDocument(writer.WriteRootComponent(ProjectOptions), Nodes));
  Modified = false;
  ReadOnly = false;
  AddToHistory();
  return true;
}

void TProjectManagerForm::CloseProject() {
  if (!IsProjectOpen()) return;
  if (Modified) {
    const int answer =
        Application->MessageBox("Сохранить изменения в проекте?", ProjectName, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return;
    if (answer == IDYES && (!SaveProject(false) || Modified)) return;
  }
  AddToHistory();
  clearProject();
}

TProjectNode* TProjectManagerForm::FindModuleNode(const std::string& Name, bool IncludeFolders) const {
  return FindNode(Nodes, UTF8LowerCase(Name), IncludeFolders);
}

void TProjectManagerForm::ResetUsedFlags() { ResetUsed(Nodes); }

void TProjectManagerForm::AddToHistory() {
  if (FileName.empty()) return;
  const int at = history_->IndexOf(FileName);
  if (at >= 0) history_->Move(at, 0);
  else history_->Insert(0, FileName);
  while (history_->Count() > kHistoryLength) {
    delete history_->GetObject(history_->Count() - 1);
    history_->Delete(history_->Count() - 1);
  }
  if (SettingsFolder.empty()) return;
  std::error_code ignored;
  std::filesystem::create_directories(SettingsFolder, ignored);
  WriteSettingsFile(SettingsFolder + "history.txt", history_->Text());
  if (OnHistoryChanged) OnHistoryChanged();
}

void TProjectManagerForm::clearProject() {
  delete ProjectOptions;
  ProjectOptions = nullptr;
  Nodes.clear();
  FileName.clear();
  ProjectName.clear();
  Modified = false;
  if (auto* main = dynamic_cast<TCustomForm*>(Owner())) main->SetCaption(kProductName);
}
