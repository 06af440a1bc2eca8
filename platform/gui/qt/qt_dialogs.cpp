// The real dialogs, for requests no responder answered. Without a screen to show
// them on (the offscreen and minimal platforms) a dialog gives its default
// answer at once instead of waiting for a user who cannot come.
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

// ShowQtDialog and ShowQtFindDialog both ask this before they open a window.
bool HeadlessScreen() {
  QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

namespace {

// A result without a Qt standard button gives NoButton, which messageBox takes as the sign to add
// a button of its own.
QMessageBox::StandardButton standardButton(TModalResult r) {
  switch (r) {
    case mrOk: return QMessageBox::Ok;
    case mrCancel: return QMessageBox::Cancel;
    case mrAbort: return QMessageBox::Abort;
    case mrRetry: return QMessageBox::Retry;
    case mrIgnore: return QMessageBox::Ignore;
    case mrYes: return QMessageBox::Yes;
    case mrNo: return QMessageBox::No;
    case mrNoToAll: return QMessageBox::NoToAll;
    case mrYesToAll: return QMessageBox::YesToAll;
    case mrClose: return QMessageBox::Close;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon iconOf(TMsgDlgType t) {
  switch (t) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
  }
}

TDialogAnswer messageBox(const TDialogRequest& r) {
  QMessageBox box(iconOf(r.Type), DialogText(r.Caption), ToQString(r.Text));
  // Pairs each button with its result, since a button added by its text has no standard code that
  // would lead back from the click to the result.
  std::vector<std::pair<QAbstractButton*, TModalResult>> buttons;
  for (TModalResult m : r.Buttons) {
    // Of the results without a standard button, mrAll is labelled "All" and the others "?".
    QAbstractButton* b = standardButton(m) != QMessageBox::NoButton
                             ? static_cast<QAbstractButton*>(box.addButton(standardButton(m)))
                             : box.addButton(m == mrAll ? DialogText("All") : "?", QMessageBox::AcceptRole);
    buttons.emplace_back(b, m);
    if (m == r.DefaultButton) box.setDefaultButton(static_cast<QPushButton*>(b));
    // The Escape key and the window's close box then count as a click on this button.
    if (m == r.CancelButton) box.setEscapeButton(b);
  }
  box.exec();
  TDialogAnswer a;
  // Stands when the clicked button matches none of the pairs, for example when no button was
  // clicked.
  a.Result = r.CancelButton;
  for (auto& [b, m] : buttons)
    if (box.clickedButton() == b) a.Result = m;
  return a;
}

// "Text|*.txt|All|*" as Qt writes filters: "Text (*.txt);;All (*)". A name
// that shows its patterns already ("Text (*.txt)") is not given them twice.
QString qtFilter(const std::string& filter) {
  QStringList parts = ToQString(filter).split('|');
  QStringList out;
  // Takes the parts two at a time, name then patterns; a last name without patterns is dropped.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    // Qt separates patterns by spaces: "*.jpg;*.png" becomes "*.jpg *.png".
    const QString patterns = QString(parts[i + 1]).replace(';', ' ');
    QString name = parts[i];
    // The name may show its patterns with semicolons or with spaces, so both spellings are cut
    // off: "Images (*.jpg;*.png)" shrinks to "Images" and ends as "Images (*.jpg *.png)".
    for (const QString& shown : {"(" + parts[i + 1] + ")", "(" + patterns + ")"})
      if (name.endsWith(shown)) name = name.chopped(shown.size()).trimmed();
    out << name + " (" + patterns + ")";
  }
  return out.join(";;");
}

// Directories go through Qt's static function, opening and saving through one dialog object. Both
// fill files, and an empty list is what marks a cancelled dialog.
TDialogAnswer fileDialog(const TDialogRequest& r) {
  TDialogAnswer a;
  // Without InitialDir the value alone gives the start; otherwise "/data" and "a.txt" join to
  // "/data/a.txt", and an empty value leaves the directory "/data/".
  QString dir = ToQString(r.InitialDir.empty() ? r.Value : r.InitialDir + "/" + r.Value);
  QStringList files;
  if (r.Kind == dkSelectDirectory) {
    QString d = QFileDialog::getExistingDirectory(nullptr, DialogText(r.Caption), dir);
    if (!d.isEmpty()) files << d;
  } else {
    QFileDialog dialog(nullptr, DialogText(r.Caption), dir, qtFilter(r.Filter));
    if (r.Kind == dkSaveFile) {
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setFileMode(QFileDialog::AnyFile);
    } else {
      dialog.setFileMode(r.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // A typed name without an extension gets the default one (the dialog
    // checks the completed name: it must exist, or is asked about when it does).
    QString suffix = ToQString(r.DefaultExt);
    // ".txt" and "txt" both give the suffix "txt".
    if (suffix.startsWith('.')) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() == QDialog::Accepted) files = dialog.selectedFiles();
  }
  a.Result = files.isEmpty() ? mrCancel : mrOk;
  for (const QString& f : files) a.Files.push_back(FromQString(f));
  // With several files chosen, Value repeats the first one.
  if (!a.Files.empty()) a.Value = a.Files.front();
  return a;
}
// The whole font goes in and comes back: family, size in points, the four
// styles; the dialog has no colour, so the colour stays.
TDialogAnswer fontDialog(const TDialogRequest& r) {
  // Starts from the application's font, so an empty or "default" name keeps its family and a size
  // of 0 or less keeps its size.
  QFont initial = QGuiApplication::font();
  if (!r.Value.empty() && r.Value != "default") initial.setFamily(ToQString(r.Value));
  if (r.Font.Size > 0) initial.setPointSize(r.Font.Size);
  // The styles travel as a plain number of set bits; it is turned into a set here and back into
  // bits at the end.
  const TFontStyles style = TFontStyles::FromOrdinal(r.Font.Style);
  initial.setBold(style.Contains(fsBold));
  initial.setItalic(style.Contains(fsItalic));
  initial.setUnderline(style.Contains(fsUnderline));
  initial.setStrikeOut(style.Contains(fsStrikeOut));
  bool ok = false;
  const QFont f = QFontDialog::getFont(&ok, initial, nullptr, DialogText(r.Caption));
  TDialogAnswer a;
  a.Result = ok ? mrOk : mrCancel;
  // On cancel the given name goes back and the answer's Font is not filled in.
  a.Value = ok ? FromQString(f.family()) : r.Value;
  if (!ok) return a;
  // Begins as a copy of the request's font, so that whatever the dialog does not offer survives.
  TDialogFont font = r.Font;
  // pointSize() is -1 for a font sized in pixels; its size is then converted at 96 dots per inch:
  // 16 pixels * 72 / 96 = 12 points.
  font.Size = f.pointSize() > 0 ? f.pointSize() : f.pixelSize() * 72 / 96;
  TFontStyles chosen;
  if (f.bold()) chosen.Include(fsBold);
  if (f.italic()) chosen.Include(fsItalic);
  if (f.underline()) chosen.Include(fsUnderline);
  if (f.strikeOut()) chosen.Include(fsStrikeOut);
  font.Style = chosen.Bits;
  a.Font = font;
  return a;
}
}  // namespace

// Blocks until the user has answered, as each dialog opened here is modal.
TDialogAnswer ShowQtDialog(const TDialogRequest& r) {
  if (HeadlessScreen()) return DefaultDialogAnswer(r);
  TDialogAnswer a;
  switch (r.Kind) {
    case dkMessage: return messageBox(r);
    case dkInput: {
      bool ok = false;
      QString v = QInputDialog::getText(nullptr, ToQString(r.Caption), ToQString(r.Text),
                                        r.Password ? QLineEdit::Password : QLineEdit::Normal, ToQString(r.Value), &ok);
      // The flag, not the text, tells acceptance from cancelling, because an accepted text may be
      // empty.
      a.Result = ok ? mrOk : mrCancel;
      a.Value = ok ? FromQString(v) : r.Value;
      return a;
    }
    case dkOpenFile:
    case dkSaveFile:
    case dkSelectDirectory: return fileDialog(r);
    case dkColor: {
      // Qt returns an invalid colour when the user cancels. An accepted one goes back as
      // "#rrggbb", without alpha.
      QColor c = QColorDialog::getColor(QColor(ToQString(r.Value)), nullptr, DialogText(r.Caption));
      a.Result = c.isValid() ? mrOk : mrCancel;
      a.Value = c.isValid() ? FromQString(c.name()) : r.Value;
      return a;
    }
    case dkFont: return fontDialog(r);
    // Kinds without a case above are answered without showing anything.
    default: return DefaultDialogAnswer(r);
  }
}
