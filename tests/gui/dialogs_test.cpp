// Every dialog goes to the responder first and gives what it answers.
#include <gtest/gtest.h>

#include "platform/classes/string_list.h"
#include "platform/gui/common_dialogs.h"
#include "tests/gui/gui_test_support.h"

namespace {
// Scopes the answer that the shared responder gives in a test. A null function leaves the
// responder to its default reply. Scopes should follow one another and not nest, because the end
// of an inner one would also take away the outer one's answer.
struct Answering {
  explicit Answering(std::function<TDialogAnswer(const TDialogRequest&)> answer) {
    // Old requests go first, so that Requests[0] is the first question asked within this scope.
    Dialogs().Requests.clear();
    Dialogs().Answer = std::move(answer);
  }
  // The recorded requests stay, and can still be read after the scope has ended.
  ~Answering() { Dialogs().Answer = nullptr; }
};
}  // namespace

TEST(Dialogs, ShowMessageIsCaptionedWithTheApplicationsTitle) {
  Answering defaults(nullptr);
  Application->SetTitle("Demo");
  ShowMessage("Hello");
  // The application object is shared by the tests, so the title is put back before a failing
  // ASSERT could leave the test early.
  Application->SetTitle("");
  ASSERT_EQ(Dialogs().Requests.size(), 1u);
  const TDialogRequest& r = Dialogs().Requests[0];
  EXPECT_EQ(r.Kind, dkMessage);
  EXPECT_EQ(r.Caption, "Demo");
  EXPECT_EQ(r.Text, "Hello");
  EXPECT_EQ(r.Buttons, std::vector<TModalResult>{mrOk});
}

TEST(Dialogs, MessageDlgOffersItsButtonsInTheirOrderAndAnswersTheChoice) {
  Answering no([](const TDialogRequest&) { return TDialogAnswer{mrNo, "", {}}; });
  // The buttons are passed as No, Yes, Cancel but expected as Yes, No, Cancel: the dialog's own
  // order counts, not the caller's.
  EXPECT_EQ(MessageDlg("Save?", mtConfirmation, {mbNo, mbYes, mbCancel}, 0), mrNo);
  const TDialogRequest& r = Dialogs().Requests[0];
  EXPECT_EQ(r.Caption, "Confirmation");
  EXPECT_EQ(r.Buttons, (std::vector<TModalResult>{mrYes, mrNo, mrCancel}));
  EXPECT_EQ(r.DefaultButton, mrYes);
  EXPECT_EQ(r.CancelButton, mrCancel);
}

TEST(Dialogs, InputBoxGivesTheDefaultWhenCancelled) {
  {
    // The answer carries the text "typed" along with mrCancel, so getting "Ivan" back shows that
    // the result decides and the text is dropped.
    Answering cancel([](const TDialogRequest&) { return TDialogAnswer{mrCancel, "typed", {}}; });
    EXPECT_EQ(InputBox("Name", "Your name:", "Ivan"), "Ivan");
    EXPECT_EQ(Dialogs().Requests[0].Value, "Ivan");
    std::string v = "old";
    // The query reports the cancel by its return value and leaves the caller's string as it was.
    EXPECT_FALSE(InputQuery("Name", "Your name:", v));
    EXPECT_EQ(v, "old");
  }
  Answering ok([](const TDialogRequest&) { return TDialogAnswer{mrOk, "Пётр", {}}; });
  EXPECT_EQ(InputBox("Name", "Your name:", "Ivan"), "Пётр");
}

TEST(Dialogs, MessageBoxMapsTheWindowsFlagsAndAnswersIds) {
  // One call of MessageBox: the flags passed in, then the buttons, the returned id and the dialog
  // type expected from them.
  struct Case {
    int flags;
    std::vector<TModalResult> buttons;
    // The default reply presses the default button, so this id is also what MessageBox returns.
    // MB_DEFBUTTON3 with Abort, Retry, Ignore picks the third, hence IDIGNORE; without such a flag
    // it is the first button.
    int defaultId;
    // Comes from the icon flag; with no icon the type is mtCustom.
    TMsgDlgType type;
  } cases[] = {
      {MB_OK, {mrOk}, IDOK, mtCustom},
      {MB_OKCANCEL | MB_ICONINFORMATION, {mrOk, mrCancel}, IDOK, mtInformation},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {mrAbort, mrRetry, mrIgnore}, IDIGNORE, mtCustom},
      {MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {mrYes, mrNo, mrCancel}, IDNO, mtConfirmation},
      {MB_YESNO | MB_ICONWARNING, {mrYes, mrNo}, IDYES, mtWarning},
      {MB_RETRYCANCEL | MB_ICONERROR, {mrRetry, mrCancel}, IDRETRY, mtError},
  };
  for (const Case& k : cases) {
    // A new scope for each case clears the requests, so index 0 below belongs to this case.
    Answering defaults(nullptr);
    EXPECT_EQ(Application->MessageBox("", "", k.flags), k.defaultId) << k.flags;
    const TDialogRequest& r = Dialogs().Requests[0];
    EXPECT_EQ(r.Buttons, k.buttons) << k.flags;
    EXPECT_EQ(r.Type, k.type) << k.flags;
    EXPECT_EQ(r.Text, "");
  }
}

