// The libzip functions the zip archives and the spreadsheet files call. libzip
// (with the compression and crypto libraries it needs) is opened at the first
// archive: a program that never reads or writes one starts without them.
#pragma once

#include <zip.h>

#include "platform/rtl/runtime_library.h"

// clang-format off
#define VELKO_ZIP_FUNCTIONS(X)                                                                                       \
  X(zip_close) X(zip_dir_add) X(zip_discard) X(zip_error_fini) X(zip_error_init) X(zip_error_init_with_code)         \
  X(zip_error_set) X(zip_error_strerror) X(zip_error_to_data) X(zip_fclose) X(zip_file_add) X(zip_file_get_error)    \
  X(zip_file_get_external_attributes) X(zip_file_set_external_attributes) X(zip_file_set_mtime)                      \
  X(zip_file_strerror) X(zip_fopen) X(zip_fopen_index) X(zip_fread) X(zip_get_archive_comment)                       \
  X(zip_get_num_entries) X(zip_name_locate) X(zip_open) X(zip_open_from_source) X(zip_set_archive_comment)           \
  X(zip_set_file_compression) X(zip_source_buffer) X(zip_source_buffer_create) X(zip_source_close)                   \
  X(zip_source_free) X(zip_source_function) X(zip_source_keep) X(zip_source_make_command_bitmap)                     \
  X(zip_source_open) X(zip_source_read) X(zip_source_stat) X(zip_source_zip) X(zip_stat_index) X(zip_stat_init)      \
  X(zip_strerror)
// clang-format on

VELKO_RUNTIME_API(TZipApi, VELKO_ZIP_FUNCTIONS)

// The functions; raises EZipError naming the library or function that is
// missing.
const TZipApi& ZipLibrary();
