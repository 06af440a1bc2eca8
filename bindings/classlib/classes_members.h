// The member tables of the general classes, one registration function per
// class; TClassesImporter picks the function by the descriptor's native class.
#pragma once

// A forward declaration is enough, as the functions take only a pointer; the sources that fill the
// descriptor need the full type.
class TVpType;

// The functions here share the signature of TClassEntry::Import, so their names can stand directly
// in a class table. They return nothing, so a caller gets no result to check.
void ImportObjectMembers(TVpType* AType);
void ImportExceptionMembers(TVpType* AType);
void ImportPersistentMembers(TVpType* AType);
void ImportComponentMembers(TVpType* AType);
void ImportDataModuleMembers(TVpType* AType);
void ImportCollectionMembers(TVpType* AType);
void ImportCollectionItemMembers(TVpType* AType);
void ImportClipboardMembers(TVpType* AType);
void ImportControlMembers(TVpType* AType);
void ImportWinControlMembers(TVpType* AType);
void ImportCustomControlMembers(TVpType* AType);
void ImportControlChildSizingMembers(TVpType* AType);
void ImportThreadMembers(TVpType* AType);

// The stream classes, each with a function of its own because a descriptor is matched by its exact
// class.
void ImportStreamMembers(TVpType* AType);
void ImportHandleStreamMembers(TVpType* AType);
void ImportCustomMemoryStreamMembers(TVpType* AType);
void ImportMemoryStreamMembers(TVpType* AType);
void ImportFileStreamMembers(TVpType* AType);
void ImportStringStreamMembers(TVpType* AType);

void ImportListMembers(TVpType* AType);
void ImportEncodingMembers(TVpType* AType);
void ImportStringsMembers(TVpType* AType);
void ImportStringListMembers(TVpType* AType);

// The zip classes, including the entry and its collection.
void ImportZipperMembers(TVpType* AType);
void ImportUnZipperMembers(TVpType* AType);
void ImportZipFileEntriesMembers(TVpType* AType);
void ImportZipFileEntryMembers(TVpType* AType);