TEST(Dialogs, CommonDialogsAskTheResponderAndTakeItsAnswer) {
  {
    Answering files([](const TDialogRequest&) { return TDialogAnswer{mrOk, "", {"/tmp/a.txt", "/tmp/b.txt"}}; });
    TOpenDialog open(nullptr);
    open.Filter = "Text|*.txt";
    open.Options.Include(ofAllowMultiSelect);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.Files()->Count(), 2);
    // With several files answered, FileName is the first of them and Files holds them all.
    EXPECT_EQ(open.FileName, "/tmp/a.txt");
    // No title was set on the dialog, so this is its default one.
    EXPECT_EQ(Dialogs().Requests[0].Caption, "Open existing file");
    EXPECT_TRUE(Dialogs().Requests[0].MultiSelect);
  }
  {
    Answering cancel([](const TDialogRequest&) { return TDialogAnswer{mrCancel, "", {}}; });
    TSaveDialog save(nullptr);
    save.FileName = "keep.txt";
    EXPECT_FALSE(save.Execute());
    // A cancelled dialog keeps the name it was given.
    EXPECT_EQ(save.FileName, "keep.txt");
    EXPECT_EQ(Dialogs().Requests[0].Kind, dkSaveFile);
  }
  // The responder answers a colour as text with red first, and the dialog turns "#FF0000" into
  // clRed.
  Answering colour([](const TDialogRequest& r) {
    return TDialogAnswer{mrOk, r.Kind == dkColor ? "#FF0000" : "find\nreplace", {}};
  });
  TColorDialog c(nullptr);
  EXPECT_TRUE(c.Execute());
  EXPECT_EQ(c.Color, clRed);
}

// The font dialog shows the whole font and takes back what was chosen: size
// and style too, not the family alone; an answer of a name only keeps the rest.
TEST(Dialogs, FontDialogShowsAndTakesSizeAndStyle) {
  TFontDialog dialog(nullptr);
  dialog.Font()->SetName("DejaVu Serif");
  dialog.Font()->SetSize(12);
  dialog.Font()->SetStyle({fsBold});
  dialog.Font()->SetColor(clNavy);
  {
    Answering chosen([](const TDialogRequest& r) {
      TDialogAnswer a{mrOk, "DejaVu Sans", {}};
      // Size and style are new while the colour is handed back from the request, so navy at the
      // end shows that the request carried it. The style travels as the bits of the set.
      a.Font = TDialogFont{16, TFontStyles{fsItalic}.Bits, r.Font.Color};
      return a;
    });
    EXPECT_TRUE(dialog.Execute());
    ASSERT_EQ(Dialogs().Requests.size(), 1u);
    EXPECT_EQ(Dialogs().Requests[0].Value, "DejaVu Serif");
    EXPECT_EQ(Dialogs().Requests[0].Font.Size, 12);
    EXPECT_EQ(Dialogs().Requests[0].Font.Style, TFontStyles{fsBold}.Bits);
  }
  EXPECT_EQ(dialog.Font()->Name(), "DejaVu Sans");
  EXPECT_EQ(dialog.Font()->Size(), 16);
  EXPECT_EQ(dialog.Font()->Style(), TFontStyles{fsItalic});
  EXPECT_EQ(dialog.Font()->Color(), clNavy);
  // Starts from the font chosen above, so what has to survive is size 16 and italic, not the 12
  // and bold set at first.
  Answering nameOnly([](const TDialogRequest&) { return TDialogAnswer{mrOk, "Liberation Mono", {}}; });
  EXPECT_TRUE(dialog.Execute());
  EXPECT_EQ(dialog.Font()->Name(), "Liberation Mono");
  EXPECT_EQ(dialog.Font()->Size(), 16);
  EXPECT_EQ(dialog.Font()->Style(), TFontStyles{fsItalic});
}

