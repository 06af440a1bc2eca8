// The published types of the TxDbf dataset: its enumerations with their type
// records, and the event types of its published events, so that stored forms,
// the object inspector and the script bindings reach them by name.
#pragma once

#include "dbf/field_values.h"
#include "dbf/index_file.h"
#include "platform/classes/events.h"
#include "platform/classes/set_of.h"

class TField;

enum TDbfOpenMode { omNormal, omAutoCreate, omTemporary };
enum TDbfStorage { stoMemory, stoFile };
enum TDbfLanguageAction { laReadOnly, laForceOEM, laForceANSI, laDefault };
enum TDbfTranslationMode { tmNoneAvailable, tmNoneNeeded, tmSimple, tmAdvanced };
enum TDbfFileName { dfDbf, dfMemo, dfIndex };
using TDbfFileNames = TSetOf<TDbfFileName>;

extern const TTypeInfo TI_TDbfOpenMode, TI_TDbfStorage, TI_TDbfLanguageAction, TI_TDateTimeHandling, TI_TLocaleError,
    TI_TLocaleSolution, TI_TDbfFileName, TI_TDbfFileNames;

extern const TTypeInfo TI_TBeforeAutoCreateEvent, TI_TDbfLanguageWarningEvent, TI_TDbfLocaleErrorEvent,
    TI_TDbfIndexMissingEvent, TI_TConvertFieldEvent, TI_TTranslateEvent;

// Asked before a missing table is created; DoCreate false ends the open.
using TBeforeAutoCreateEvent = TEvent<&TI_TBeforeAutoCreateEvent, void(TObject* Sender, bool& DoCreate)>;
// Asked when the table's code page cannot be converted.
using TDbfLanguageWarningEvent =
    TEvent<&TI_TDbfLanguageWarningEvent, void(TObject* Sender, TDbfLanguageAction& Action)>;
// Asked by an index file whose language does not agree with the table's.
using TDbfLocaleErrorEvent = TEvent<&TI_TDbfLocaleErrorEvent, void(TLocaleError& Error, TLocaleSolution& Solution)>;
// Asked when the production index the table names is missing.
using TDbfIndexMissingEvent = TEvent<&TI_TDbfIndexMissingEvent, void(bool& DeleteLink)>;
// Adjusts a field copied by CopyFrom.
using TConvertFieldEvent = TEvent<&TI_TConvertFieldEvent, void(TObject* Sender, TField* DstField, TField* SrcField)>;
// Converts the zero-terminated Src into Dest (to the table's code page when
// ToOem); answers the length written, or -1 for the length of Dest.
using TTranslateEvent = TEvent<&TI_TTranslateEvent, int(TObject* Dbf, const char* Src, char* Dest, bool ToOem)>;
