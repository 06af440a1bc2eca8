// The table the Qt side hands to a program that opened it as a module.
#include "platform/gui/qt_widgets_module.h"

#include "platform/gui/image_resources.h"

TQtWidgetsApi TQtWidgetsApi::Make() {
  TQtWidgetsApi api;
#define VELKO_QT_WIDGETS_FILL(Name, Function) api.Name = Function;
  VELKO_QT_WIDGETS_FUNCTIONS(VELKO_QT_WIDGETS_FILL)
#undef VELKO_QT_WIDGETS_FILL
#define VELKO_QT_WIDGETS_FILL(Name, Result, Class, Function, Parameters, Arguments) \
  api.Name = [] Parameters -> Result { return Self->Class::Function Arguments; };
  VELKO_QT_WIDGETS_METHODS(VELKO_QT_WIDGETS_FILL)
#undef VELKO_QT_WIDGETS_FILL
  return api;
}

const TQtWidgetsApi* VelkoQtWidgets() {
  static const TQtWidgetsApi api = TQtWidgetsApi::Make();
  return &api;
}
