// The member tables of the application object, forms, frames, the screen and
// the scroll bars of scrolling controls; TFormsImport picks the function by the
// descriptor's native class.
#pragma once

class TVpType;

void ImportApplicationMembers(TVpType* AType);
void ImportCustomFormMembers(TVpType* AType);
void ImportFormMembers(TVpType* AType);
void ImportScreenMembers(TVpType* AType);
void ImportFrameMembers(TVpType* AType);
void ImportControlScrollBarMembers(TVpType* AType);
