// List boxes (QListWidget) and combo boxes (QComboBox): the items are the
// control's, shown as they are; only the user's choices are reported.
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/gui/qt/canvas_device.h"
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

// The items of a list: their size (item height, column width) and, for lists
// the owner draws, their painting by the control.
class TQtItemDelegate : public QStyledItemDelegate {
 public:
  TQtItemDelegate(QObject* parent, TQtEventRouter* router) : QStyledItemDelegate(parent), router_(router) {}
  int ItemHeight = 0;   // 0: Qt's
  int ColumnWidth = 0;  // 0: Qt's
  bool OwnerDraw = false;
  // When not negative, every item is measured as this one (see
  // TQtListBox::chooseItemSizing).
  int SizeSampleRow = -1;

  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    TWidgetOwner* owner = router_->Owner();
    if (!OwnerDraw || !owner) return QStyledItemDelegate::paint(p, o, i);
    TOwnerDrawState state;
    if (o.state & QStyle::State_Selected) state.Include(odSelected);
    if (o.state & QStyle::State_HasFocus) state.Include(odFocused);
    if (!(o.state & QStyle::State_Enabled)) state.Include(odDisabled);
    TRect r = Bounds(o.rect.x(), o.rect.y(), o.rect.width(), o.rect.height());
    p->save();
    TPainterDevice device(*p, r.Right, r.Bottom);
    GuiEntry(owner->WidgetControl(), [&] { owner->WidgetDrawItem(&device, i.row(), r, state); });
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QSize s = QStyledItemDelegate::sizeHint(o, SizeSampleRow < 0 ? i : i.siblingAtRow(SizeSampleRow));
    if (ItemHeight > 0) s.setHeight(ItemHeight);
    if (ColumnWidth > 0) s.setWidth(ColumnWidth);
    return s;
  }

 private:
  TQtEventRouter* router_;
};

