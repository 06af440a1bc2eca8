/*
 * Binds the libzip function table to libzip.so.4, reporting failures as EZipError.
 */
#include "platform/classes/zip_library.h"

#include "platform/classes/zipper.h"

const TZipApi& ZipLibrary() { return RuntimeApi<TZipApi, EZipError>("libzip.so.4"); }
