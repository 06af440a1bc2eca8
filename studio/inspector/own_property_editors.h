// Property editors of the system's own components: the field names of a data
// grid column, the table file, index, sort field, version and field type of
// the table dataset and its index and field definitions, the image indexes of
// the button controls and the value-to-picture lists of grid columns.
#pragma once

#include <string>

#include "studio/inspector/property_editors.h"

class TxDbf;

class TxDBGridFieldProperty : public TFieldProperty {
 public:
  using TFieldProperty::TFieldProperty;
  void GetValues(const TGetStrProc& Proc) override;
};

class TTableNameProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

class TIndexFileNameProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

class TSortFieldProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
};

class TIndexNameProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  std::string GetValue() override;
  void SetValue(const std::string& NewValue) override;
};

class TVersionProperty : public TStringPropertyEditor {
 public:
  using TStringPropertyEditor::TStringPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void Edit() override;
};

// The dBase type letter of a field definition, chosen from "C Character" ...
// or typed as "#n" (n from 0 to 255).
class TNativeFieldTypeProperty : public TCharPropertyEditor {
 public:
  using TCharPropertyEditor::TCharPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  void GetValues(const TGetStrProc& Proc) override;
  void SetValue(const std::string& NewValue) override;
};

// The image index of the system's buttons and edits and of actions: the
// pictures of the component's "ImageList" (else "Images"), an action's those
// of its action list.
class TxImageIndexPropertyEditor : public TImageIndexPropertyEditor {
 public:
  using TImageIndexPropertyEditor::TImageIndexPropertyEditor;
  TPropertyAttributes GetAttributes() override;
  int ListMeasureHeight(const std::string& Value, TCanvas* Canvas) override;

 protected:
  TCustomImageList* GetImageList() override;
};

// A grid column's value-to-picture list, edited in the column images window.
class TImagesIndexesProperty : public TStringsPropertyEditor {
 public:
  using TStringsPropertyEditor::TStringsPropertyEditor;
  void Edit() override;
};

class TxImagesIndexesProperty : public TImagesIndexesProperty {
 public:
  using TImagesIndexesProperty::TImagesIndexesProperty;
};

// The dataset a table-dataset editor works on (the component itself, or the
// dataset owning an index definition's collection); nullptr when none.
TxDbf* EditedDbf(TPersistent* Component);
