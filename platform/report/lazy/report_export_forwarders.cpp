// The image exports forwarded to the Qt module, for programs that open it when
// first needed (see platform/gui/qt_widgets_module.h).
#include "platform/gui/qt_widgets_module.h"
#include "platform/report/report_export.h"
#include "platform/report/report_expression.h"
#include "platform/rtl/runtime_library.h"

namespace {
#define VELKO_REPORT_QT_FUNCTIONS(X) X(VelkoReportSvgExport) X(VelkoReportPngExport)
VELKO_RUNTIME_API(TReportQtApi, VELKO_REPORT_QT_FUNCTIONS)
const TReportQtApi& qt() { return RuntimeApi<TReportQtApi, EReportError>(QtWidgetsModulePath()); }
}  // namespace

void frSVGExport(const TfrEMFPages& Pages, const std::string& AFileName) {
  qt().VelkoReportSvgExport(&Pages, &AFileName);
}

void frPNGExport(const TfrEMFPages& Pages, const std::string& AFileName) {
  qt().VelkoReportPngExport(&Pages, &AFileName);
}
