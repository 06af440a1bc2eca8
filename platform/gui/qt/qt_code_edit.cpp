// The code editor's window: a QPlainTextEdit that only shows what the control
// keeps. Its own key bindings and mouse handling are off, so every key reaches
// the control as the platform's layout-independent virtual key; line looks come
// from the control through a syntax highlighter that restyles a line only when
// the control says so; a gutter on the left is painted by the control.
#include <QPainter>
#include <algorithm>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/gui/code_edit_handle.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/qt/qt_keys.h"

namespace {
// The document mirrors the control's lines, one block per line, and changes through SetLines and
// ReplaceLines. Blocks that change, or that RestyleLines names, make the styler ask the control
// for the line's runs; gutter and dividers are asked for while painting. In the other direction
// the router passes on input, and vertical scrolling and resizing are reported as CodeViewChanged.
// The styler reads the editor's owner_ through its address, so clearing that one field in Release
// silences both.
QString joinLines(const std::vector<std::string>& lines) {
  QString text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) text += QChar('\n');
    text += ToQString(lines[i]);
  }
  return text;
}

class TQtCodeEdit;

class TQtLineStyler : public QSyntaxHighlighter {
 public:
  TQtLineStyler(QTextDocument* document, TCodeEditOwner** owner, TQtEventRouter* router)
      : QSyntaxHighlighter(document), owner_(owner), router_(router) {}

 protected:
  void highlightBlock(const QString& text) override {
    TCodeEditOwner* owner = *owner_;
    if (!owner) return;
    std::vector<TCodeEditRun> runs;
    int line = currentBlock().blockNumber();
    GuiEntry(router_->Owner()->WidgetControl(), [&] { runs = owner->CodeLineRuns(line); });
    // Columns count characters; without surrogate pairs in the line they are
    // UTF-16 indexes already, and otherwise they are mapped in one pass.
    std::vector<int> utf16Of;
    // The table gives the UTF-16 index of each character, skipping low halves and ending with the
    // line's length. For a letter, a surrogate pair and a letter it is 0, 1, 3, 4.
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return c.isHighSurrogate(); }))
      for (int i = 0; i <= text.size(); ++i)
        if (i == text.size() || !text.at(i).isLowSurrogate()) utf16Of.push_back(i);
    // Columns outside the line are clamped, so a run may reach past the end: in a line of 5
    // characters, Start 3 with Length 10 covers 3 to 5.
    auto utf16Index = [&](int chars) {
      if (utf16Of.empty()) return std::clamp(chars, 0, int(text.size()));
      return utf16Of[std::size_t(std::clamp(chars, 0, int(utf16Of.size()) - 1))];
    };
    for (const TCodeEditRun& run : runs) {
      int start = utf16Index(run.Start);
      int end = utf16Index(run.Start + run.Length);
      if (end <= start) continue;
      QTextCharFormat format;
      if (run.Foreground != clNone && run.Foreground != clDefault) format.setForeground(ToQColor(run.Foreground));
      if (run.Background != clNone && run.Background != clDefault) format.setBackground(ToQColor(run.Background));
      if (run.Style.Contains(fsBold)) format.setFontWeight(QFont::Bold);
      if (run.Style.Contains(fsItalic)) format.setFontItalic(true);
      if (run.Style.Contains(fsUnderline)) format.setFontUnderline(true);
      if (run.Style.Contains(fsStrikeOut)) format.setFontStrikeOut(true);
      // Where runs overlap the later one wins, since setFormat replaces the whole format of its
      // range.
      setFormat(start, end - start, format);
    }
  }

 private:
  TCodeEditOwner** owner_;
  TQtEventRouter* router_;
};

// Forwards painting and clicks to the editor, because the block geometry they need comes from
// protected members of QPlainTextEdit.
class TQtGutter : public QWidget {
 public:
  TQtGutter(QWidget* parent, TQtCodeEdit* editor) : QWidget(parent), editor_(editor) {}

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  TQtCodeEdit* editor_;
};

