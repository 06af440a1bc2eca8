// A plain Qt main window made with Qt Widgets directly: a menu bar of a few
// menus, a tool bar, a status bar and an empty centre, shown, and once it has
// been painted a line on the output and closed. bench_startup compares
// LumoStudio's start-up with this one.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "bench/startup/closes_when_painted.h"

using TWindow = TClosesWhenPainted<QMainWindow>;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TWindow window;
  window.setWindowTitle(QStringLiteral("Main window"));
  window.resize(1000, 140);
  const char* const menus[][5] = {{"File", "New", "Open...", "Save", "Exit"},
                                  {"Edit", "Undo", "Cut", "Copy", "Paste"},
                                  {"View", "Inspector", "Editor", "Messages", "Options..."},
                                  {"Run", "Run", "Step", "Reset", "Breakpoint"},
                                  {"Help", "Contents", "Index", "About", "Search"}};
  QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
  for (const auto& menu : menus) {
    QMenu* m = window.menuBar()->addMenu(QString::fromLatin1(menu[0]));
    for (int i = 1; i < 5; ++i) m->addAction(QString::fromLatin1(menu[i]));
    tools->addAction(m->actions().first());
  }
  window.setCentralWidget(new QWidget);
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.show();
  return app.exec();
}
