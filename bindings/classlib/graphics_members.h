// The member tables of the graphics classes, one registration function per
// class; TGraphicsImport picks the function by the descriptor's native class.
#pragma once

class TVpType;

void ImportGraphicMembers(TVpType* AType);
void ImportBrushMembers(TVpType* AType);
void ImportCanvasMembers(TVpType* AType);
void ImportRasterImageMembers(TVpType* AType);
void ImportIconMembers(TVpType* AType);
void ImportPictureMembers(TVpType* AType);