class TQtListBox : public TQtAdapter<QListWidget, TListHandle> {
 public:
  explicit TQtListBox(TWidgetOwner* owner) : TQtAdapter(owner), delegate_(new TQtItemDelegate(this, &router_)) {
    setItemDelegate(delegate_);
    setResizeMode(Adjust);
    setFocusPolicy(Qt::StrongFocus);
    new TQtViewportFilter(viewport(), &router_);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
      if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o] { o->WidgetSelectionChanged(); });
    });
  }
  // Only the rows that differ from the shown ones are replaced (adding a line
  // to a long list makes one row, not all of them again); as after a full
  // refill, nothing is selected or current afterwards.
  void SetItems(const std::vector<std::string>& Items) override {
    QSignalBlocker quiet(this);
    std::size_t same = 0;
    const std::size_t shared = std::min(Items.size(), shown_.size());
    while (same < shared && Items[same] == shown_[same]) ++same;
    std::size_t sameEnd = 0;
    while (sameEnd < shared - same && Items[Items.size() - 1 - sameEnd] == shown_[shown_.size() - 1 - sameEnd])
      ++sameEnd;
    const std::size_t removed = shown_.size() - same - sameEnd, added = Items.size() - same - sameEnd;
    clearSelection();
    setCurrentRow(-1);
    if (removed == 0 && added == 0) return;
    delegate_->SizeSampleRow = -1;
    if (removed == shown_.size()) {
      clear();
    } else {
      for (std::size_t i = 0; i < removed; ++i) delete takeItem(int(same));  // takeItem hands the row over
    }
    const auto first = Items.begin() + std::ptrdiff_t(same), last = first + std::ptrdiff_t(added);
    insertItems(int(same), toList({first, last}));
    shown_.erase(shown_.begin() + std::ptrdiff_t(same), shown_.begin() + std::ptrdiff_t(same + removed));
    shown_.insert(shown_.begin() + std::ptrdiff_t(same), first, last);
    const QFontMetrics metrics(font());
    advances_.erase(advances_.begin() + std::ptrdiff_t(same), advances_.begin() + std::ptrdiff_t(same + removed));
    advances_.insert(advances_.begin() + std::ptrdiff_t(same), added, 0);
    for (std::size_t r = same; r < same + added; ++r) advances_[r] = advanceOf(metrics, int(r));
    chooseItemSizing();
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
  void SetItemHeight(int Height) override {
    delegate_->ItemHeight = Height;
    relayout();
  }
  void SetOwnerDraw(bool OwnerDraw) override {
    delegate_->OwnerDraw = OwnerDraw;
    viewport()->update();
  }
  void SetColumns(int Columns) override {
    columns_ = Columns;
    setFlow(TopToBottom);
    setWrapping(Columns > 0);
    relayout();
  }
  void SetIntegralHeight(bool Integral) override {
    integral_ = Integral;
    SetBounds(bounds_);
  }
  void SetBounds(const TRect& R) override {
    bounds_ = R;
    int h = R.Height();
    if (integral_) {
      int frame = 2 * frameWidth();
      int row = delegate_->ItemHeight > 0 ? delegate_->ItemHeight
                : count() > 0             ? sizeHintForRow(0)
                                          : fontMetrics().height();
      if (row > 0) h = frame + std::max(1, (h - frame) / row) * row;
    }
    setGeometry(R.Left, R.Top, R.Width(), h);
  }

 protected:
  QPalette::ColorRole colorRole() const override { return QPalette::Base; }
  void resizeEvent(QResizeEvent* e) override {
    QListWidget::resizeEvent(e);
    if (columns_ > 0) relayout();
  }
  void changeEvent(QEvent* e) override {
    QListWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
      const QFontMetrics metrics(font());
      for (int r = 0; r < count(); ++r) advances_[std::size_t(r)] = advanceOf(metrics, r);
      chooseItemSizing();
    }
  }

 private:
  // The view lays the items out again when it next needs their places, so
  // settings made one after another cost one layout, not one each.
  void relayout() {
    delegate_->ColumnWidth = columns_ > 0 ? std::max(1, viewport()->width() / columns_) : 0;
    scheduleDelayedItemsLayout();
  }
  // Laying out asks every item for its size, which in a long list costs more
  // than the rest of showing it. Items of one line each are one line high, so
  // the widest of them, found by the text's advance in the font (a fraction of
  // what the view's measuring costs, and kept per item), is measured for all:
  // the horizontal extent stays that of the widest item. An item of several
  // lines keeps every item measured by itself.
  int advanceOf(const QFontMetrics& Metrics, int Row) const {
    const QString text = item(Row)->text();
    if (text.contains(QLatin1Char('\n')) || text.contains(QChar::LineSeparator) ||
        text.contains(QChar::ParagraphSeparator))
      return -1;
    return Metrics.horizontalAdvance(text);
  }
  void chooseItemSizing() {
    int widest = -1, widestAdvance = -1;
    for (std::size_t r = 0; r < advances_.size(); ++r) {
      if (advances_[r] < 0) {
        widest = -1;
        break;
      }
      if (advances_[r] > widestAdvance) widest = int(r), widestAdvance = advances_[r];
    }
    delegate_->SizeSampleRow = widest;
    setUniformItemSizes(widest >= 0);
    scheduleDelayedItemsLayout();
  }
  // The texts of the rows as the control gave them, and each one's advance
  // in the font (-1: several lines).
  std::vector<std::string> shown_;
  std::vector<int> advances_;
  TQtItemDelegate* delegate_;
  TRect bounds_;
  int columns_ = 0;
  bool integral_ = false;
};

class TQtComboBox : public TQtAdapter<QComboBox, TComboHandle> {
 public:
  explicit TQtComboBox(TWidgetOwner* owner)
      : TQtAdapter(owner), delegate_(new TQtItemDelegate(this, &router_)), nativeDelegate_(itemDelegate()) {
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
  void SetOwnerDraw(bool OwnerDraw, int ItemHeight) override {
    delegate_->OwnerDraw = OwnerDraw;
    delegate_->ItemHeight = ItemHeight;
    setItemDelegate(OwnerDraw ? delegate_ : nativeDelegate_);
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
  // An owner-drawn list shows its chosen item drawn by the owner as well.
  void paintEvent(QPaintEvent* e) override {
    TWidgetOwner* owner = Owner();
    if (!delegate_->OwnerDraw || !owner || isEditable() || currentIndex() < 0) return QComboBox::paintEvent(e);
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    TOwnerDrawState state{odComboBoxEdit};
    if (hasFocus()) state.Include(odSelected), state.Include(odFocused);
    TPainterDevice device(p, width(), height());
    int index = currentIndex();
    GuiEntry(owner->WidgetControl(),
             [&] { owner->WidgetDrawItem(&device, index, Bounds(r.x(), r.y(), r.width(), r.height()), state); });
  }

 private:
  void report(bool open) {
    if (TWidgetOwner* o = Owner()) GuiEntry(o->WidgetControl(), [o, open] { o->WidgetDropDown(open); });
  }
  TQtItemDelegate* delegate_;
  QAbstractItemDelegate* nativeDelegate_;
};
}  // namespace

TListHandle* NewListBoxAdapter(TWidgetOwner* Owner) { return new TQtListBox(Owner); }

TComboHandle* NewComboBoxAdapter(TWidgetOwner* Owner) { return new TQtComboBox(Owner); }