// Mouse input of the text area goes to the control alone; the wheel scrolls
// natively unless the control uses it.
class TQtCodeViewportFilter : public QObject {
 public:
  // The viewport is the filter's parent and deletes it, so the creator need not keep the pointer.
  TQtCodeViewportFilter(QWidget* viewport, TQtEventRouter* router) : QObject(viewport), router_(router) {
    viewport->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      // The answer is true whatever Route says; otherwise QPlainTextEdit would move its own cursor
      // and select text by itself.
      case QEvent::MouseMove: router_->Route(static_cast<QWidget*>(watched), e, QPoint()); return true;
      case QEvent::Wheel:
      case QEvent::ContextMenu: return router_->Route(static_cast<QWidget*>(watched), e, QPoint());
      case QEvent::Drop:
      case QEvent::DragEnter:
      case QEvent::DragMove: return true;
      default: return false;
    }
  }

 private:
  TQtEventRouter* router_;
};

// Lines are block numbers counted from 0, hidden ones included. Columns count characters and are
// converted to UTF-16 offsets before they reach a text cursor.
class TQtCodeEdit : public TQtAdapter<QPlainTextEdit, TCodeEditHandle> {
 public:
  TQtCodeEdit(TWidgetOwner* owner, TCodeEditOwner* codeOwner) : TQtAdapter(owner), owner_(codeOwner) {
    setFocusPolicy(Qt::StrongFocus);
    setTabChangesFocus(false);
    // One line stays one row; LinesInWindow and the line count in SetLineHidden rely on it.
    setLineWrapMode(NoWrap);
    // Otherwise the document would record each change made by the control as an undo step of its
    // own.
    setUndoRedoEnabled(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    new TQtCodeViewportFilter(viewport(), &router_);
    styler_ = new TQtLineStyler(document(), &owner_, &router_);
    gutter_ = new TQtGutter(this, this);
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& r, int dy) {
      // A nonzero dy means the text scrolled: the gutter's pixels move along and only the
      // uncovered strip is painted. Otherwise just the rows that changed are painted again.
      if (dy) gutter_->scroll(0, dy);
      else gutter_->update(0, r.y(), gutter_->width(), r.height());
      if (dy && owner_) GuiEntry(controlObject(), [this] { owner_->CodeViewChanged(); });
    });
  }

  void Release() override {
    // Must come before the base detaches the router: the styler checks only owner_ and then uses
    // the router's owner. The window also lives on until deleteLater takes effect, and events in
    // between find null here.
    owner_ = nullptr;
    TQtAdapter::Release();
  }

  // A document has at least one block, so an empty list and a list with one empty line look the
  // same here.
  void SetLines(const std::vector<std::string>& Lines) override { setPlainText(joinLines(Lines)); }

  // Replaces RemoveCount lines from First with NewLines. Newlines stand between blocks and not
  // after the last one, so replacing, inserting, and removing in the middle or at the end each
  // need their own range to keep the line count right.
  void ReplaceLines(int First, int RemoveCount, const std::vector<std::string>& NewLines) override {
    QTextDocument* doc = document();
    if (RemoveCount == 1 && NewLines.size() == 1 && replaceChangedPart(doc->findBlockByNumber(First), NewLines[0]))
      return;
    int blocks = doc->blockCount();
    QTextCursor c(doc);
    c.beginEditBlock();
    if (RemoveCount > 0 && !NewLines.empty()) {
      c.setPosition(doc->findBlockByNumber(First).position());
      QTextBlock last = doc->findBlockByNumber(First + RemoveCount - 1);
      // length() counts the block's separator, so the selection stops just before it and the next
      // line stays separate: "abc" at position 10 has length 4, and the selection ends at 13.
      c.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
      c.insertText(joinLines(NewLines));
    } else if (RemoveCount == 0) {
      if (First < blocks) {
        c.setPosition(doc->findBlockByNumber(First).position());
        // The newline at the end pushes the old line First down below the new ones.
        c.insertText(joinLines(NewLines) + QChar('\n'));
      } else {
        c.movePosition(QTextCursor::End);
        c.insertText(QChar('\n') + joinLines(NewLines));
      }
    } else if (First + RemoveCount < blocks) {
      c.setPosition(doc->findBlockByNumber(First).position());
      // Selecting up to the start of the first line kept takes the separators of the removed lines
      // along.
      c.setPosition(doc->findBlockByNumber(First + RemoveCount).position(), QTextCursor::KeepAnchor);
      c.removeSelectedText();
    } else if (First > 0) {
      // Nothing follows the removed lines, so the separator in front of them has to go instead;
      // left in place, it would leave an empty line at the end.
      QTextBlock before = doc->findBlockByNumber(First - 1);
      c.setPosition(before.position() + before.length() - 1);
      c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      c.removeSelectedText();
    } else {
      c.select(QTextCursor::Document);
      c.removeSelectedText();
    }
    c.endEditBlock();
  }

  // Typing changes a line in one place: only the characters that differ are
  // replaced, so the document re-lays out less than the whole line. A line
  // whose text stays takes the general path, which restyles it.
  bool replaceChangedPart(const QTextBlock& Block, const std::string& NewLine) {
    if (!Block.isValid()) return false;
    const QString before = Block.text();
    const QString after = ToQString(NewLine);
    if (before == after) return false;
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head)) ++head;
    // The tail may only use what the head left over, so the two never overlap: from "aa" to "aaa"
    // the head is 2, the tail 0, and one character is inserted at offset 2.
    qsizetype tail = 0;
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail)) ++tail;
    // Never between the halves of a surrogate pair.
    if (head > 0 && before.at(head - 1).isHighSurrogate()) --head;
    if (tail > 0 && before.at(before.size() - tail).isLowSurrogate()) --tail;
    QTextCursor c(document());
    // In an edit block the cursor does not lay the line out to find its own
    // place; the line is laid out once when it is shown.
    c.beginEditBlock();
    c.setPosition(Block.position() + int(head));
    c.setPosition(Block.position() + int(before.size() - tail), QTextCursor::KeepAnchor);
    // The middle part may be empty, and then the selection is just deleted: "abcd" to "ad" selects
    // "bc" and inserts nothing.
    c.insertText(after.mid(head, after.size() - head - tail));
    c.endEditBlock();
    return true;
  }

  // The text is left alone and only the looks are asked for again. A Count that runs past the last
  // line stops there.
  void RestyleLines(int First, int Count) override {
    for (QTextBlock b = document()->findBlockByNumber(First); b.isValid() && Count > 0; b = b.next(), --Count)
      styler_->rehighlightBlock(b);
  }

  void SetCaret(int Line, int Col, bool Overwrite) override {
    QTextBlock b = document()->findBlockByNumber(Line);
    if (!b.isValid()) return;
    // Placing a cursor lays its line out again: skipped when the edit already
    // left the window's cursor there.
    const int position = b.position() + Utf16IndexOf(b.text(), Col);
    const QTextCursor current = textCursor();
    // A selection in the window's cursor would be painted beside the areas from SetAreas, so it is
    // dropped even when the position is already right.
    if (current.position() != position || current.hasSelection()) {
      QTextCursor c(b);
      c.setPosition(position);
      setTextCursor(c);
    }
    const int width = Overwrite ? fontMetrics().horizontalAdvance(QChar('W')) : 1;
    if (cursorWidth() != width) setCursorWidth(width);
  }

  // The list given replaces the one before it, so it must hold all areas to be shown; an empty
  // list clears them.
  void SetAreas(const std::vector<TCodeEditArea>& Areas) override {
    QList<QTextEdit::ExtraSelection> list;
    for (const TCodeEditArea& a : Areas) {
      QTextBlock b = document()->findBlockByNumber(a.Line);
      if (!b.isValid()) continue;
      QTextEdit::ExtraSelection s;
      s.cursor = QTextCursor(b);
      QString text = b.text();
      if (a.EndCol < 0) {
        // A negative EndCol means the whole line. The cursor selects nothing then, and this
        // property carries the colour across the full width of the window.
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
      } else {
        s.cursor.setPosition(b.position() + Utf16IndexOf(text, a.StartCol));
        s.cursor.setPosition(b.position() + Utf16IndexOf(text, a.EndCol), QTextCursor::KeepAnchor);
      }
      s.format.setBackground(ToQColorOr(a.Background, palette().highlight().color()));
      if (a.Foreground != clNone)
        s.format.setForeground(ToQColorOr(a.Foreground, palette().highlightedText().color()));
      list.append(s);
    }
    setExtraSelections(list);
  }

  void SetLineHidden(int Line, bool Hidden) override {
    QTextBlock b = document()->findBlockByNumber(Line);
    if (!b.isValid() || b.isVisible() == !Hidden) return;
    b.setVisible(!Hidden);
    // Qt adds up these counts to find rows and the scroll range, so a hidden line must count 0 or
    // the range would still include it.
    b.setLineCount(Hidden ? 0 : 1);
    // Changing visibility does not lay the text out again by itself; marking the block dirty does.
    document()->markContentsDirty(b.position(), b.length());
    viewport()->update();
    gutter_->update();
  }

  // The distance is in pixels of the font in use now, so a change of font needs another call.
  void SetTabWidth(int Chars) override { setTabStopDistance(fontMetrics().horizontalAdvance(QChar(' ')) * Chars); }
  void ScrollCaretIntoView() override { ensureCursorVisible(); }
  int TopLine() override { return firstVisibleBlock().blockNumber(); }
  void SetTopLine(int Line) override {
    QTextBlock b = document()->findBlockByNumber(Line);
    if (b.isValid()) verticalScrollBar()->setValue(b.firstLineNumber());
  }
  int LinesInWindow() override {
    int h = fontMetrics().lineSpacing();
    // Counts whole lines only; a last line that is partly visible is left out.
    return h > 0 ? viewport()->height() / h : 0;
  }
  TPoint PositionAt(int X, int Y) override {
    QTextCursor c = cursorForPosition(QPoint(X, Y));
    QTextBlock b = c.block();
    int col = CharIndexOf(b.text(), c.position() - b.position());
    // Right of the line's end the column goes on in blanks.
    QRectF r = blockBoundingGeometry(b).translated(contentOffset());
    int space = fontMetrics().horizontalAdvance(QChar(' '));
    int endX = int(r.left()) + fontMetrics().horizontalAdvance(b.text()) + int(document()->documentMargin());
    // Adding half a blank picks the nearest column: with blanks 8 pixels wide, 13 pixels past the
    // end add (13 + 4) / 8 = 2 columns.
    if (space > 0 && X > endX && col == CharIndexOf(b.text(), b.text().size())) col += (X - endX + space / 2) / space;
    return {col, b.blockNumber()};
  }
  TRect CaretRect() override {
    QRect r = cursorRect();
    // QRect's right and bottom are the last pixels inside, while TRect's edges lie one beyond: a
    // caret 1 pixel wide at 20 gives 20 to 21.
    return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
  }
  void UpdateGutter() override {
    if (!owner_) return;
    int width = 0;
    GuiEntry(controlObject(), [&] { width = owner_->CodeGutterWidth(); });
    // New margins resize the viewport, which leads to resizeEvent and another CodeViewChanged, so
    // they are set only when the width differs.
    if (width != viewportMargins().left()) setViewportMargins(width, 0, 0, 0);
    placeGutter();
    gutter_->update();
  }

  void paintGutter(QPainter& painter, int width, int height) {
    if (!owner_) return;
    std::vector<TCodeEditGutterRow> rows;
    // Each line starts where the one above ends, as the text area places them.
    QPointF offset = contentOffset();
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
      QRectF r = blockBoundingRect(b).translated(offset);
      offset.ry() += r.height();
      if (!b.isVisible()) continue;
      // Stopping below the window keeps the work to the lines in view, however long the document
      // is.
      if (r.top() > height) break;
      rows.push_back({b.blockNumber(), int(r.top()), int(r.height())});
    }
    TPainterDevice device(painter, width, height);
    GuiEntry(controlObject(), [&] { owner_->CodeGutterPaint(&device, rows); });
  }
  void gutterClick(QMouseEvent* e) {
    if (!owner_) return;
    // Gutter and viewport start at the same height, so the gutter's y can be used as a viewport
    // position; x is 0 because only the line matters.
    QTextCursor c = cursorForPosition(QPoint(0, int(e->position().y())));
    int line = c.block().blockNumber();
    TMouseButton button = e->button() == Qt::RightButton    ? mbRight
                          : e->button() == Qt::MiddleButton ? mbMiddle
                                                            : mbLeft;
    TShiftState shift = ShiftStateOf(e->modifiers(), e->buttons());
    int x = int(e->position().x());
    GuiEntry(controlObject(), [&] { owner_->CodeGutterClick(button, shift, x, line); });
  }

 protected:
  // The control does all editing; what reaches the native window is dropped.
  void keyPressEvent(QKeyEvent* e) override { e->accept(); }
  void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
  void inputMethodEvent(QInputMethodEvent* e) override { e->accept(); }
  void paintEvent(QPaintEvent* e) override {
    QPlainTextEdit::paintEvent(e);
    // Drawn after the base has painted, so that text and area backgrounds do not cover the
    // dividers.
    paintDividers(e->rect());
  }
  void resizeEvent(QResizeEvent* e) override {
    QPlainTextEdit::resizeEvent(e);
    // The gutter is a plain child that no layout manages, so it has to be placed again after each
    // resize.
    placeGutter();
    if (owner_) GuiEntry(controlObject(), [this] { owner_->CodeViewChanged(); });
  }
  // A text area fills its background from Base, so SetColor has to change that role instead of
  // Window.
  QPalette::ColorRole colorRole() const override { return QPalette::Base; }

 private:
  // A divider is the last pixel row of its line, so repainting the line
  // repaints it too.
  void paintDividers(const QRect& Area) {
    if (!owner_) return;
    QPainter painter(viewport());
    QPointF offset = contentOffset();
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
      QRectF r = blockBoundingRect(b).translated(offset);
      offset.ry() += r.height();
      if (!b.isVisible()) continue;
      if (r.top() > Area.bottom()) break;
      if (r.bottom() < Area.top()) continue;
      TColor color = clNone;
      GuiEntry(controlObject(), [&] { color = owner_->CodeLineDivider(b.blockNumber()); });
      if (color == clNone || !owner_) continue;
      painter.setPen(ToQColor(color));
      // bottom() lies one past the line's last pixel row: a line from 0 with height 16 gets its
      // divider at 15.
      const int y = int(r.bottom()) - 1;
      painter.drawLine(Area.left(), y, Area.right(), y);
    }
  }
  // Fills the strip that the left viewport margin keeps free, so the margin must be set before
  // this is called.
  void placeGutter() {
    QRect r = contentsRect();
    gutter_->setGeometry(r.left(), r.top(), viewportMargins().left(), r.height());
  }

  TObject* controlObject() { return Owner() ? Owner()->WidgetControl() : nullptr; }

  TCodeEditOwner* owner_;
  TQtLineStyler* styler_;
  TQtGutter* gutter_;
};

void TQtGutter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  editor_->paintGutter(painter, width(), height());
}

void TQtGutter::mousePressEvent(QMouseEvent* e) { editor_->gutterClick(e); }
}  // namespace

// CodeOwner is kept as a bare pointer and has to stay alive until Release.
TCodeEditHandle* NewCodeEditAdapter(TWidgetOwner* Owner, TCodeEditOwner* CodeOwner) {
  return new TQtCodeEdit(Owner, CodeOwner);
}
