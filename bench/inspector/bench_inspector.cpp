// Selects each of 200 buttons of a form in turn in the object inspector (its
// rows made, their values read, the property page painted), and fills a plain
// QTreeWidget with the same name and value texts for each button, painting it
// too (each drawn into a picture, so the painting surely happens offscreen). Prints the time of each and their ratio
// (the goal is at most 1.5). Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <QApplication>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "platform/gui/tree_view.h"
#include "studio/inspector/object_inspector.h"

namespace {
constexpr int kComponents = 200;
constexpr int kRounds = 3;

using TRows = std::vector<std::pair<std::string, std::string>>;
// The size of the inspector's property page; the tree gets the same.
QSize PageSize;

void settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

QWidget* widgetOf(TWinControl* Control) { return dynamic_cast<QWidget*>(Control->Handle()); }

struct TDesign {
  TForm* Form = nullptr;
  std::vector<TButton*> Buttons;
  TDesign() {
    Form = new TForm(nullptr);
    Form->SetName("Form1");
    for (int i = 0; i < kComponents; ++i) {
      auto* b = new TButton(Form);
      b->SetName("Button" + std::to_string(i + 1));
      b->SetCaption("Button " + std::to_string(i + 1));
      b->SetBounds((i % 20) * 40, (i / 20) * 30, 36, 24);
      b->SetParent(Form);
      Buttons.push_back(b);
    }
  }
  // The design's form goes with it.
  ~TDesign() { delete Form; }
};

double inspectorSeconds(TDesign& Design, std::vector<TRows>& Shown) {
  TPropertyEditorHook hook;
  hook.SetLookupRoot(Design.Form);
  TObjectInspectorDlg inspector(nullptr);
  inspector.SetPropertyEditorHook(&hook);
  inspector.SetBounds(0, 0, 260, 700);
  // The offscreen screen is small: the page gets the room of the component tree.
  inspector.ComponentTree->SetHeight(24);
  inspector.Show();
  settle();
  QWidget* page = widgetOf(inspector.PropertyGrid);
  auto t0 = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round)
    for (TButton* b : Design.Buttons) {
      inspector.SetSelection({b});
      page->grab();
    }
  auto t1 = std::chrono::steady_clock::now();
  PageSize = page->size();
  for (TButton* b : Design.Buttons) {
    inspector.SetSelection({b});
    TRows rows;
    for (int r = 0; r < inspector.PropertyGrid->RowCount(); ++r)
      rows.emplace_back(inspector.PropertyGrid->RowName(r), inspector.PropertyGrid->RowValue(r));
    Shown.push_back(std::move(rows));
  }
  return std::chrono::duration<double>(t1 - t0).count();
}

double treeSeconds(const std::vector<TRows>& Shown) {
  QTreeWidget tree;
  tree.setColumnCount(2);
  tree.resize(PageSize);
  tree.show();
  settle();
  auto t0 = std::chrono::steady_clock::now();
  for (int round = 0; round < kRounds; ++round)
    for (const TRows& rows : Shown) {
      tree.clear();
      QList<QTreeWidgetItem*> items;
      for (const auto& [name, value] : rows)
        items.append(new QTreeWidgetItem(QStringList{QString::fromStdString(name), QString::fromStdString(value)}));
      tree.addTopLevelItems(items);
      tree.grab();
    }
  auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(t1 - t0).count();
}
}  // namespace

int main() {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  new TApplication(nullptr);
  double inspector = 0, tree = 0;
  {
    TDesign design;
    std::vector<TRows> shown;
    inspector = inspectorSeconds(design, shown);
    tree = treeSeconds(shown);
    std::printf("rows per selection: %zu, page %dx%d\n", shown.front().size(), PageSize.width(), PageSize.height());
  }
  std::printf("QTreeWidget, same texts: %.1f ms per selection\n", tree * 1000 / (kRounds * kComponents));
  std::printf("object inspector:        %.1f ms per selection\n", inspector * 1000 / (kRounds * kComponents));
  std::printf("ratio: %.2f (goal: at most 1.50)\n", inspector / tree);
  delete Application;  // the application goes last, after the forms it owns
  return 0;
}
