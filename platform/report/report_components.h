// The components a form drops beside its reports: the exports and the view
// kinds they make available, and the designer. Every export and view kind is
// always available here, so they carry no settings; they exist so that forms
// and scripts that name them load and run. The data-layer type names reports
// use for datasets and fields stand beside them.
#pragma once

#include "platform/classes/component.h"
#include "platform/db/dataset.h"
#include "platform/db/field_blob.h"

#define VELKO_REPORT_COMPONENT(Cls) \
  class Cls : public TComponent {   \
    VELKO_CLASS_DECLARE(Cls)        \
   public:                          \
    using TComponent::TComponent;   \
  };

VELKO_REPORT_COMPONENT(TfrTextExport)
VELKO_REPORT_COMPONENT(TfrHTMExport)
VELKO_REPORT_COMPONENT(TfrCSVExport)
VELKO_REPORT_COMPONENT(TfrBarCodeObject)
VELKO_REPORT_COMPONENT(TfrShapeObject)
VELKO_REPORT_COMPONENT(TfrCheckBoxObject)
VELKO_REPORT_COMPONENT(TfrRoundRectObject)
// Files of drawn pages: PDF, PostScript, SVG and PNG, chosen by the file's extension.
VELKO_REPORT_COMPONENT(TlrCairoExport)
#undef VELKO_REPORT_COMPONENT

// Brings the report designer into a program: making one installs it as the
// engine's designer.
class TfrDesigner : public TComponent {
  VELKO_CLASS_DECLARE(TfrDesigner)
 public:
  explicit TfrDesigner(TComponent* AOwner = nullptr);
};

// The dataset and field classes as reports name them.
class TfrTDataSet : public TDataSet {
  VELKO_CLASS_DECLARE(TfrTDataSet)
};
class TfrTField : public TField {
  VELKO_CLASS_DECLARE(TfrTField)
};
class TfrTBlobField : public TBlobField {
  VELKO_CLASS_DECLARE(TfrTBlobField)
};
