/*
 * Registers the standard dialogs and their option types through constant tables that the macro at
 * the end turns into an importer. Members are added only on the two base classes, the common
 * dialog and the file dialog. The rows of the concrete dialogs add none of their own.
 */
#include "bindings/classlib/dialogs_importer.h"

#include "bindings/classlib/member_table.h"
#include "core/type_descriptors.h"
#include "platform/classes/string_list.h"
#include "platform/gui/common_dialogs.h"

namespace {

// Execute is the dialog's own: every class shows its kind of dialog.
void importCommonDialogMembers(TVpType* AType) {
  AType->AddTypeMethod("function Execute: Boolean", Native<TCommonDialog>(&TCommonDialog::Execute));
}

void importFileDialogMembers(TVpType* AType) {
  // Files is given a getter alone, so scripts cannot assign a list to it; HistoryList below also
  // has a setter.
  AddAccessorProperty<&TFileDialog::Files>(AType, {{"Files", "TStrings"}});
  AddAccessorProperty<&TFileDialog::HistoryList, &TFileDialog::SetHistoryList>(AType, {{"HistoryList", "TStrings"}});
}

const TClassEntry kClasses[] = {
    {classOf<TCommonDialog>, "", importCommonDialogMembers},
    {classOf<TFileDialog>, "", importFileDialogMembers},
    {classOf<TOpenDialog>, "", nullptr, false},
    {classOf<TSaveDialog>, "", nullptr, false},
    {classOf<TOpenPictureDialog>, "", nullptr, false},
    {classOf<TSavePictureDialog>, "", nullptr, false},
    {classOf<TFontDialog>, "", nullptr, false},
    {classOf<TColorDialog>, "", nullptr, false},
    {classOf<TFindDialog>, "", nullptr, false},
    {classOf<TReplaceDialog>, "", nullptr, false},
    {classOf<TSelectDirectoryDialog>, "", nullptr, false},
    {classOf<TCalendarDialog>, "", nullptr, false},
    {classOf<TCalculatorDialog>, "", nullptr, false},
};

// Each set type is listed next to its element type, so scripts can name both a set and its single
// options.
const TTypeEntry kTypes[] = {
    {&TI_TFontDialogOption},
    {&TI_TFontDialogOptions},
    {&TI_TFindOption},
    {&TI_TFindOptions},
};

const TImportTables kTables{.Classes = kClasses, .Types = kTypes};

}  // namespace

VELKO_TABLE_IMPORTER_DEFINE(TDialogImport, kTables)
