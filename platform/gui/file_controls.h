// TFileListBox lists the files of a folder that match a mask (several masks
// separated by ";"), and the sub-folders too when FileType holds
// ftDirectory. TFilterComboBox offers the filters of a filter text
// ("Text|*.txt|All|*") by their descriptions and hands the chosen mask to the
// file list box it is linked to.
#pragma once

#include "platform/gui/combo_box.h"
#include "platform/gui/list_box.h"

enum TFileAttr { ftReadOnly, ftHidden, ftSystem, ftVolumeID, ftDirectory, ftArchive, ftNormal };
using TFileType = TSetOf<TFileAttr>;
extern const TTypeInfo TI_TFileAttr, TI_TFileType;

class TFileListBox : public TCustomListBox {
  VELKO_CLASS_DECLARE(TFileListBox)
 public:
  explicit TFileListBox(TComponent* AOwner);
  std::string Directory() const { return directory_; }
  void SetDirectory(const std::string& v);
  std::string Mask() const { return mask_; }
  void SetMask(const std::string& v);
  TFileType FileType() const { return fileType_; }
  void SetFileType(TFileType v);
  // The chosen file with its folder ("" when none is chosen).
  std::string FileName() const;
  // Reads the folder again.
  void UpdateFileList();

 protected:
  void Loaded() override;

 private:
  std::string directory_;
  std::string mask_ = "*";
  TFileType fileType_{ftNormal};
};

class TFilterComboBox : public TCustomComboBox {
  VELKO_CLASS_DECLARE(TFilterComboBox)
 public:
  explicit TFilterComboBox(TComponent* AOwner);
  ~TFilterComboBox() override;
  std::string Filter() const { return filter_; }
  void SetFilter(const std::string& v);
  // The mask of the chosen filter ("" when none is chosen).
  std::string Mask() const;
  TFileListBox* FileList() const { return fileList_; }
  void SetFileList(TFileListBox* v);
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void WidgetSelectionChanged() override;

 private:
  void passMask();
  std::string filter_;
  std::vector<std::string> masks_;
  TFileListBox* fileList_ = nullptr;
};