TEST(Dialogs, ReplaceDialogStaysOpenAndReportsEachButton) {
  // One entry for each press: mrOk is Find, mrYes is Replace, mrAll is Replace All and mrCancel
  // closes. The text holds the search and the replacement split by a line break, and the last
  // field holds the options ticked.
  std::vector<TDialogAnswer> script = {{mrOk, "find\nrepl", {}, TFindOptions{frDown, frMatchCase}.Bits},
                                       {mrYes, "find\nrepl", {}, TFindOptions{frDown}.Bits},
                                       {mrAll, "other\nnew", {}, TFindOptions{frWholeWord}.Bits},
                                       {mrCancel, "", {}, 0}};
  std::size_t next = 0;
  // The index stops at the last entry, so any further question is answered with Cancel and never
  // reads past the script.
  Answering buttons([&](const TDialogRequest&) { return script[std::min(next++, script.size() - 1)]; });
  std::vector<std::string> log;
  struct Handlers : TComponent {
    std::vector<std::string>* log;
    Handlers() : TComponent(nullptr) {}
    // Logs one event as its name, "find>replace" and six digits, one for each option in the order
    // of the loop. "111000" means down, find next and match case. The script gave just down and
    // match case, so the dialog itself added the option for the button pressed.
    void Event(TObject* Sender, const char* name) {
      auto* d = static_cast<TReplaceDialog*>(Sender);
      std::string options;
      for (TFindOption o : {frDown, frFindNext, frMatchCase, frWholeWord, frReplace, frReplaceAll})
        options += d->Options.Contains(o) ? '1' : '0';
      log->push_back(std::string(name) + " " + d->FindText + ">" + d->ReplaceText + " " + options);
    }
    void Find(TObject* Sender) { Event(Sender, "find"); }
    void Replace(TObject* Sender) { Event(Sender, "replace"); }
    void Close(TObject*) { log->push_back("close"); }
  } h;
  h.log = &log;
  // Declared after the handlers and the log, so it is destroyed before them and its events never
  // point at a dead object.
  TReplaceDialog rd(nullptr);
  rd.OnFind = TNotifyEvent::Of<&Handlers::Find>(&h);
  rd.OnReplace = TNotifyEvent::Of<&Handlers::Replace>(&h);
  rd.OnClose = TNotifyEvent::Of<&Handlers::Close>(&h);
  // Execute returns at once; the buttons come through the message loop.
  EXPECT_TRUE(rd.Execute());
  EXPECT_TRUE(log.empty());
  // Each round lets the loop deliver more presses; the limit of 10 ends the test even if the
  // dialog never closes.
  for (int i = 0; i < 10 && log.size() < 4; ++i) Settle();
  EXPECT_EQ(log, (std::vector<std::string>{"find find>repl 111000", "replace find>repl 100010",
                                           "replace other>new 000101", "close"}));
  ASSERT_EQ(Dialogs().Requests.size(), 4u);
  EXPECT_EQ(Dialogs().Requests[0].Kind, dkReplace);
  EXPECT_EQ(Dialogs().Requests[0].DefaultButton, mrOk);
  // After the first press the default moves from Find to Cancel, so default replies would search
  // once and then close.
  EXPECT_EQ(Dialogs().Requests[1].DefaultButton, mrCancel);
  // The next question carries the texts entered in the previous answer.
  EXPECT_EQ(Dialogs().Requests[1].Value, "find\nrepl");
  // A closed dialog can be shown again; one freed while open is asked nothing more.
  {
    TFindDialog fd(nullptr);
    EXPECT_TRUE(fd.Execute());
  }
  // Would deliver the question of the freed dialog if it were still queued; the count staying at 4
  // shows that it is gone.
  Settle();
  EXPECT_EQ(Dialogs().Requests.size(), 4u);
}

TEST(Dialogs, FindDialogWithoutAResponderUsesTheRealOneWhichPressesFindNextWithoutAScreen) {
  // Setting a responder returns the former one, which is kept to be put back below.
  TDialogResponder testResponder = SetDialogResponder(nullptr);
  int finds = 0, closes = 0;
  struct Handlers : TComponent {
    int* finds;
    int* closes;
    Handlers() : TComponent(nullptr) {}
    void Find(TObject*) { ++*finds; }
    void Close(TObject*) { ++*closes; }
  } h;
  h.finds = &finds;
  h.closes = &closes;
  TFindDialog fd(nullptr);
  fd.FindText = "needle";
  fd.OnFind = TNotifyEvent::Of<&Handlers::Find>(&h);
  fd.OnClose = TNotifyEvent::Of<&Handlers::Close>(&h);
  EXPECT_TRUE(fd.Execute());
  // Several rounds, so that a second, unwanted press would have time to show up in the count.
  for (int i = 0; i < 5; ++i) Settle();
  SetDialogResponder(testResponder);
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(fd.FindText, "needle");
  EXPECT_TRUE(fd.Options.Contains(frFindNext));
  EXPECT_EQ(closes, 0);
  // The dialog was still open until now; CloseDialog runs OnClose before it returns, with no turn
  // of the loop needed.
  fd.CloseDialog();
  EXPECT_EQ(closes, 1);
}
