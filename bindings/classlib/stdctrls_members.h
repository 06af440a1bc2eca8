// The member tables of the standard controls, menus and actions, one
// registration function per class; TStdImport picks the function by the
// descriptor's native class.
#pragma once

class TVpType;

void ImportMenuItemMembers(TVpType* AType);
void ImportPopupMenuMembers(TVpType* AType);
void ImportLabelMembers(TVpType* AType);
void ImportCustomEditMembers(TVpType* AType);
void ImportCustomMemoMembers(TVpType* AType);
void ImportCustomButtonMembers(TVpType* AType);
void ImportCustomListBoxMembers(TVpType* AType);
void ImportCustomComboBoxMembers(TVpType* AType);
void ImportCheckGroupMembers(TVpType* AType);
void ImportBasicActionMembers(TVpType* AType);
void ImportCustomActionMembers(TVpType* AType);
void ImportCustomActionListMembers(TVpType* AType);
