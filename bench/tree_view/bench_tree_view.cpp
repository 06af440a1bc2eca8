// 100,000 nodes in 1,000 groups of 100, in the class library's tree view and
// in a plain QTreeWidget side by side: filling under BeginUpdate, expanding
// every group, one paint of the window and sorting; the best time of several
// runs for each step. The goal is the class library at least as fast as Qt's
// widget at every step. Runs on the offscreen platform unless QT_QPA_PLATFORM
// says otherwise.
#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/gui/application.h"
#include "platform/gui/form.h"
#include "platform/gui/tree_view.h"

namespace {
constexpr int kGroups = 1000;
constexpr int kPerGroup = 100;
constexpr int kRuns = 3;
constexpr const char* kSteps[] = {"fill", "expand all", "paint", "sort"};
using TStepTimes = std::array<double, 4>;

void settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Texts that sort differently from the order they are added in.
std::string groupText(int g) { return "Group " + std::to_string((g * 7919) % kGroups); }
std::string nodeText(int n) { return "Node " + std::to_string((n * 104729) % kPerGroup); }

class TTimer {
 public:
  double Lap() {
    auto now = std::chrono::steady_clock::now();
    double ms = std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
    return ms;
  }

 private:
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

TStepTimes libraryRun() {
  TStepTimes t{};
  auto* form = new TForm(nullptr);
  form->SetBounds(0, 0, 400, 600);
  auto* tree = new TTreeView(form);
  tree->SetParent(form);
  tree->SetAlign(alClient);
  form->Show();
  settle();
  TTimer timer;
  TTreeNodes* items = tree->Items();
  items->BeginUpdate();
  for (int g = 0; g < kGroups; ++g) {
    TTreeNode* group = items->Add(nullptr, groupText(g));
    for (int n = 0; n < kPerGroup; ++n) items->AddChild(group, nodeText(n));
  }
  items->EndUpdate();
  t[0] = timer.Lap();
  tree->FullExpand();
  t[1] = timer.Lap();
  tree->Repaint();
  t[2] = timer.Lap();
  tree->AlphaSort();
  t[3] = timer.Lap();
  delete form;  // the round ends by closing what it made, as a program does
  settle();
  return t;
}

TStepTimes qtRun() {
  TStepTimes t{};
  auto* window = new QWidget;
  window->setGeometry(0, 0, 400, 600);
  auto* tree = new QTreeWidget(window);
  tree->setGeometry(0, 0, 400, 600);
  tree->setHeaderHidden(true);
  window->show();
  settle();
  TTimer timer;
  tree->setUpdatesEnabled(false);
  QList<QTreeWidgetItem*> groups;
  groups.reserve(kGroups);
  for (int g = 0; g < kGroups; ++g) {
    auto* group = new QTreeWidgetItem(QStringList(QString::fromStdString(groupText(g))));
    for (int n = 0; n < kPerGroup; ++n) new QTreeWidgetItem(group, QStringList(QString::fromStdString(nodeText(n))));
    groups.append(group);
  }
  tree->addTopLevelItems(groups);
  tree->setUpdatesEnabled(true);
  t[0] = timer.Lap();
  tree->expandAll();
  t[1] = timer.Lap();
  tree->viewport()->repaint();
  t[2] = timer.Lap();
  tree->sortItems(0, Qt::AscendingOrder);
  t[3] = timer.Lap();
  delete window;  // the round ends by closing what it made, as a program does
  settle();
  return t;
}

TStepTimes best(const std::function<TStepTimes()>& run) {
  TStepTimes b;
  b.fill(1e12);
  for (int r = 0; r < kRuns; ++r) {
    TStepTimes t = run();
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = std::min(b[i], t[i]);
  }
  return b;
}
}  // namespace

int main() {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TApplication app(nullptr);
  TStepTimes lib = best(libraryRun);
  TStepTimes qt = best(qtRun);
  std::printf("%d nodes in %d groups, best of %d runs (ms):\n", kGroups * (kPerGroup + 1), kGroups, kRuns);
  std::printf("  %-12s %12s %12s %8s\n", "step", "tree view", "QTreeWidget", "ratio");
  for (std::size_t i = 0; i < lib.size(); ++i)
    std::printf("  %-12s %12.2f %12.2f %8.2f\n", kSteps[i], lib[i], qt[i], lib[i] / qt[i]);
  return 0;
}
