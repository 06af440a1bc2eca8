// The object inspector joined to LumoStudio: it shows what the designer
// selects, event handlers named on its event page are written into the
// module, compatible handlers are offered, references reach components of
// other designed forms, and a rename through it reaches the code.
#include <gtest/gtest.h>

#include <QTest>

#include "platform/classes/class_registry.h"
#include "platform/classes/string_list.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/combo_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/label.h"
#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/tree_view.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/editor/editor_form.h"
#include "studio/editor/page_module.h"
#include "studio/editor/module_edit_control.h"
#include "studio/inspector/object_inspector.h"
#include "studio/shell/main_ide_form.h"
#include "studio/shell/project_manager.h"
#include "tests/studio/studio_app.h"

namespace {

// The user's clicks and keys on a page of the inspector.
void clickRow(TOIPropertyGrid* Grid, const std::string& Path) {
  int row = Grid->FindRow(Path);
  ASSERT_GE(row, 0) << Path;
  QPoint p(Grid->SplitX() - 5, Grid->RowRect(row).Top + Grid->RowHeight() / 2);
  QTest::mouseClick(NativeWidget(Grid), Qt::LeftButton, {}, p);
  Settle();
}

void typeValue(TOIPropertyGrid* Grid, const std::string& Path, const std::string& Text) {
  clickRow(Grid, Path);
  QWidget* editor = Grid->ValueCombo()->Visible() ? NativeWidget(Grid->ValueCombo()) : NativeWidget(Grid->ValueEdit());
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_Backspace);
  QTest::keyClicks(editor, QString::fromStdString(Text));
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
}

std::vector<std::string> offered(TOIPropertyGrid* Grid, const std::string& Path) {
  clickRow(Grid, Path);
  std::vector<std::string> items;
  for (int i = 0; i < Grid->ValueCombo()->Items()->Count(); ++i) items.push_back(Grid->ValueCombo()->Items()->Get(i));
  return items;
}

class InspectorInStudio : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClass(TButton::StaticClass());
    RegisterClass(TLabel::StaticClass());
    ProjectManagerForm->CreateNewProject("PASCAL");
    form_ = window_->Kestal->NewForm();
    form_->Show();
    EnsureEditorForm();
    page_ = EditorForm->OpenModulePage(form_, form_, "Form1", Form1Unit, "PASCAL");
    window_->Kestal->PublishSelection(form_, window_->Kestal->FindDesigner(form_)->Selection(), form_);
    inspector_ = window_->ObjectInspector;
    inspector_->SetBounds(0, 0, 260, 900);
    inspector_->Show();
    // Button1 dropped from the palette, as the user does.
    window_->Kestal->InsertClass = TButton::StaticClass();
    QWidget* client = ClientWidgetOf(form_->Handle());
    QTest::mousePress(client, Qt::LeftButton, {}, QPoint(40, 40));
    QTest::mouseRelease(client, Qt::LeftButton, {}, QPoint(40, 40));
    Settle();
    button_ = dynamic_cast<TButton*>(form_->FindComponent("Button1"));
  }
  void TearDown() override {
    Dialogs().Answer = [](const TDialogRequest&) { return Answered(mrNo); };
    if (EditorForm) EditorForm->CloseAllPages();
    Dialogs().Answer = nullptr;
    window_->Kestal->CloseAllDesigners();
  }
  std::string code() { return page_->Editor()->Text(); }

  TStudioWindow window_;
  TCustomForm* form_ = nullptr;
  TPageModule* page_ = nullptr;
  TObjectInspectorDlg* inspector_ = nullptr;
  TButton* button_ = nullptr;
};

TEST_F(InspectorInStudio, ShowsTheDroppedButtonAndMovesItFromTheGrid) {
  ASSERT_TRUE(button_);
  EXPECT_EQ(inspector_->Selection(), TPersistentSelectionList{button_});
  EXPECT_NE(inspector_->NodeOf(button_), nullptr);
  typeValue(inspector_->PropertyGrid, "Left", "120");
  EXPECT_EQ(button_->Left(), 120);
  EXPECT_EQ(NativeWidget(button_)->x(), 120);
}

