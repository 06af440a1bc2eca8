// The designer's image-list editor: the pictures of a copy of the list, one
// line each, with buttons that add pictures from files (a strip wider than
// the list is cut into pictures), delete, clear and reorder them. OK puts the
// copy into the list; Cancel leaves the list as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/form.h"

class TCustomImageList;
class TImageList;
class TListBox;

class TImageListEditorForm : public TForm {
  VELKO_CLASS_DECLARE(TImageListEditorForm)
 public:
  explicit TImageListEditorForm(TCustomImageList* AImages);
  ~TImageListEditorForm() override;
  TListBox* PictureList() const { return list_; }
  // The copy being edited.
  TImageList* Images() const { return copy_.get(); }
  // Adds the pictures of each file; the last one added becomes the selected one.
  void AddFiles(const std::vector<std::string>& FileNames);
  void DeleteSelected();
  void ClearAll();
  void MoveSelected(int Delta);
  // Puts the copy into the edited list.
  void Apply();

 private:
  void refresh(int Selected);
  void addClicked(TObject*);
  void deleteClicked(TObject*) { DeleteSelected(); }
  void clearClicked(TObject*) { ClearAll(); }
  void upClicked(TObject*) { MoveSelected(-1); }
  void downClicked(TObject*) { MoveSelected(1); }

  TCustomImageList* images_;
  std::unique_ptr<TImageList> copy_;
  TListBox* list_;
};

// Shows the editor; true when it was closed with OK (the list changed then).
bool EditImageList(TCustomImageList* AImages);
