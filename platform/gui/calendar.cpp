/*
 * Draws one month as a table of six weeks and keeps a single chosen day in date_, a whole number
 * with no time part. The mouse, the keys and the date setters all end in moveTo, which stores the
 * day, asks for a repaint and runs the events. The month shown is not stored: it follows from
 * date_, so choosing a day in another month turns the page. Painting and hit testing share the
 * same size helpers, which keeps clicks in line with the drawn cells.
 */
#include "platform/gui/calendar.h"

#include <cmath>

#include "platform/classes/publish.h"
#include "platform/gui/canvas.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/keys.h"
#include "platform/rtl/format_settings.h"

using namespace Published;
using namespace SharedControlProperty;

namespace {
constexpr const char* settingNames[] = {"dsShowHeadings", "dsShowDayNames", "dsNoMonthChange", "dsShowWeekNumbers"};
constexpr const char* partNames[] = {"cpNoWhere",  "cpDate",       "cpWeekNumber", "cpTitle",
                                     "cpTitleBtn", "cpTitleMonth", "cpTitleYear"};
// Must equal the initial value of displaySettings_ in the header, as it is published as the
// default.
constexpr TDisplaySettings defaultSettings{dsShowHeadings, dsShowDayNames};
// Six rows are needed: a month of 31 days that starts on a Sunday takes 6 + 31 = 37 cells, more
// than five weeks hold.
constexpr int rows = 6, columns = 7;

// Monday 0 ... Sunday 6.
int mondayIndex(TDateTime day) { return (DayOfWeek(day) + 5) % 7; }

// The ISO week number of the week holding Day.
int isoWeek(TDateTime day) {
  // An ISO week belongs to the year of its Thursday. If 1 January is a Friday after a common year,
  // the Thursday is 31 December, 364 days after that year's first day, and the week is 364 / 7 + 1
  // = 53.
  const TDateTime thursday = day - mondayIndex(day) + 3;
  int y, m, d;
  DecodeDate(thursday, y, m, d);
  return int(std::floor((thursday - EncodeDate(y, 1, 1)) / 7)) + 1;
}
}  // namespace

constinit const TTypeInfo TI_TDisplaySetting = EnumTypeInfo("TDisplaySetting", settingNames);
constinit const TTypeInfo TI_TDisplaySettings = SetTypeInfo("TDisplaySettings", &TI_TDisplaySetting);
constinit const TTypeInfo TI_TCalendarPart = EnumTypeInfo("TCalendarPart", partNames);

VELKO_CLASS_DEFINE(TCustomCalendar, TCustomControl, nullptr)
VELKO_CLASS_DEFINE(TCalendar, TCustomCalendar, nullptr)

VELKO_PUBLISH(TCustomCalendar) {}
VELKO_PUBLISH(TCalendar) {
  using C = TCustomCalendar;
  // clang-format off
  P.List({
      Align, Anchors, AutoSize, BorderSpacing, Constraints,
      Property("DateTime", &TI_TDateTime, &C::DateTime, &C::SetDateTime),
      Property("DisplaySettings", &TI_TDisplaySettings, &C::DisplaySettings, &C::SetDisplaySettings)
          .Default(defaultSettings.Bits),
      DragCursor, DragMode, Enabled, Font, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop, Visible,
      Event("OnChange", &C::OnChange),
      OnChangeBounds, OnClick, OnContextPopup, OnDblClick,
      Event("OnDayChanged", &C::OnDayChanged),
      OnDragDrop, OnDragOver, OnEndDrag, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp,
      Event("OnMonthChanged", &C::OnMonthChanged),
      OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel, OnMouseWheelDown,
      OnMouseWheelUp, OnResize, OnStartDrag, OnUTF8KeyPress,
      Event("OnYearChanged", &C::OnYearChanged),
  });
  // clang-format on
}

TCustomCalendar::TCustomCalendar(TComponent* AOwner) : TCustomControl(AOwner), date_(std::floor(Now())) {
  SetBounds(0, 0, 220, 190);
  SetTabStop(true);
  SetParentColor(false);
}

// The fraction is cut off because moveTo and Paint compare days for exact equality.
void TCustomCalendar::SetDateTime(TDateTime v) { moveTo(std::floor(v)); }

std::string TCustomCalendar::Date() const { return DateToStr(date_); }

// A text that cannot be converted raises before moveTo runs, so the chosen day stays as it was.
void TCustomCalendar::SetDate(const std::string& v) { moveTo(StrToDate(v)); }