TEST_F(InspectorInStudio, AComponentChosenInTheTreeIsSelectedInTheDesigner) {
  ASSERT_TRUE(button_);
  TTreeNode* formNode = inspector_->NodeOf(form_);
  ASSERT_NE(formNode, nullptr);
  TRect r = formNode->DisplayRect(true);
  QTest::mouseClick(NativeWidget(inspector_->ComponentTree), Qt::LeftButton, {},
                    QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  Settle();
  TDesignerHook* designer = window_->Kestal->FindDesigner(form_);
  ASSERT_EQ(designer->Selection()->Count(), 1);
  EXPECT_EQ(designer->Selection()->Items(0), form_);
  EXPECT_EQ(inspector_->Selection(), TPersistentSelectionList{form_});
}

TEST_F(InspectorInStudio, EventHandlersAreMadeWrittenAndOffered) {
  ASSERT_TRUE(button_);
  TOIPropertyGrid* events = inspector_->EventGrid;
  typeValue(events, "OnClick", "Button1Click");
  EXPECT_NE(code().find("procedure Button1Click(Sender: TObject);"), std::string::npos) << code();
  EXPECT_EQ(events->RowValue(events->FindRow("OnClick")), "Button1Click");
  ASSERT_TRUE(GetMethodProp(button_, GetPropInfo(button_, "OnClick")).Data);

  // A double click on an empty event names the handler after the component.
  int enter = events->FindRow("OnEnter");
  QTest::mouseDClick(NativeWidget(events), Qt::LeftButton, {},
                     QPoint(events->SplitX() - 5, events->RowRect(enter).Top + events->RowHeight() / 2));
  Settle();
  EXPECT_NE(code().find("procedure Button1Enter(Sender: TObject);"), std::string::npos) << code();

  // A second button is offered the handlers that fit, and takes one.
  auto* second = new TButton(form_);
  second->SetName("Button2");
  second->SetParent(form_);
  window_->Kestal->GetDesignHook()->PersistentAdded(second, true);
  Settle();
  ASSERT_EQ(inspector_->Selection(), TPersistentSelectionList{second});
  auto handlers = offered(events, "OnClick");
  EXPECT_NE(std::find(handlers.begin(), handlers.end(), "Button1Click"), handlers.end());
  typeValue(events, "OnClick", "Button1Click");
  EXPECT_EQ(GetMethodProp(second, GetPropInfo(second, "OnClick")),
            GetMethodProp(button_, GetPropInfo(button_, "OnClick")));
  // An event of another type does not fit it.
  auto keyHandlers = offered(events, "OnKeyDown");
  EXPECT_EQ(std::find(keyHandlers.begin(), keyHandlers.end(), "Button1Click"), keyHandlers.end());
}

TEST_F(InspectorInStudio, ReferencesListComponentsOfOtherFormsAndRenamesReachTheCode) {
  ASSERT_TRUE(button_);
  TCustomForm* other = window_->Kestal->NewForm();
  other->SetName("Form2");
  auto* target = new TButton(other);
  target->SetName("Button1");
  target->SetParent(other);
  auto* label = new TLabel(form_);
  label->SetName("Label1");
  label->SetParent(form_);
  inspector_->SetSelection({label});
  auto names = offered(inspector_->PropertyGrid, "FocusControl");
  EXPECT_NE(std::find(names.begin(), names.end(), "Form2.Button1"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Button1"), names.end());
  typeValue(inspector_->PropertyGrid, "FocusControl", "Form2.Button1");
  EXPECT_EQ(label->FocusControl(), target);
  window_->Kestal->CloseDesigner(other);

  inspector_->SetSelection({button_});
  Dialogs().Requests.clear();
  typeValue(inspector_->PropertyGrid, "Name", "1abc");
  EXPECT_EQ(Dialogs().Texts(), std::vector<std::string>{"Component name \"1abc\" is not a valid identifier"});
  typeValue(inspector_->PropertyGrid, "Name", "OkButton");
  EXPECT_EQ(window_->OldComponentName, "Button1");
  EXPECT_NE(code().find("OkButton: TButton;"), std::string::npos) << code();
  EXPECT_EQ(inspector_->NodeOf(button_)->Text(), "OkButton: TButton");
}

}  // namespace
