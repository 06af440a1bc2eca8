/*
 * Registers TFormatSet with a function that creates one, and publishes the fields of its Settings
 * as properties. For each field, publishField adds a property and installs a getter and a setter
 * that reach the field through a member pointer. Reads and writes therefore touch the object's own
 * copy, and the global settings stay unchanged.
 */
#include "platform/classes/format_set.h"

#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TFormatSet, TObject, [] { return static_cast<TObject*>(new TFormatSet); })

namespace {
// The properties read and write the fields of the copy directly.
template <class F>
void publishField(TPublisher<TFormatSet>& P, const char* name, PTypeInfo type, F TFormatSettings::*field) {
  // The type record describes the property while F picks the conversion; they are given
  // separately, so a new property needs a record that fits its field.
  TPropInfo& p = P.Info.Add(name, type);
  // The cast does not check, so o must be a TFormatSet. The member pointer is captured by value
  // because the lambda outlives this call.
  p.Get = [field](TObject* o) { return TPropConv<F>::To(static_cast<TFormatSet*>(o)->Settings.*field); };
  p.Set = [field](TObject* o, const Variant& v) {
    static_cast<TFormatSet*>(o)->Settings.*field = TPropConv<F>::From(v);
  };
}
}  // namespace

VELKO_PUBLISH(TFormatSet) {
  publishField(P, "CurrencyFormat", &TI_Byte, &TFormatSettings::CurrencyFormat);
  publishField(P, "NegCurrFormat", &TI_Byte, &TFormatSettings::NegCurrFormat);
  publishField(P, "ThousandSeparator", &TI_Char, &TFormatSettings::ThousandSeparator);
  publishField(P, "DecimalSeparator", &TI_Char, &TFormatSettings::DecimalSeparator);
  publishField(P, "CurrencyDecimals", &TI_Byte, &TFormatSettings::CurrencyDecimals);
  publishField(P, "DateSeparator", &TI_Char, &TFormatSettings::DateSeparator);
  publishField(P, "TimeSeparator", &TI_Char, &TFormatSettings::TimeSeparator);
  publishField(P, "ListSeparator", &TI_Char, &TFormatSettings::ListSeparator);
  publishField(P, "CurrencyString", &TI_AnsiString, &TFormatSettings::CurrencyString);
  publishField(P, "ShortDateFormat", &TI_AnsiString, &TFormatSettings::ShortDateFormat);
  publishField(P, "LongDateFormat", &TI_AnsiString, &TFormatSettings::LongDateFormat);
  publishField(P, "TimeAMString", &TI_AnsiString, &TFormatSettings::TimeAMString);
  publishField(P, "TimePMString", &TI_AnsiString, &TFormatSettings::TimePMString);
  publishField(P, "ShortTimeFormat", &TI_AnsiString, &TFormatSettings::ShortTimeFormat);
  publishField(P, "LongTimeFormat", &TI_AnsiString, &TFormatSettings::LongTimeFormat);
  publishField(P, "TwoDigitYearCenturyWindow", &TI_Word, &TFormatSettings::TwoDigitYearCenturyWindow);
}
