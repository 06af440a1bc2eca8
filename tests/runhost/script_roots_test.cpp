// Designed roots of script classes built in-process the way LumoRun builds
// them: a program is compiled with the shared host set-up and the builder, and
// the forms, frames and data modules it constructs are inspected; the host
// routine Note records what the handlers report.
#include "runhost/script_roots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/compiler.h"
#include "platform/classes/data_module.h"
#include "platform/gui/application.h"
#include "platform/gui/button.h"
#include "platform/gui/form.h"
#include "project/app_document.h"
#include "project/host_setup.h"
#include "project/designed_frame.h"
#include "runhost_app.h"

namespace {

struct TModuleText {
  std::string Name, ClassName, Object, Code;
};

class ScriptRoots : public ::testing::Test {
 protected:
  // Compiles Program with Modules and runs it; false with the first error.
  bool Run(const std::string& Program, const std::vector<TModuleText>& Modules) {
    for (const TModuleText& m : Modules) {
      auto node = std::make_unique<TNodeObject>();
      node->ClassName = m.ClassName;
      node->Object = m.Object;
      node->Code = m.Code;
      modules_.Add(m.Name, std::move(node));
    }
    SetUpScriptHost(compiler_, {{"procedure Note(V: Variant)", [this](TObject*, Variant& Params) {
                                   notes_.push_back(Params.at(0).toString());
                                   return Variant();
                                 }}});
    compiler_.OnGetUnitSource = [this, Program](const std::string& Name) {
      if (Name == "!") return Program;
      TNodeObject* node = modules_.Find(Name);
      return node ? node->Code : std::string();
    };
    compiler_.OnError = [this](TVpCompilerMessage* Message) { errors_.push_back(Message->GetText()); };
    builder_.Attach();
    if (!compiler_.Compile()) return false;
    Variant result;
    compiler_.Run(result);
    return true;
  }

  void TearDown() override {
    // The main form goes with the test, so the next test's first form is main again.
    delete Application->MainForm();
    DialogTexts().clear();
  }

  TVpCompiler compiler_{nullptr};
  TModuleList modules_;
  TScriptRootBuilder builder_{compiler_, modules_};
  std::vector<std::string> notes_, errors_;
};

const char kFormText[] =
    "object Form1: TForm1\n  Caption = 'Designed'\n  OnShow = FormShow\n"
    "  object Button1: TButton\n    OnClick = Clicked\n  end\n"
    "  object Button2: TButton\n    OnClick = Clicked\n  end\n"
    "  object Button3: TButton\n    OnClick = Missing\n  end\nend\n";

const char kFormCode[] =
    "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n    Button1: TButton;\n    Button2: TButton;\n"
    "    Button3: TButton;\n    procedure FormShow(Sender: TObject);\n    procedure Clicked(Sender: TObject);\n"
    "  end;\nimplementation\n"
    "procedure TForm1.FormShow(Sender: TObject);\nbegin\n  Note('show ' + Caption);\nend;\n"
    "procedure TForm1.Clicked(Sender: TObject);\nbegin\n  Note(Caption);\nend;\nend.\n";

TEST_F(ScriptRoots, FirstDesignedFormIsTheMainFormAndItsEventsRunTheClassRoutines) {
  ASSERT_TRUE(
      Run("program P;\nuses Unit1;\nvar A, B: TForm1;\nbegin\n  A := TForm1.Create(nil);\n"
          "  B := TForm1.Create(A);\n  B.Caption := 'Second';\nend.\n",
          {{"Unit1", "TForm1", kFormText, kFormCode}}))
      << errors_.front();
  TCustomForm* main = Application->MainForm();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->Owner(), Application);
  EXPECT_EQ(main->Caption(), "Designed");
  auto* second = dynamic_cast<TForm*>(main->FindComponent("Form1"));
  ASSERT_NE(second, nullptr) << "the later form belongs to the owner the script gave";

  // Both buttons share one bridge; the handler of each form runs with that form as Self.
  auto* one = dynamic_cast<TButton*>(main->FindComponent("Button1"));
  auto* two = dynamic_cast<TButton*>(main->FindComponent("Button2"));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(one->OnClick.Method, two->OnClick.Method);
  one->Click();
  dynamic_cast<TButton*>(second->FindComponent("Button2"))->Click();
  // A handler the class does not have leaves the event unassigned.
  EXPECT_FALSE(dynamic_cast<TButton*>(main->FindComponent("Button3"))->OnClick.Assigned());

  // OnShow named FormShow is set once the whole form is read.
  main->Show();
  EXPECT_EQ(notes_, (std::vector<std::string>{"Designed", "Second", "show Designed"}));
}

