// TCalendar: one month as a table of days under a title with the month, the
// year and buttons to the previous and next month. The mouse and the keys move
// the chosen day (arrows by a day or a week, Page Up and Down by a month).
// Weeks start on Monday.
#pragma once

#include <string>

#include "platform/gui/win_control.h"
#include "platform/rtl/date_time.h"

enum TDisplaySetting { dsShowHeadings, dsShowDayNames, dsNoMonthChange, dsShowWeekNumbers };
using TDisplaySettings = TSetOf<TDisplaySetting>;
enum TCalendarPart { cpNoWhere, cpDate, cpWeekNumber, cpTitle, cpTitleBtn, cpTitleMonth, cpTitleYear };
extern const TTypeInfo TI_TDisplaySetting, TI_TDisplaySettings, TI_TCalendarPart;

class TCustomCalendar : public TCustomControl {
  VELKO_CLASS_DECLARE(TCustomCalendar)
 public:
  explicit TCustomCalendar(TComponent* AOwner);

  // The chosen day (the time of day is dropped).
  TDateTime DateTime() const { return date_; }
  void SetDateTime(TDateTime v);
  // The chosen day as text in the short date format; a text that is no date
  // raises EConvertError.
  std::string Date() const;
  void SetDate(const std::string& v);
  TDisplaySettings DisplaySettings() const { return displaySettings_; }
  void SetDisplaySettings(TDisplaySettings v);
  TCalendarPart HitTest(TPoint APoint);

  TNotifyEvent OnChange, OnDayChanged, OnMonthChanged, OnYearChanged;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  bool WantsKey(Word Key, TShiftState Shift) override;
  TColor DefaultColor() const override { return clWindow; }
  bool ParentColorDefault() const override { return false; }
  bool TabStopDefault() const override { return true; }

 private:
  // The geometry of the month shown.
  int titleHeight();
  int dayNamesHeight();
  int weekNumberWidth();
  int cellWidth();
  int cellHeight();
  // The first day of the table (a Monday on or before the month's first).
  TDateTime firstShown() const;
  // The day under the point, or false.
  bool dayAt(int X, int Y, TDateTime& Day);
  void moveTo(TDateTime Day);
  TDateTime date_;
  TDisplaySettings displaySettings_{dsShowHeadings, dsShowDayNames};
};

class TCalendar : public TCustomCalendar {
  VELKO_CLASS_DECLARE(TCalendar)
 public:
  using TCustomCalendar::TCustomCalendar;
};
