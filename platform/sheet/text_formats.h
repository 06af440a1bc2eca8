// The text formats: CSV read and written (first sheet; values as their
// shown text), HTML tables and the two wiki table syntaxes written.
#pragma once

#include <string>
#include <string_view>

class TsWorkbook;

// Comma-separated, double quotes around fields that need them, CR LF lines.
std::string WriteCsv(const TsWorkbook& ABook);
// Adds one sheet: numbers (with "." decimals) become numbers, the rest text.
void ReadCsv(TsWorkbook& ABook, std::string_view AData);
std::string WriteHtml(const TsWorkbook& ABook);
// AWikiMedia: the "{|"/"|-" syntax; else the "||" pipe syntax.
std::string WriteWikiTable(const TsWorkbook& ABook, bool AWikiMedia);
