/*
 * Reads a whole application document into memory, encodes it and writes the result next to the
 * source under the other extension, telling the user by message how it ended.
 */
#include "studio/shell/app_packer.h"

#include "platform/classes/string_stream.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/dialogs.h"
#include "platform/rtl/file_names.h"
#include "project/packed_document.h"

void EncodeApplicationFile(const std::string& FileName) {
  // The comparison is case-sensitive, so "App.LM9" is refused as well.
  if (ExtractFileExt(FileName) != ".lm9") {
    ShowMessage("Не поддерживаемый формат файла");
    return;
  }
  TBytesStream source;
  source.LoadFromFile(FileName);
  std::string packed;
  EncodeApplicationText(source.Bytes(), packed);
  TBytesStream(packed).SaveToFile(ChangeFileExt(FileName, ".sm9"));
  ShowMessage("Готово");
}

void ActSetShiftExecute(TOpenDialog* Dialog) {
  if (Dialog->Execute()) EncodeApplicationFile(Dialog->FileName);
}
