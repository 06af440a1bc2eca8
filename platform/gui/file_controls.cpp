/*
 * Fills a list box from a folder and lets a linked combo box choose the mask it filters by.
 * SetFilter splits the filter text into descriptions, shown as items, and masks, kept in masks_
 * under the same index. A change of selection, filter or link runs passMask, which hands the
 * chosen mask to SetMask of the file list. There, as with a new folder or file type,
 * UpdateFileList rebuilds the items from disk. While a component loads, that rebuild is held back
 * and Loaded does it once.
 */
#include "platform/gui/file_controls.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/control_publish.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
// The position in this array is the enumerator's value, so the order must follow TFileAttr:
// ftReadOnly is 0 and ftNormal is 6.
constexpr const char* fileAttrNames[] = {"ftReadOnly",  "ftHidden",  "ftSystem", "ftVolumeID",
                                         "ftDirectory", "ftArchive", "ftNormal"};

std::vector<std::string> splitMasks(const std::string& masks) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // Empty pieces are dropped: "*.c;;*.h" gives "*.c" and "*.h", while ";" gives an empty list,
  // which matches no file.
  while (start <= masks.size()) {
    const std::size_t end = std::min(masks.find(';', start), masks.size());
    if (end > start) out.push_back(masks.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// "*.*" is tested by itself because fnmatch wants a real dot there and would reject a name such as
// "Makefile".
bool matchesAny(const std::vector<std::string>& masks, const std::string& name) {
  for (const std::string& m : masks)
    if (m == "*.*" || fnmatch(m.c_str(), name.c_str(), 0) == 0) return true;
  return false;
}
}  // namespace

constinit const TTypeInfo TI_TFileAttr = EnumTypeInfo("TFileAttr", fileAttrNames);
constinit const TTypeInfo TI_TFileType = SetTypeInfo("TFileType", &TI_TFileAttr);

VELKO_CLASS_DEFINE(TFileListBox, TCustomListBox, nullptr)
VELKO_CLASS_DEFINE(TFilterComboBox, TCustomComboBox, nullptr)

VELKO_PUBLISH(TFileListBox) {
  using F = TFileListBox;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints,
      Property("Directory", &TI_AnsiString, &F::Directory, &F::SetDirectory),
      DragCursor, DragMode, Enabled, Font,
      Property("FileType", &TI_TFileType, &F::FileType, &F::SetFileType).Default(TFileType{ftNormal}.Bits),
      Property("Mask", &TI_AnsiString, &F::Mask, &F::SetMask),
      ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible,
      OnChangeBounds, OnClick, OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown,
      OnMouseMove, OnMouseUp, OnResize,
      Event("OnSelectionChange", &TCustomListBox::OnSelectionChange),
  });
  // clang-format on
}
VELKO_PUBLISH(TFilterComboBox) {
  using F = TFilterComboBox;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints, Enabled,
      Property("FileList", ClassTypeInfo(TFileListBox::StaticClass()), &F::FileList, &F::SetFileList),
      Property("Filter", &TI_AnsiString, &F::Filter, &F::SetFilter),
      Font, ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible,
      Event("OnChange", &TCustomComboBox::OnChange),
      OnClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp,
      Event("OnSelect", &TCustomComboBox::OnSelect),
  });
  // clang-format on
}

TFileListBox::TFileListBox(TComponent* AOwner) : TCustomListBox(AOwner) {
  // A directory iterator returns entries in no set order, so the list does the sorting.
  SetSorted(true);
  std::error_code ec;
  // If the current folder cannot be read, the error code form returns an empty path instead of
  // throwing.
  directory_ = std::filesystem::current_path(ec).string();
}

void TFileListBox::SetDirectory(const std::string& v) {
  directory_ = v;
  UpdateFileList();
}

void TFileListBox::SetMask(const std::string& v) {
  // An empty mask becomes "*", so Mask() then returns "*" and not the empty text that was set.
  mask_ = v.empty() ? "*" : v;
  UpdateFileList();
}

