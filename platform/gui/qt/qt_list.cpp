// List boxes (QListWidget) and combo boxes (QComboBox): the items are the
// control's, shown as they are; only the user's choices are reported.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

#include "platform/gui/qt/qt_adapter.h"
#include "platform/gui/qt/qt_adapters.h"
#include "platform/gui/qt/qt_convert.h"

namespace {
QStringList toList(const std::vector<std::string>& items) {
  QStringList l;
  l.reserve(qsizetype(items.size()));
  for (const std::string& s : items) l << ToQString(s);
  return l;
}

class TQtListBox : public TQtAdapter<QListWidget, TListHandle> {
 public:
  explicit TQtListBox(TWidgetOwner* owner) : TQtAdapter(owner) {
    setFocusPolicy(Qt::StrongFocus);
    new TQtViewportFilter(viewport(), &router_);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
      if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o] { o->WidgetSelectionChanged(); });
    });
  }
  void SetItems(const std::vector<std::string>& Items) override {
    QSignalBlocker quiet(this);
    clear();
    addItems(toList(Items));
  }
  int ItemIndex() override { return currentRow(); }
  void SetItemIndex(int Index) override {
    QSignalBlocker quiet(this);
    if (Index < 0) {
      clearSelection();
      setCurrentRow(-1);
    } else {
      setCurrentRow(Index, selectionMode() == SingleSelection ? QItemSelectionModel::ClearAndSelect
                                                                : QItemSelectionModel::Current);
    }
  }
  bool Selected(int Index) override {
    QListWidgetItem* i = item(Index);
    return i && i->isSelected();
  }
  void SetSelected(int Index, bool Sel) override {
    QSignalBlocker quiet(this);
    if (QListWidgetItem* i = item(Index)) i->setSelected(Sel);
  }
  void SetMultiSelect(bool Multi, bool Extended) override {
    setSelectionMode(!Multi ? SingleSelection : Extended ? ExtendedSelection : MultiSelection);
  }
  int TopIndex() override {
    QListWidgetItem* i = itemAt(0, 0);
    return i ? row(i) : 0;
  }
  void SetTopIndex(int Index) override {
    if (QListWidgetItem* i = item(Index)) scrollToItem(i, PositionAtTop);
  }
  int ItemAt(int X, int Y) override {
    QListWidgetItem* i = itemAt(X, Y);
    return i ? row(i) : -1;
  }
  TRect ItemRect(int Index) override {
    QListWidgetItem* i = item(Index);
    QRect r = i ? visualItemRect(i) : QRect();
    return Bounds(r.x(), r.y(), r.width(), r.height());
  }
  void SetItemHeight(int) override {}

 protected:
  QPalette::ColorRole colorRole() const override { return QPalette::Base; }
};

class TQtComboBox : public TQtAdapter<QComboBox, TComboHandle> {
 public:
  explicit TQtComboBox(TWidgetOwner* owner) : TQtAdapter(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(NoInsert);
    connect(this, &QComboBox::activated, this, [this] {
      if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o] { o->WidgetSelectionChanged(); });
    });
    connect(this, &QComboBox::editTextChanged, this, [this] {
      if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o] { o->WidgetTextChanged(); });
    });
  }
  void SetItems(const std::vector<std::string>& Items) override {
    QSignalBlocker quiet(this);
    QString text = currentText();
    clear();
    addItems(toList(Items));
    setCurrentIndex(-1);
    if (isEditable()) setEditText(text);
  }
  int ItemIndex() override { return currentIndex(); }
  void SetItemIndex(int Index) override {
    QSignalBlocker quiet(this);
    setCurrentIndex(Index);
  }
  void SetText(const std::string& Text) override {
    QSignalBlocker quiet(this);
    if (isEditable()) setEditText(ToQString(Text));
    else setCurrentIndex(findText(ToQString(Text)));
  }
  std::string GetText() override { return FromQString(currentText()); }
  void SetEditable(bool Editable) override {
    QSignalBlocker quiet(this);
    setEditable(Editable);
    if (lineEdit() && !lineEdit()->property("velkoRouted").toBool()) {
      lineEdit()->setProperty("velkoRouted", true);
      new TQtViewportFilter(lineEdit(), &router_);
    }
  }
  bool DroppedDown() override { return view()->isVisible(); }
  void SetDroppedDown(bool Down) override {
    if (Down) showPopup();
    else hidePopup();
  }
  void SetDropDownCount(int Count) override { setMaxVisibleItems(std::max(1, Count)); }
  void SetMaxLength(int MaxLength) override {
    if (lineEdit()) lineEdit()->setMaxLength(MaxLength > 0 ? MaxLength : 32767);
  }
  int SelStart() override {
    QLineEdit* e = lineEdit();
    if (!e) return 0;
    return CharIndexOf(e->text(), e->hasSelectedText() ? e->selectionStart() : e->cursorPosition());
  }
  int SelLength() override {
    QLineEdit* e = lineEdit();
    if (!e || !e->hasSelectedText()) return 0;
    return CharIndexOf(e->text(), e->selectionEnd()) - CharIndexOf(e->text(), e->selectionStart());
  }
  void SetSelection(int Start, int Length) override {
    if (QLineEdit* e = lineEdit()) {
      int s = Utf16IndexOf(e->text(), Start);
      e->setSelection(s, Utf16IndexOf(e->text(), Start + Length) - s);
    }
  }
  void showPopup() override {
    QComboBox::showPopup();
    report(true);
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    report(false);
  }

 protected:
  QPalette::ColorRole colorRole() const override { return QPalette::Base; }

 private:
  void report(bool open) {
    if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o, open] { o->WidgetDropDown(open); });
  }
};
}  // namespace

TListHandle* NewListBoxAdapter(TWidgetOwner* Owner) { return new TQtListBox(Owner); }

TComboHandle* NewComboBoxAdapter(TWidgetOwner* Owner) { return new TQtComboBox(Owner); }
