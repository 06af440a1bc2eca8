// The enumerations and small types of the dataset layer, with the platform's
// names and ordinals (stored forms and scripts refer to them by name and number),
// and their type records for the published properties and the script binding.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/classes/alignment.h"
#include "platform/classes/set_of.h"
#include "platform/classes/type_info.h"

enum TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo
};
// The blob kinds are the field types from ftBlob on.
using TBlobType = TFieldType;

enum TDataSetState {
  dsInactive,
  dsBrowse,
  dsEdit,
  dsInsert,
  dsSetKey,
  dsCalcFields,
  dsFilter,
  dsNewValue,
  dsOldValue,
  dsCurValue,
  dsBlockRead,
  dsInternalCalc,
  dsOpening,
  dsRefreshFields
};

enum TDataEvent {
  deFieldChange,
  deRecordChange,
  deDataSetChange,
  deDataSetScroll,
  deLayoutChange,
  deUpdateRecord,
  deUpdateState,
  deCheckBrowseMode,
  dePropertyChange,
  deFieldListChange,
  deFocusControl,
  deParentScroll,
  deConnectChange,
  deReconcileError,
  deDisabledStateChange
};

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };
using TUpdateStatusSet = TSetOf<TUpdateStatus>;
enum TUpdateAction { uaFail, uaAbort, uaSkip, uaRetry, uaApplied };
enum TUpdateMode { upWhereAll, upWhereChanged, upWhereKeyOnly };
enum TUpdateKind { ukModify, ukInsert, ukDelete };

enum TIndexOption { ixPrimary, ixUnique, ixDescending, ixCaseInsensitive, ixExpression, ixNonMaintained };
using TIndexOptions = TSetOf<TIndexOption>;

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc };
using TFieldKinds = TSetOf<TFieldKind>;

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };
using TParamTypes = TSetOf<TParamType>;

enum TDataAction { daFail, daAbort, daRetry };
enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

enum TLocateOption { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSetOf<TLocateOption>;
enum TFilterOption { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSetOf<TFilterOption>;

enum TResyncModeItem { rmExact, rmCenter };
using TResyncMode = TSetOf<TResyncModeItem>;

// What a dataset implementation's GetRecord is asked for and answers.
enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };
// Where a record buffer stands: on a record, before the first, after the last, or
// holding a record being inserted.
enum TBookmarkFlag { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TFieldAttribute { faHiddenCol, faReadonly, faRequired, faLink, faUnNamed, faFixed };
using TFieldAttributes = TSetOf<TFieldAttribute>;
enum TProviderFlag { pfInUpdate, pfInWhere, pfInKey, pfHidden, pfRefreshOnInsert, pfRefreshOnUpdate };
using TProviderFlags = TSetOf<TProviderFlag>;


inline bool IsDateTimeType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }
// The types whose values are text (compared as text by Locate and the grid).
inline bool IsStringType(TFieldType t) {
  return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar || t == ftMemo ||
         t == ftWideMemo || t == ftFmtMemo || t == ftGuid;
}

// A record buffer of a dataset: the bytes an implementation keeps per record.
using TRecordBuffer = std::uint8_t*;
// A bookmark: the implementation's bookmark bytes; empty is no bookmark.
using TBookmark = std::vector<std::uint8_t>;

// Field values of date and time fields in native format: days since 1 January of
// year 1 plus 1 (date), milliseconds since midnight (time), or milliseconds since
// the start of year 1 (date and time).
union TDateTimeRec {
  std::int32_t Date;
  std::int32_t Time;
  double DateTime;
};

extern const TTypeInfo TI_TFieldType, TI_TDataSetState, TI_TDataEvent, TI_TUpdateStatus, TI_TUpdateStatusSet,
    TI_TUpdateAction, TI_TUpdateMode, TI_TUpdateKind, TI_TIndexOption, TI_TIndexOptions, TI_TFieldKind, TI_TFieldKinds,
    TI_TBlobType, TI_TParamType, TI_TParamTypes, TI_TDataAction, TI_TBlobStreamMode, TI_TLocateOption,
    TI_TLocateOptions, TI_TFilterOption, TI_TFilterOptions, TI_TResyncMode, TI_TFieldAttribute, TI_TFieldAttributes,
    TI_TProviderFlag, TI_TProviderFlags;