// The published default of FileType repeats the initial value of fileType_, so the two have to
// change together.
void TFileListBox::SetFileType(TFileType v) {
  fileType_ = v;
  UpdateFileList();
}

std::string TFileListBox::FileName() const {
  if (ItemIndex() < 0) return {};
  // The path operator adds a separator when needed: "/tmp" and "/tmp/" both give "/tmp/a.txt".
  return (std::filesystem::path(directory_) / Items()->Get(ItemIndex())).string();
}

// Hidden entries (a leading dot) only with ftHidden; folders only with
// ftDirectory; a folder it cannot read gives an empty list.
void TFileListBox::UpdateFileList() {
  if (IsLoading()) return;
  const std::vector<std::string> masks = splitMasks(mask_);
  TStrings* items = Items();
  items->BeginUpdate();
  items->Clear();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(directory_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.' && !fileType_.Contains(ftHidden)) continue;
    std::error_code typeError;
    // A failed type test yields false, so an entry whose type cannot be read is treated as a file.
    // The iterator itself leaves out "." and "..".
    if (entry.is_directory(typeError)) {
      // Masks are not applied to folders; "src" is listed as "[src]" whatever the mask.
      if (fileType_.Contains(ftDirectory)) items->Add("[" + name + "]");
    } else if (fileType_.Contains(ftNormal) && matchesAny(masks, name)) {
      items->Add(name);
    }
  }
  items->EndUpdate();
}

void TFileListBox::Loaded() {
  // The inherited call comes first because UpdateFileList does nothing while IsLoading holds.
  TCustomListBox::Loaded();
  UpdateFileList();
}

TFilterComboBox::TFilterComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) { SetStyle(csDropDownList); }

TFilterComboBox::~TFilterComboBox() { SetFileList(nullptr); }

// Descriptions and masks alternate, separated by "|".
void TFilterComboBox::SetFilter(const std::string& v) {
  filter_ = v;
  masks_.clear();
  TStrings* items = Items();
  items->BeginUpdate();
  items->Clear();
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound includes size(), so text after the last "|" counts even when empty:
  // "Text|*.txt|All|*" gives four parts, and "" gives one empty part.
  while (start <= v.size()) {
    const std::size_t end = std::min(v.find('|', start), v.size());
    parts.push_back(v.substr(start, end - start));
    start = end + 1;
  }
  // Stops at the first empty description, so an empty filter adds no items. A last description
  // without a mask gets an empty one, which keeps items and masks_ equally long.
  for (std::size_t i = 0; i < parts.size() && !parts[i].empty(); i += 2) {
    items->Add(parts[i]);
    masks_.push_back(i + 1 < parts.size() ? parts[i + 1] : std::string());
  }
  items->EndUpdate();
  SetItemIndex(masks_.empty() ? -1 : 0);
  passMask();
}

std::string TFilterComboBox::Mask() const {
  const int i = ItemIndex();
  return i >= 0 && i < int(masks_.size()) ? masks_[std::size_t(i)] : std::string();
}

void TFilterComboBox::SetFileList(TFileListBox* v) {
  if (fileList_) fileList_->RemoveFreeNotification(this);
  fileList_ = v;
  if (fileList_) fileList_->FreeNotification(this);
  passMask();
}

// Clears the link when the file list goes first; the destructor covers the other order by taking
// back the free notification.
void TFilterComboBox::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomComboBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == fileList_) fileList_ = nullptr;
}

void TFilterComboBox::WidgetSelectionChanged() {
  TCustomComboBox::WidgetSelectionChanged();
  passMask();
}

void TFilterComboBox::passMask() {
  // An empty mask is not passed on, since SetMask would turn it into "*" and list files of every
  // name.
  if (fileList_ && !Mask().empty()) fileList_->SetMask(Mask());
}
