// The real find and replace dialogs: a window beside the program's that reports
// every button pressed and stays open until closed. Without a screen to show it
// on it presses its default button once instead.
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/common_dialogs.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

namespace {
// Stays open while answer() reports each press. Closing by the user sends one last mrCancel from
// closeEvent; Detach closes without it.
class TQtFindDialog : public QDialog {
 public:
  TQtFindDialog(const TDialogRequest& r, std::function<void(const TDialogAnswer&)> onAnswer)
      : onAnswer_(std::move(onAnswer)), options_(TFindOptions::FromOrdinal(r.Options)) {
    // The dialog deletes itself once closed, so code outside may hold it only through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(DialogText(r.Caption));
    auto* grid = new QGridLayout(this);
    // Value holds both texts, split at the first line feed: "old\nnew" fills in "old" and "new".
    // Without a line feed nl is npos, and substr takes the whole value.
    std::size_t nl = r.Value.find('\n');
    find_ = new QLineEdit(ToQString(r.Value.substr(0, nl)));
    grid->addWidget(new QLabel(DialogText("Find:")), 0, 0);
    grid->addWidget(find_, 0, 1);
    if (r.Kind == dkReplace) {
      replace_ = new QLineEdit(nl == std::string::npos ? QString() : ToQString(r.Value.substr(nl + 1)));
      grid->addWidget(new QLabel(DialogText("Replace with:")), 1, 0);
      grid->addWidget(replace_, 1, 1);
    }
    matchCase_ = new QCheckBox(DialogText("Match case"));
    matchCase_->setChecked(options_.Contains(frMatchCase));
    wholeWord_ = new QCheckBox(DialogText("Whole word"));
    wholeWord_->setChecked(options_.Contains(frWholeWord));
    grid->addWidget(matchCase_, 2, 1);
    grid->addWidget(wholeWord_, 3, 1);
    // Buttons stack downwards in column 2, in the order in which they are made.
    int row = 0;
    auto button = [&](const QString& text, TModalResult result) {
      auto* b = new QPushButton(text);
      grid->addWidget(b, row++, 2);
      connect(b, &QPushButton::clicked, this, [this, result] { answer(result); });
      return b;
    };
    button(DialogText("Find Next"), mrOk)->setDefault(true);
    if (replace_) {
      button(DialogText("Replace"), mrYes);
      button(DialogText("Replace All"), mrAll);
    }
    button(DialogText("Close"), mrCancel);
  }
  // Closed by the program: no more answers.
  void Detach() {
    // Cleared before close(), so that closeEvent finds nobody to report to.
    onAnswer_ = nullptr;
    close();
  }

 protected:
  void closeEvent(QCloseEvent* e) override {
    // Taking the callback out of the member first means the cancel is reported at most once, even
    // when the handler closes the dialog again. A moved-from std::function has no certain state,
    // hence the explicit nullptr.
    if (auto report = std::move(onAnswer_)) {
      onAnswer_ = nullptr;
      TDialogAnswer a = collect(mrCancel);
      GuiEntry(nullptr, [&] { report(a); });
    }
    QDialog::closeEvent(e);
  }

 private:
  // Packs the fields the way the constructor unpacks them, with a line feed between the two texts.
  TDialogAnswer collect(TModalResult result) {
    TDialogAnswer a;
    a.Result = result;
    a.Value = FromQString(find_->text());
    if (replace_) a.Value += "\n" + FromQString(replace_->text());
    // Starts from the options passed in, so flags that have no check box come back unchanged.
    TFindOptions o = options_;
    if (matchCase_->isChecked()) o.Include(frMatchCase);
    else o.Exclude(frMatchCase);
    if (wholeWord_->isChecked()) o.Include(frWholeWord);
    else o.Exclude(frWholeWord);
    a.Options = o.Bits;
    return a;
  }
  void answer(TModalResult result) {
    // The Close button takes the same way as the window's close box, leaving the report to
    // closeEvent.
    if (result == mrCancel) return (void)close();
    if (!onAnswer_) return;
    // The call runs on a copy: the handler may call Detach, which clears onAnswer_ while the
    // function is still running.
    auto report = onAnswer_;
    TDialogAnswer a = collect(result);
    GuiEntry(nullptr, [&] { report(a); });
  }
  std::function<void(const TDialogAnswer&)> onAnswer_;
  TFindOptions options_;
  QLineEdit* find_ = nullptr;
  QLineEdit* replace_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
};
}  // namespace

std::function<void()> ShowQtFindDialog(const TDialogRequest& Request,
                                       std::function<void(const TDialogAnswer&)> OnAnswer) {
  if (HeadlessScreen()) {
    // The timer and the returned closer share this callback. Closing before the timer fires
    // empties it, and no answer is sent. The timer also lets the caller receive the closer before
    // the answer comes.
    auto pending = std::make_shared<std::function<void(const TDialogAnswer&)>>(std::move(OnAnswer));
    QTimer::singleShot(0, [pending, a = DefaultDialogAnswer(Request)] {
      if (auto report = std::move(*pending)) GuiEntry(nullptr, [&] { report(a); });
    });
    return [pending] { *pending = nullptr; };
  }
  // The pointer turns null when the dialog deletes itself, so the closer may be called late or
  // twice.
  QPointer<TQtFindDialog> dialog = new TQtFindDialog(Request, std::move(OnAnswer));
  dialog->show();
  return [dialog] {
    if (dialog) dialog->Detach();
  };
}
