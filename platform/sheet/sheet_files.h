// Reading and writing workbooks in every format the system knows: the format
// found from a file's content (reading) or its name's extension (writing),
// whole files written to a temporary file that replaces the target only once
// complete, and a clear "not supported" for a format or direction that is not.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/sheet/sheet_types.h"

class TStream;
class TsWorkbook;

// The format of a file's bytes; nullopt when none is known.
std::optional<TsSpreadsheetFormat> DetectSpreadsheetFormat(std::string_view AData, const std::string& AFileName);
// The format a file name's extension stands for; nullopt when none.
std::optional<TsSpreadsheetFormat> FormatFromExtension(const std::string& AFileName);

// The workbook is emptied first; on failure it is left empty.
void ReadSpreadsheetFile(TsWorkbook& ABook, const std::string& AFileName, std::optional<TsSpreadsheetFormat> AFormat);
void ReadSpreadsheetStream(TsWorkbook& ABook, TStream* AStream, TsSpreadsheetFormat AFormat);
void ReadSpreadsheetData(TsWorkbook& ABook, std::string_view AData, TsSpreadsheetFormat AFormat,
                         const std::string& ASource);
// An existing file is refused unless AOverwriteExisting; a failed write
// leaves the old file as it was.
void WriteSpreadsheetFile(const TsWorkbook& ABook, const std::string& AFileName,
                          std::optional<TsSpreadsheetFormat> AFormat, bool AOverwriteExisting);
void WriteSpreadsheetStream(const TsWorkbook& ABook, TStream* AStream, TsSpreadsheetFormat AFormat);
std::string WriteSpreadsheetData(const TsWorkbook& ABook, TsSpreadsheetFormat AFormat);
