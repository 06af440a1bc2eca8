/*
 * Defines the report component and data type classes, each with the base it has in the header, and
 * gives the components from TfrTextExport to TlrCairoExport empty publish blocks, so they add no
 * published properties of their own.
 */
#include "platform/report/report_components.h"

#include "platform/classes/publish.h"

// The base named here must stay the same as the one in the class declaration.
VELKO_CLASS_DEFINE(TfrTextExport, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrHTMExport, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrCSVExport, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrDesigner, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrBarCodeObject, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrShapeObject, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrCheckBoxObject, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrRoundRectObject, TComponent, nullptr)
VELKO_CLASS_DEFINE(TlrCairoExport, TComponent, nullptr)
VELKO_CLASS_DEFINE(TfrTDataSet, TDataSet, nullptr)
VELKO_CLASS_DEFINE(TfrTField, TField, nullptr)
VELKO_CLASS_DEFINE(TfrTBlobField, TBlobField, nullptr)

VELKO_PUBLISH(TfrTextExport) {}
VELKO_PUBLISH(TfrHTMExport) {}
VELKO_PUBLISH(TfrCSVExport) {}
VELKO_PUBLISH(TfrDesigner) {}
VELKO_PUBLISH(TfrBarCodeObject) {}
VELKO_PUBLISH(TfrShapeObject) {}
VELKO_PUBLISH(TfrCheckBoxObject) {}
VELKO_PUBLISH(TfrRoundRectObject) {}
VELKO_PUBLISH(TlrCairoExport) {}
