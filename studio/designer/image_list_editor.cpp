/*
 * Edits a private copy of an image list in a modal dialog. The constructor fills the copy, the
 * button handlers change only the copy, and each change ends in refresh, which rebuilds the lines
 * and sets the selection. EditImageList calls Apply only after the dialog closed with OK, so any
 * other way of closing leaves the caller's list as it was.
 */
#include "studio/designer/image_list_editor.h"

#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "platform/gui/picture.h"
#include "studio/designer/editor_dialog_parts.h"

VELKO_CLASS_DEFINE(TImageListEditorForm, TForm, nullptr)

TImageListEditorForm::TImageListEditorForm(TCustomImageList* AImages)
    : TForm(nullptr), images_(AImages), copy_(std::make_unique<TImageList>(nullptr)), list_(new TListBox(this)) {
  SetCaption("Image List Editor - " + AImages->Name());
  SetBounds(0, 0, 360, 320);
  copy_->Assign(AImages);
  AddOkCancelBar(this);
  AddButtonColumn(this, {
                            {"Add...", TNotifyEvent::Of<&TImageListEditorForm::addClicked>(this)},
                            {"Delete", TNotifyEvent::Of<&TImageListEditorForm::deleteClicked>(this)},
                            {"Clear", TNotifyEvent::Of<&TImageListEditorForm::clearClicked>(this)},
                            {"Up", TNotifyEvent::Of<&TImageListEditorForm::upClicked>(this)},
                            {"Down", TNotifyEvent::Of<&TImageListEditorForm::downClicked>(this)},
                        });
  list_->SetParent(this);
  list_->SetAlign(alClient);
  refresh(-1);
}

TImageListEditorForm::~TImageListEditorForm() = default;

void TImageListEditorForm::AddFiles(const std::vector<std::string>& FileNames) {
  for (const std::string& name : FileNames) {
    TPicture picture;
    picture.LoadFromFile(name);
    TBitmap bitmap;
    bitmap.Assign(picture.Graphic());
    copy_->Add(&bitmap, nullptr);
  }
  // The last index is -1 when the copy is still empty, which leaves no line selected.
  refresh(copy_->Count() - 1);
}

void TImageListEditorForm::DeleteSelected() {
  const int index = list_->ItemIndex();
  if (index < 0) return;
  copy_->Delete(index);
  // The next picture moves into the freed index and gets selected. Deleting index 2 of three
  // pictures leaves two, so index 1 is chosen; deleting the only picture gives 0 - 1 = -1, no
  // selection.
  refresh(index < copy_->Count() ? index : copy_->Count() - 1);
}

void TImageListEditorForm::ClearAll() {
  copy_->Clear();
  refresh(-1);
}

void TImageListEditorForm::MoveSelected(int Delta) {
  const int index = list_->ItemIndex();
  // Covers a missing selection, Up on the first picture and Down on the last one, so Move only
  // gets indexes inside the list.
  if (index < 0 || index + Delta < 0 || index + Delta >= copy_->Count()) return;
  copy_->Move(index, index + Delta);
  refresh(index + Delta);
}

void TImageListEditorForm::Apply() { images_->Assign(copy_.get()); }

void TImageListEditorForm::refresh(int Selected) {
  list_->Items()->Clear();
  const std::string size = std::to_string(copy_->Width()) + " x " + std::to_string(copy_->Height());
  // Line i must stand for picture i, because DeleteSelected and MoveSelected use the list box
  // index directly as the picture's index.
  for (int i = 0; i < copy_->Count(); ++i) list_->Items()->Add(std::to_string(i) + ": " + size);
  list_->SetItemIndex(Selected);
}

void TImageListEditorForm::addClicked(TObject*) {
  TOpenPictureDialog dialog(nullptr);
  dialog.Options.Include(ofAllowMultiSelect);
  if (!dialog.Execute()) return;
  std::vector<std::string> names;
  for (int i = 0; i < dialog.Files()->Count(); ++i) names.push_back(dialog.Files()->Get(i));
  // Falls back to the single name when the dialog's list of files is empty.
  if (names.empty() && !dialog.FileName.empty()) names.push_back(dialog.FileName);
  AddFiles(names);
}

bool EditImageList(TCustomImageList* AImages) {
  TImageListEditorForm editor(AImages);
  if (editor.ShowModal() != mrOk) return false;
  editor.Apply();
  return true;
}
