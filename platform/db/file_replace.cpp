/*
 * Saves through a temporary file and a rename, dropping the temporary on failure.
 */
#include "platform/db/file_replace.h"

#include <unistd.h>

#include <cstdio>

#include "platform/classes/streams.h"
#include "platform/db/db_error.h"
#include "platform/rtl/scoped_value.h"

void ReplaceFileWith(const std::string& FileName, const std::function<void(TStream*)>& Write,
                     const TComponent* Component) {
  // Staying in the same directory keeps the rename within one file system; the process id keeps
  // two saving processes from sharing a temporary file.
  std::string temporary = FileName + ".tmp" + std::to_string(::getpid());
  TScopeExit removeTemporary([&] { std::remove(temporary.c_str()); });
  {
    TFileStream file(temporary, fmCreate);
    Write(&file);
  }
  removeTemporary.Dismiss();
  if (std::rename(temporary.c_str(), FileName.c_str()) != 0) {
    std::remove(temporary.c_str());
    DatabaseErrorFmt("Cannot write the file \"%s\"", {FileName}, Component);
  }
}
