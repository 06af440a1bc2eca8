/*
 * Paints parts of controls and their texts on a canvas by turning a part and its state bits into
 * Qt style options for one shared Fusion style. DrawElement and DrawText look up the device behind
 * the canvas, change its painter between save and restore, and then call Drawn() on the device.
 * initOption does the common translation of state, and the cases of drawPart adjust the result for
 * their part. The measuring methods ask the same style, so sizes and content areas agree with what
 * is painted.
 */
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <memory>

#include "platform/gui/canvas.h"
#include "platform/gui/qt/canvas_device.h"
#include "platform/gui/qt/qt_convert.h"
#include "platform/gui/theme_services.h"

namespace {
QRect toQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// QRect's right() and bottom() name the last pixel inside, while TRect's edges lie one past it,
// hence the + 1. Left 10 and width 100 give right() 109 and so Right 110.
TRect fromQRect(const QRect& r) { return Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1); }

// Draws with Fusion so that painted controls look the same under every desktop
// and in the offscreen tests.
class TQtThemeServices : public TThemeServices {
 public:
  // The factory hands over a new style object, which style_ owns.
  TQtThemeServices() : style_(QStyleFactory::create("Fusion")) {}

  void DrawElement(TCanvas* Canvas, const TThemedElementDetails& Details, const TRect& R) override {
    TCanvasDevice* dev = device(Canvas);
    if (!dev || R.Width() <= 0 || R.Height() <= 0) return;
    QPainter& p = dev->Painter();
    p.save();
    // The painter may still carry another composition mode or antialiasing from earlier drawing;
    // both are set here and undone by restore().
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::Antialiasing, false);
    drawPart(p, Details, toQRect(R));
    p.restore();
    dev->Drawn();
  }

  void DrawText(TCanvas* Canvas, const TThemedElementDetails& Details, const std::string& Text, const TRect& R,
                std::uint32_t Flags) override {
    TCanvasDevice* dev = device(Canvas);
    if (!dev || Text.empty()) return;
    QPainter& p = dev->Painter();
    p.save();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QFont font = ToQFont(*Canvas->Font());
    p.setFont(font);
    QRect qr = toQRect(R);
    QString text = ToQString(Text);
    // Shortened before drawing and measured with the font set on the painter, so that the cut text
    // fits the width of the rectangle.
    if (Flags & ttfEndEllipsis) text = QFontMetrics(font).elidedText(text, Qt::ElideRight, qr.width());
    QPalette pal = palette(Details.State);
    style_->drawItemText(&p, qr, alignment(Flags), pal, !(Details.State & tstDisabled), text, textRole(Details));
    p.restore();
    dev->Drawn();
  }

  // Gives the natural size of the indicators; 0 by 0 means the part has none and takes whatever
  // rectangle it is given.
  TSize GetDetailSize(const TThemedElementDetails& Details) override {
    switch (Details.Part) {
      case TThemedPart::CheckBox:
        return {style_->pixelMetric(QStyle::PM_IndicatorWidth), style_->pixelMetric(QStyle::PM_IndicatorHeight)};
      case TThemedPart::RadioButton:
        return {style_->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth),
                style_->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight)};
      case TThemedPart::TreeExpander: return {9, 9};
      default: return {0, 0};
    }
  }

  TRect ContentRect(const TThemedElementDetails& Details, const TRect& R) override {
    int inset = 0;
    switch (Details.Part) {
      case TThemedPart::HeaderItem: inset = style_->pixelMetric(QStyle::PM_HeaderMargin) / 2; break;
      case TThemedPart::PushButton: {
        QStyleOptionButton o;
        // The style computes the contents from the option's rectangle and state, so the option has
        // to be filled first.
        initOption(o, Details.State, toQRect(R));
        return fromQRect(style_->subElementRect(QStyle::SE_PushButtonContents, &o, nullptr));
      }
      case TThemedPart::ToolButton:
      case TThemedPart::Tab: inset = 3; break;
      case TThemedPart::StatusPanel:
      case TThemedPart::Frame: inset = style_->pixelMetric(QStyle::PM_DefaultFrameWidth); break;
      default: break;
    }
    // The far edges never pass the near ones. A tab from 0 to 4 with inset 3 gives left 3 and
    // right max(3, 1) = 3, an empty width instead of a negative one.
    return Rect(R.Left + inset, R.Top + inset, std::max(R.Left + inset, R.Right - inset),
                std::max(R.Top + inset, R.Bottom - inset));
  }

 private:
  static TCanvasDevice* device(TCanvas* canvas) { return canvas ? TCanvasDevice::Find(canvas->Handle()) : nullptr; }

  // Works on a copy, so choosing the color group leaves the application's own palette as it was.
  static QPalette palette(std::uint32_t state) {
    QPalette pal = QApplication::palette();
    pal.setCurrentColorGroup(state & tstDisabled ? QPalette::Disabled : QPalette::Active);
    return pal;
  }

  static QPalette::ColorRole textRole(const TThemedElementDetails& d) {
    // Selection is tested before the part, so a selected item gets the highlighted text color
    // whatever part it is.
    if (d.State & tstSelected) return QPalette::HighlightedText;
    switch (d.Part) {
      case TThemedPart::HeaderItem:
      case TThemedPart::PushButton:
      case TThemedPart::ToolButton:
      case TThemedPart::Tab:
      case TThemedPart::ToolBar:
      case TThemedPart::StatusPanel: return QPalette::ButtonText;
      default: return QPalette::Text;
    }
  }

  static int alignment(std::uint32_t flags) {
    // Centering wins when flags conflict, and left and top apply when none is given. ttfCenter
    // with ttfRight and no vertical flag therefore gives AlignHCenter with AlignTop.
    int a = flags & ttfCenter ? Qt::AlignHCenter : flags & ttfRight ? Qt::AlignRight : Qt::AlignLeft;
    a |= flags & ttfVCenter ? Qt::AlignVCenter : flags & ttfBottom ? Qt::AlignBottom : Qt::AlignTop;
    if (flags & ttfWordBreak) a |= Qt::TextWordWrap;
    else a |= Qt::TextSingleLine;
    return a;
  }

  // Fills what the option types share. Sunken and Raised exclude each other here, and exactly one
  // of On, NoChange and Off is set, with checked winning over mixed. Callers change o.state
  // afterwards, since this call starts it from State_None.
  static void initOption(QStyleOption& o, std::uint32_t state, const QRect& r) {
    o.rect = r;
    o.palette = palette(state);
    o.state = QStyle::State_None;
    if (!(state & tstDisabled)) o.state |= QStyle::State_Enabled | QStyle::State_Active;
    if (state & tstHot) o.state |= QStyle::State_MouseOver;
    if (state & tstPressed) o.state |= QStyle::State_Sunken;
    else o.state |= QStyle::State_Raised;
    if (state & tstChecked) o.state |= QStyle::State_On;
    else if (state & tstMixed) o.state |= QStyle::State_NoChange;
    else o.state |= QStyle::State_Off;
    if (state & tstFocused) o.state |= QStyle::State_HasFocus;
    if (state & tstSelected) o.state |= QStyle::State_Selected;
  }

  void drawPart(QPainter& p, const TThemedElementDetails& d, const QRect& r) {
    switch (d.Part) {
      case TThemedPart::HeaderItem: {
        QStyleOptionHeader o;
        initOption(o, d.State, r);
        // Painted as a section with neighbors on both sides, because the details carry no
        // position.
        o.position = QStyleOptionHeader::Middle;
        style_->drawControl(QStyle::CE_HeaderSection, &o, &p, nullptr);
        break;
      }
      case TThemedPart::PushButton: {
        QStyleOptionButton o;
        initOption(o, d.State, r);
        // Draws the bevel without a label; the caption is drawn separately through DrawText.
        style_->drawControl(QStyle::CE_PushButtonBevel, &o, &p, nullptr);
        break;
      }
      case TThemedPart::ToolButton: {
        QStyleOptionToolButton o;
        initOption(o, d.State, r);
        // A flat tool button shows its panel only while hot, pressed or down.
        if (!(d.State & (tstHot | tstPressed | tstChecked))) o.state &= ~QStyle::State_Raised;
        // A tool button that stays down looks pressed even when tstPressed is not set.
        if (d.State & tstChecked) o.state |= QStyle::State_Sunken;
        style_->drawPrimitive(QStyle::PE_PanelButtonTool, &o, &p, nullptr);
        break;
      }
      case TThemedPart::CheckBox: {
        QStyleOptionButton o;
        initOption(o, d.State, r);
        style_->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p, nullptr);
        break;
      }
      case TThemedPart::RadioButton: {
        QStyleOptionButton o;
        initOption(o, d.State, r);
        style_->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, &p, nullptr);
        break;
      }
      case TThemedPart::TreeExpander: {
        QStyleOption o;
        initOption(o, d.State, r);
        // The branch indicator shows an expander for an item with children, so this bit is set for
        // both the open and the closed form.
        o.state |= QStyle::State_Children;
        if (d.State & tstExpanded) o.state |= QStyle::State_Open;
        style_->drawPrimitive(QStyle::PE_IndicatorBranch, &o, &p, nullptr);
        break;
      }
      case TThemedPart::Tab: {
        QStyleOptionTab o;
        initOption(o, d.State, r);
        // The style marks the current tab by State_Selected, while callers may pass it as
        // tstChecked, which initOption alone would turn into State_On.
        if (d.State & tstChecked) o.state |= QStyle::State_Selected;
        o.position = QStyleOptionTab::Middle;
        style_->drawControl(QStyle::CE_TabBarTabShape, &o, &p, nullptr);
        break;
      }
      case TThemedPart::StatusPanel:
      case TThemedPart::Frame: {
        QStyleOptionFrame o;
        initOption(o, d.State, r);
        o.lineWidth = style_->pixelMetric(QStyle::PM_DefaultFrameWidth);
        // Frames and status panels are drawn sunken whether or not tstPressed is given.
        o.state |= QStyle::State_Sunken;
        style_->drawPrimitive(QStyle::PE_Frame, &o, &p, nullptr);
        break;
      }
      case TThemedPart::ToolBar: {
        QStyleOptionToolBar o;
        initOption(o, d.State, r);
        style_->drawControl(QStyle::CE_ToolBar, &o, &p, nullptr);
        break;
      }
    }
  }

  std::unique_ptr<QStyle> style_;
};
}  // namespace

TThemeServices& ThemeServices() {
  // Must run before the static below is built, since its constructor creates a style and the
  // palette is read from the application. Later calls find the application and return at once.
  EnsureGuiApplication();
  static TQtThemeServices services;
  return services;
}
