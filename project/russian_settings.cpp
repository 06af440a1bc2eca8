/*
 * Overwrites fields of the shared format settings with Russian values. Both entry points change
 * the object returned by FormatSettings() in place and use the same long month and day names. They
 * differ in the short month names, so the later call decides those, and SetRussianMonthAndDayNames
 * leaves date formats, separators and currency untouched.
 */
#include "project/russian_settings.h"

#include "platform/rtl/format_settings.h"

namespace {

const decltype(TFormatSettings::LongMonthNames) kMonthNames = {"Январь",   "Февраль", "Март",   "Апрель",
                                                               "Май",      "Июнь",    "Июль",   "Август",
                                                               "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};

void setDayNames(TFormatSettings& Settings) {
  // Both lists start with Sunday, the Pascal convention in which day 1 is Sunday. Starting with
  // Monday would shift each name by a day.
  Settings.ShortDayNames = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};
  Settings.LongDayNames = {"Воскресенье", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"};
}

}  // namespace

void SetRussianFormatSettings() {
  TFormatSettings& settings = FormatSettings();
  settings.ShortDateFormat = "dd.mm.yyyy";
  settings.LongDateFormat = "dd.mm.yyyy";
  settings.DateSeparator = '.';
  settings.TimeSeparator = ':';
  settings.ThousandSeparator = ' ';
  settings.CurrencyString = "р.";
  // Short month names are the genitive forms, as dates are written in full.
  settings.ShortMonthNames = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                              "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
  settings.LongMonthNames = kMonthNames;
  setDayNames(settings);
}

void SetRussianMonthAndDayNames() {
  TFormatSettings& settings = FormatSettings();
  settings.ShortMonthNames = kMonthNames;
  settings.LongMonthNames = kMonthNames;
  setDayNames(settings);
}