void TCustomCalendar::SetDisplaySettings(TDisplaySettings v) {
  displaySettings_ = v;
  Invalidate();
}

// The events tell what changed: the year, the month, the day, then OnChange.
void TCustomCalendar::moveTo(TDateTime Day) {
  // Choosing the same day again runs no events.
  if (Day == date_) return;
  int oy, om, od, ny, nm, nd;
  DecodeDate(date_, oy, om, od);
  DecodeDate(Day, ny, nm, nd);
  // Stored before the events, so handlers read the new day.
  date_ = Day;
  Invalidate();
  // Any handler may free the calendar, so the token is tested before each later event.
  std::weak_ptr<bool> alive = AliveToken();
  if (ny != oy) OnYearChanged(this);
  // A new year counts as a new month even when the month number is the same. Going from the 15th
  // of one month to the 15th of the next runs OnMonthChanged and OnChange, but not OnDayChanged.
  if (!alive.expired() && (nm != om || ny != oy)) OnMonthChanged(this);
  if (!alive.expired() && nd != od) OnDayChanged(this);
  if (!alive.expired()) OnChange(this);
}

// The client height is shared by six weeks, the title and the day names, hence rows + 2: a client
// height of 190 gives 23. A hidden title takes no space.
int TCustomCalendar::titleHeight() {
  return displaySettings_.Contains(dsShowHeadings) ? std::max(16, ClientHeight() / (rows + 2)) : 0;
}

int TCustomCalendar::dayNamesHeight() {
  return displaySettings_.Contains(dsShowDayNames) ? std::max(12, ClientHeight() / (rows + 2)) : 0;
}

int TCustomCalendar::weekNumberWidth() {
  return displaySettings_.Contains(dsShowWeekNumbers) ? ClientWidth() / (columns + 1) : 0;
}

// At least 1, since dayAt divides by it. A client width of 220 without week numbers gives 31 and
// leaves 3 pixels at the right that belong to no day.
int TCustomCalendar::cellWidth() { return std::max(1, (ClientWidth() - weekNumberWidth()) / columns); }

int TCustomCalendar::cellHeight() { return std::max(1, (ClientHeight() - titleHeight() - dayNamesHeight()) / rows); }

TDateTime TCustomCalendar::firstShown() const {
  int y, m, d;
  DecodeDate(date_, y, m, d);
  const TDateTime first = EncodeDate(y, m, 1);
  // Goes back to the Monday of that week: a month that starts on a Thursday shows three days of
  // the month before.
  return first - mondayIndex(first);
}

bool TCustomCalendar::dayAt(int X, int Y, TDateTime& Day) {
  const int top = titleHeight() + dayNamesHeight(), left = weekNumberWidth();
  // Tested before dividing, since integer division rounds towards zero and would put points just
  // left of or above the table in the first column or row.
  if (X < left || Y < top) return false;
  const int col = (X - left) / cellWidth(), row = (Y - top) / cellHeight();
  if (col >= columns || row >= rows) return false;
  // Row 1, column 2 is nine days after the first day shown.
  Day = firstShown() + row * columns + col;
  return true;
}

TCalendarPart TCustomCalendar::HitTest(TPoint APoint) {
  const int th = titleHeight();
  if (APoint.Y < 0 || APoint.X < 0 || APoint.X >= ClientWidth() || APoint.Y >= ClientHeight()) return cpNoWhere;
  if (APoint.Y < th) {
    // The buttons are squares as wide as the title is high, one at each end. With the title hidden
    // th is 0 and this branch is not reached.
    if (APoint.X < th || APoint.X >= ClientWidth() - th) return cpTitleBtn;
    return APoint.X < ClientWidth() / 2 ? cpTitleMonth : cpTitleYear;
  }
  if (APoint.Y < th + dayNamesHeight()) return cpTitle;
  if (APoint.X < weekNumberWidth()) return cpWeekNumber;
  TDateTime day;
  return dayAt(APoint.X, APoint.Y, day) ? cpDate : cpNoWhere;
}

void TCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Taken first, because moveTo runs handlers that may free the calendar before the inherited call
  // below.
  std::weak_ptr<bool> alive = AliveToken();
  if (CanFocus()) SetFocus();
  if (Button == mbLeft && IsEnabled()) {
    TDateTime day;
    const TCalendarPart part = HitTest(TPoint{X, Y});
    if (part == cpTitleBtn && !displaySettings_.Contains(dsNoMonthChange))
      moveTo(IncMonth(date_, X < titleHeight() ? -1 : 1));
    else if (part == cpDate && dayAt(X, Y, day)) moveTo(day);
  }
  if (!alive.expired()) TCustomControl::MouseDown(Button, Shift, X, Y);
}

