// Single-line editors (QLineEdit) and multi-line editors (QPlainTextEdit).
// Selections are counted in characters; only the user's edits are reported.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

// Counts a surrogate pair once, at its high half. For "a", an emoji and "b" (4 UTF-16 units) index
// 3 gives 2 characters. An index past the end gives the length of the whole text in characters.
int CharIndexOf(const QString& Text, int Utf16Index) {
  int chars = 0;
  for (int i = 0; i < Utf16Index && i < Text.size(); ++i)
    if (!Text.at(i).isLowSurrogate()) ++chars;
  return chars;
}

// The reverse of CharIndexOf. A pair is counted at its low half, so the result lies behind the
// whole pair and never inside it: in the same text character 2 gives index 3. A CharIndex past the
// end gives Text.size(), one of 0 or less gives 0.
int Utf16IndexOf(const QString& Text, int CharIndex) {
  int i = 0;
  for (int chars = 0; i < Text.size() && chars < CharIndex; ++i)
    if (!Text.at(i).isHighSurrogate()) ++chars;
  return i;
}

namespace {
Qt::Alignment alignmentOf(TAlignment a) {
  return a == taRightJustify ? Qt::AlignRight : a == taCenter ? Qt::AlignHCenter : Qt::AlignLeft;
}

// Qt's selection calls count UTF-16 units, the handle's count characters, so each selection method
// converts on the way in and out.
class TQtLineEdit : public TQtAdapter<QLineEdit, TEditHandle> {
 public:
  explicit TQtLineEdit(TWidgetOwner* owner) : TQtAdapter(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // textChanged also fires when code changes the text, which is why SetText and ReplaceSelection
    // block signals while they work.
    connect(this, &QLineEdit::textChanged, this, [this] {
      if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o] { o->WidgetTextChanged(); });
    });
  }
  void SetText(const std::string& Text) override {
    QSignalBlocker quiet(this);
    setText(ToQString(Text));
  }
  std::string GetText() override { return FromQString(text()); }
  int SelStart() override {
    // selectionStart() is -1 without a selection, so the cursor's position stands in for it.
    int start = hasSelectedText() ? selectionStart() : cursorPosition();
    return CharIndexOf(text(), start);
  }
  int SelLength() override {
    if (!hasSelectedText()) return 0;
    // Both ends are converted before subtracting; the difference of the raw indexes would count a
    // surrogate pair as two.
    return CharIndexOf(text(), selectionEnd()) - CharIndexOf(text(), selectionStart());
  }
  void SetSelection(int Start, int Length) override {
    int s = Utf16IndexOf(text(), Start);
    // The end is found from the text's start, because characters differ in width: a Length of 1
    // over an emoji makes e - s equal to 2.
    int e = Utf16IndexOf(text(), Start + Length);
    setSelection(s, e - s);
  }
  std::string SelText() override { return FromQString(selectedText()); }
  void ReplaceSelection(const std::string& Text) override {
    QSignalBlocker quiet(this);
    // insert() replaces the selected text, or inserts at the cursor when nothing is selected.
    insert(ToQString(Text));
  }
  void Undo() override { undo(); }
  void SetReadOnly(bool ReadOnly) override { setReadOnly(ReadOnly); }
  // A limit of 0 or less means none was set; 32767 is QLineEdit's own default.
  void SetMaxLength(int MaxLength) override { setMaxLength(MaxLength > 0 ? MaxLength : 32767); }
  // Only zero or non-zero counts: the character shown as a mask is the style's, not Char.
  void SetPasswordChar(char32_t Char) override { setEchoMode(Char ? QLineEdit::Password : QLineEdit::Normal); }
  // setAlignment replaces the vertical part too, so centring has to be added each time.
  void SetAlignment(TAlignment Alignment) override { setAlignment(alignmentOf(Alignment) | Qt::AlignVCenter); }
  void SetTextHint(const std::string& Hint) override { setPlaceholderText(ToQString(Hint)); }
  void SetBorder(bool Border) override { setFrame(Border); }

 protected:
  QPalette::ColorRole colorRole() const override { return QPalette::Base; }
};

class TQtMemo : public TQtAdapter<QPlainTextEdit, TEditHandle> {
 public:
  explicit TQtMemo(TWidgetOwner* owner) : TQtAdapter(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(false);
    // In a scroll area the mouse events arrive at the viewport, not at the editor, so a filter is
    // placed there for the router.
    new TQtViewportFilter(viewport(), &router_);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
      if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o] { o->WidgetTextChanged(); });
    });
  }
  void SetText(const std::string& Text) override {
    QSignalBlocker quiet(this);
    setPlainText(ToQString(Text));
  }
  std::string GetText() override { return FromQString(toPlainText()); }
  int SelStart() override { return CharIndexOf(toPlainText(), textCursor().selectionStart()); }
  int SelLength() override {
    QTextCursor c = textCursor();
    QString t = toPlainText();
    return CharIndexOf(t, c.selectionEnd()) - CharIndexOf(t, c.selectionStart());
  }
  void SetSelection(int Start, int Length) override {
    // A line break is one character in this text and one cursor position, so indexes into the text
    // serve as positions in the document.
    QString t = toPlainText();
    QTextCursor c = textCursor();
    c.setPosition(Utf16IndexOf(t, Start));
    // KeepAnchor leaves the anchor at Start and moves only the other end. The cursor is a copy, so
    // nothing is selected until setTextCursor.
    c.setPosition(Utf16IndexOf(t, Start + Length), QTextCursor::KeepAnchor);
    setTextCursor(c);
  }
  std::string SelText() override {
    // Qt marks line breaks inside a selection with U+2029.
    return FromQString(textCursor().selectedText().replace(QChar(0x2029), QChar('\n')));
  }
  void ReplaceSelection(const std::string& Text) override {
    QSignalBlocker quiet(this);
    textCursor().insertText(ToQString(Text));
  }
  void Undo() override { undo(); }
  void SetReadOnly(bool ReadOnly) override { setReadOnly(ReadOnly); }
  // QPlainTextEdit has neither a length limit nor a password mode, so this call and the next do
  // nothing.
  void SetMaxLength(int) override {}
  void SetPasswordChar(char32_t) override {}
  void SetAlignment(TAlignment Alignment) override {
    // Changes a copy of the document's option, so that its other settings, such as tab stops, are
    // kept.
    QTextOption o = document()->defaultTextOption();
    o.setAlignment(alignmentOf(Alignment));
    document()->setDefaultTextOption(o);
  }
  void SetTextHint(const std::string& Hint) override { setPlaceholderText(ToQString(Hint)); }
  void SetBorder(bool Border) override { setFrameShape(Border ? QFrame::StyledPanel : QFrame::NoFrame); }
  void SetWordWrap(bool WordWrap) override { setLineWrapMode(WordWrap ? WidgetWidth : NoWrap); }
  void SetScrollBars(bool Horizontal, bool Vertical, bool Auto) override {
    // Auto only chooses how a wanted bar appears; an unwanted one is off either way.
    Qt::ScrollBarPolicy on = Auto ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOn;
    setHorizontalScrollBarPolicy(Horizontal ? on : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Vertical ? on : Qt::ScrollBarAlwaysOff);
  }

 protected:
  QPalette::ColorRole colorRole() const override { return QPalette::Base; }
};
}  // namespace

TEditHandle* NewEditAdapter(TWidgetOwner* Owner, bool MultiLine) {
  if (MultiLine) return new TQtMemo(Owner);
  return new TQtLineEdit(Owner);
}
