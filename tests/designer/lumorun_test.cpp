// What the designer saves runs in LumoRun: a form with a placed frame and a
// handler written as its placeholder name, in an application document.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/classes/class_registry.h"
#include "platform/gui/button.h"
#include "project/designed_frame.h"
#include "studio/designer/designer_hook.h"
#include "studio/designer/designer_manager.h"
#include "studio/designer/event_placeholders.h"
#include "tests/designer/designer_support.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xml_text.h"
#include "tools/script_cases/child_run.h"

namespace {

// Name becomes the element's tag as it stands, so it must be a valid XML name. The object text and
// the code pass through XmlText before they are embedded in the element.
std::string designedModule(const std::string& Name, const std::string& ClassName, const std::string& FormText,
                           const std::string& Code) {
  return "<" + Name + " ImageIndex=\"1\"><Object ClassName=\"" + ClassName + "\">" + XmlText(FormText) +
         "</Object><Code>" + XmlText(Code) + "</Code></" + Name + ">";
}

TEST(DesignedForm, SavedWithANestedFrameItRunsAndItsHandlerFires) {
  RegisterClass(TButton::StaticClass());
  RegisterClass(TZoFrame::StaticClass());
  TDesignerManager manager(nullptr);

  TZoFrame* frame = nullptr;
  TCustomForm* frameHost = nullptr;
  manager.NewFrame(frame, frameHost);
  // The frame is saved with one child, and that button is what the handler counts at the end of
  // the run.
  auto* inner = new TButton(frame);
  inner->SetName("Inner");
  inner->SetCaption("inside");
  inner->SetParent(frame);
  std::string frameText;
  manager.SaveRootToText(frame, frameText);

  TCustomForm* form = manager.NewForm();
  TDesignerHook* designer = manager.FindDesigner(form);
  auto* button = new TButton(form);
  button->SetName("Button1");
  button->SetParent(form);
  // FindOrCreate gives the event a placeholder that carries a handler name, and saving writes that
  // name out as "OnClick = Button1Click". The body comes from the module code further down, which
  // must spell the name the same way.
  button->OnClick = designer->JITMethods()->FindOrCreate("Button1Click", &TI_TNotifyEvent)->Method();
  form->OnShow = designer->JITMethods()->FindOrCreate("FormShow", &TI_TNotifyEvent)->Method();
  auto* placed = new TZoFrame(form);
  placed->SetName("Placed");
  // This name ties the placed frame to the Frame1 module, whose Object element has the class
  // TFrame1. No child is added to the frame here, so Inner has to come from that module's text.
  placed->SetVirtualClassName("TFrame1");
  placed->SetBounds(10, 60, 200, 80);
  placed->SetParent(form);
  // Saved while its design window is shown, as in the studio.
  manager.ShowForm(form);
  std::string formText;
  manager.SaveRootToText(form, formText);
  ASSERT_NE(formText.find("OnClick = Button1Click"), std::string::npos) << formText;

  // FormShow clicks the button itself and then closes the form, so the run needs no input.
  const std::string formCode =
      "unit Form1;\ninterface\ntype\n  TForm1 = class(TForm)\n    Button1: TButton;\n    Placed: TFrame;\n"
      "    procedure FormShow(Sender: TObject);\n    procedure Button1Click(Sender: TObject);\n  end;\n"
      "implementation\n"
      "procedure TForm1.FormShow(Sender: TObject);\nbegin\n  Button1.Click;\n  Close;\nend;\n"
      "procedure TForm1.Button1Click(Sender: TObject);\nbegin\n"
      "  ShowMessage('clicked ' + IntToStr(Placed.ComponentCount));\nend;\n"
      "end.\n";
  const std::string frameCode =
      "unit Frame1;\ninterface\ntype\n  TFrame1 = class(TZoFrame)\n  end;\nimplementation\nend.\n";
  const std::string program =
      "program Designed;\nuses Form1;\nvar\n  F: TForm1;\nbegin\n  F := TForm1.Create(nil);\nend.\n";
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
      "<Options>object ProjOption: TProjectOptions\nend\n</Options>\n"
      "<Metadata><Main ImageIndex=\"2\"><Code>" +
      XmlText(program) + "</Code></Main>" + designedModule("Frame1", "TFrame1", frameText, frameCode) +
      designedModule("Form1", "TForm1", formText, formCode) + "</Metadata>\n</LumoEngineApp>\n";

  TTempFolder folder;
  folder.Write("designed.lm9", document);
  setenv("VELKO_ECHO_DIALOGS", "1", 1);
  // The shell takes the program as $0 and the document as $@. exec replaces the shell with the
  // program, and 2>&1 puts its error output into the text that is searched.
  TChildResult result =
      RunProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", LUMORUN_PROGRAM, folder.File("designed.lm9")},
                 std::chrono::seconds(60));
  unsetenv("VELKO_ECHO_DIALOGS");
  // "clicked 1" proves two things at once: the saved handler name was bound to its code, and the
  // placed frame received its one component, Inner.
  EXPECT_NE(result.Output.find("Dialog: clicked 1"), std::string::npos) << result.Output << "\n" << formText;
}

}  // namespace