// These are the same keys that KeyDown handles; keep the two lists together.
bool TCustomCalendar::WantsKey(Word Key, TShiftState) {
  return Key == VK_LEFT || Key == VK_RIGHT || Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT;
}

void TCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  // The inherited handling comes first, so a handler that sets Key to 0 stops the move: the switch
  // then returns.
  TCustomControl::KeyDown(Key, Shift);
  const bool monthChange = !displaySettings_.Contains(dsNoMonthChange);
  TDateTime target = date_;
  switch (Key) {
    case VK_LEFT: target -= 1; break;
    case VK_RIGHT: target += 1; break;
    case VK_UP: target -= 7; break;
    case VK_DOWN: target += 7; break;
    case VK_PRIOR: target = IncMonth(date_, -1); break;
    case VK_NEXT: target = IncMonth(date_, 1); break;
    default: return;
  }
  // The key counts as used even when the move is refused below.
  Key = 0;
  int y, m, d, ty, tm, td;
  DecodeDate(date_, y, m, d);
  DecodeDate(target, ty, tm, td);
  // With dsNoMonthChange a target in another month is dropped: Right on the last day does nothing,
  // and neither do Page Up and Page Down.
  if (monthChange || (y == ty && m == tm)) moveTo(target);
}

void TCustomCalendar::Paint() {
  TCanvas* c = Canvas();
  c->Font()->Assign(Font());
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(BackgroundColor());
  c->FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  const TFormatSettings& fs = FormatSettings();
  int year, month, day;
  DecodeDate(date_, year, month, day);
  TTextStyle centred;
  centred.Alignment = taCenter;
  centred.Layout = tlCenter;
  const int th = titleHeight(), dh = dayNamesHeight(), ww = weekNumberWidth(), cw = cellWidth(), ch = cellHeight();
  if (th > 0) {
    c->Brush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, ClientWidth(), th));
    c->Brush()->SetStyle(bsClear);
    c->TextRect(Rect(0, 0, ClientWidth(), th), 0, 0,
                fs.LongMonthNames[std::size_t(month - 1)] + " " + std::to_string(year), centred);
    if (!displaySettings_.Contains(dsNoMonthChange)) {
      c->TextRect(Rect(0, 0, th, th), 0, 0, "<", centred);
      c->TextRect(Rect(ClientWidth() - th, 0, ClientWidth(), th), 0, 0, ">", centred);
    }
  }
  // A clear brush lets the texts be drawn without covering the fills beneath them.
  c->Brush()->SetStyle(bsClear);
  // ShortDayNames starts with Sunday, so column 0 takes entry 1 (Monday) and column 6 wraps to
  // entry 0. With the names hidden dh is 0 and the loop does not run.
  for (int col = 0; col < columns && dh > 0; ++col)
    c->TextRect(Rect(ww + col * cw, th, ww + (col + 1) * cw, th + dh), 0, 0,
                fs.ShortDayNames[std::size_t((col + 1) % 7)], centred);
  const TDateTime first = firstShown();
  for (int row = 0; row < rows; ++row) {
    const int top = th + dh + row * ch;
    // The first day of a row is its Monday, enough to number the whole week.
    if (ww > 0) c->TextRect(Rect(0, top, ww, top + ch), 0, 0, std::to_string(isoWeek(first + row * 7)), centred);
    for (int col = 0; col < columns; ++col) {
      const TDateTime d = first + row * columns + col;
      int y, m, dd;
      DecodeDate(d, y, m, dd);
      const TRect cell = Rect(ww + col * cw, top, ww + (col + 1) * cw, top + ch);
      const bool chosen = d == date_;
      if (chosen) {
        c->Brush()->SetStyle(bsSolid);
        c->Brush()->SetColor(clHighlight);
        c->FillRect(cell);
        // Back to clear, or the following cells would be drawn with the highlight brush.
        c->Brush()->SetStyle(bsClear);
      }
      // Comparing the month alone is enough, as 42 days cannot reach the same month of another
      // year. Days of the neighbouring months are grey.
      c->Font()->SetColor(chosen ? clHighlightText : m == month ? Font()->Color() : clGrayText);
      c->TextRect(cell, 0, 0, std::to_string(dd), centred);
    }
  }
  TCustomControl::Paint();
}