// A text that stores the form visible shows it while it is read; its held
// FormShow still runs, once, with every component in place.
TEST_F(ScriptRoots, FormStoredVisibleRunsItsHeldFormShowOnce) {
  const std::string form =
      "object Form1: TForm1\n  Caption = 'Designed'\n  Visible = True\n  OnShow = FormShow\n"
      "  object Button1: TButton\n    Caption = 'ready'\n  end\nend\n";
  const std::string code =
      "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n    Button1: TButton;\n"
      "    procedure FormShow(Sender: TObject);\n  end;\nimplementation\n"
      "procedure TForm1.FormShow(Sender: TObject);\nbegin\n  Note('show ' + Button1.Caption);\nend;\nend.\n";
  ASSERT_TRUE(
      Run("program P;\nuses Unit1;\nvar A: TForm1;\nbegin\n  A := TForm1.Create(nil);\n  Note('made');\nend.\n",
          {{"Unit1", "TForm1", form, code}}))
      << errors_.front();
  EXPECT_TRUE(Application->MainForm()->Visible());
  EXPECT_EQ(notes_, (std::vector<std::string>{"show ready", "made"}));
}

TEST_F(ScriptRoots, HandlerWithTooFewParametersIsRefused) {
  const std::string code =
      "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n    Button1: TButton;\n"
      "    procedure Clicked;\n  end;\nimplementation\n"
      "procedure TForm1.Clicked;\nbegin\n  Note('clicked');\nend;\nend.\n";
  ASSERT_TRUE(Run("program P;\nuses Unit1;\nvar A: TForm1;\nbegin\n  A := TForm1.Create(nil);\nend.\n",
                  {{"Unit1", "TForm1",
                    "object Form1: TForm1\n  object Button1: TButton\n    OnClick = Clicked\n"
                    "  end\nend\n",
                    code}}))
      << errors_.front();
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{"Unit1.clicked неверное количество параметров при вызове"}));
  auto* button = dynamic_cast<TButton*>(Application->MainForm()->FindComponent("Button1"));
  EXPECT_FALSE(button->OnClick.Assigned());
  button->Click();
  EXPECT_TRUE(notes_.empty());
}

// Two frames of one class placed on a form are filled from the frame's module,
// keep their own names and places, and run their handlers with themselves as
// Self; so does a frame of that class the script makes.
TEST_F(ScriptRoots, PlacedFramesAreFilledFromTheirModule) {
  const std::string form =
      "object Form1: TForm1\n"
      "  object Left1: TZoFrame\n    Left = 10\n    Top = 20\n    Width = 100\n    Height = 50\n"
      "    VirtualClassName = 'TFrame1'\n  end\n"
      "  object Right1: TZoFrame\n    Left = 200\n    VirtualClassName = 'TFrame1'\n  end\nend\n";
  const std::string formCode = "unit Unit1;\ninterface\ntype\n  TForm1 = class(TForm)\n  end;\nimplementation\nend.\n";
  const std::string frame =
      "object Frame1: TFrame1\n  Width = 300\n  object Button1: TButton\n    OnClick = Pressed\n  end\nend\n";
  const std::string frameCode =
      "unit Unit2;\ninterface\ntype\n  TFrame1 = class(TFrame)\n    Button1: TButton;\n"
      "    procedure Pressed(Sender: TObject);\n  end;\nimplementation\n"
      "procedure TFrame1.Pressed(Sender: TObject);\nbegin\n  Note(Name);\nend;\nend.\n";
  ASSERT_TRUE(
      Run("program P;\nuses Unit1, Unit2;\nvar A: TForm1;\n  F: TFrame1;\nbegin\n"
          "  A := TForm1.Create(nil);\n  F := TFrame1.Create(A);\n  F.Name := 'Made';\nend.\n",
          {{"Unit1", "TForm1", form, formCode}, {"Unit2", "TFrame1", frame, frameCode}}))
      << errors_.front();
  TCustomForm* main = Application->MainForm();
  auto* left = dynamic_cast<TZoFrame*>(main->FindComponent("Left1"));
  auto* right = dynamic_cast<TZoFrame*>(main->FindComponent("Right1"));
  ASSERT_TRUE(left && right);
  EXPECT_EQ(left->BoundsRect(), (TRect{10, 20, 110, 70}));
  EXPECT_EQ(left->VirtualClassName(), "TFrame1");
  dynamic_cast<TButton*>(left->FindComponent("Button1"))->Click();
  dynamic_cast<TButton*>(right->FindComponent("Button1"))->Click();
  // A frame the script makes is filled from its module too.
  auto* made = dynamic_cast<TZoFrame*>(main->FindComponent("Made"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Width(), 300);
  dynamic_cast<TButton*>(made->FindComponent("Button1"))->Click();
  EXPECT_EQ(notes_, (std::vector<std::string>{"Left1", "Right1", "Made"}));
}

TEST_F(ScriptRoots, DataModuleAndFrameOfAClassWithoutDesign) {
  // The declaring module has no class of its own: it takes the data module's.
  const std::string code =
      "unit Data1;\ninterface\ntype\n  TData1 = class(TDataModule)\n  end;\n  TData2 = class(TDataModule)\n"
      "  end;\nimplementation\nend.\n";
  ASSERT_TRUE(
      Run("program P;\nuses Data1;\nvar D: TData1;\n  E: TData2;\nbegin\n  D := TData1.Create(nil);\n"
          "  E := TData2.Create(nil);\n  D.Free;\n  E.Free;\nend.\n",
          {{"Data1", "", "", code}}))
      << errors_.front();
  EXPECT_EQ(modules_.Find("Data1")->ClassName, "TData1");
  EXPECT_EQ(Application->MainForm(), nullptr);
}

}  // namespace
