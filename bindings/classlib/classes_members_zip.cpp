// Members of the zip classes; TxZipper and TxUnZipper use these through their
// ancestors.
#include "bindings/classlib/classes_members.h"
#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/classes/zipper.h"

namespace {

// FileName of either zipper.
template <class T>
void addFileName(TVpType* AType) {
  // The same pointer to the data member feeds the getter and the setter, so a script reads and
  // writes the field itself and no method of T runs. T must therefore have FileName as a field,
  // not as an accessor.
  AType->AddProperty("FileName", "string", FieldGetter<T>(&T::FileName), FieldSetter<T>(&T::FileName));
}

}  // namespace

// Pairs a script declaration with the native method that carries it out. Arguments travel by
// position, so the parameters in the text must keep the order and types of the C++ method; a
// change on one side needs the same change on the other.
void ImportZipperMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure ZipAllFiles", Native<TZipper>(&TZipper::ZipAllFiles));
  AType->AddTypeMethod("procedure SaveToFile(AFileName: string", Native<TZipper>(&TZipper::SaveToFile));
  AType->AddTypeMethod("procedure SaveToStream(AStream: TStream)", Native<TZipper>(&TZipper::SaveToStream));
  // ZipFiles is overloaded, so the signature is spelled out to pick one; without it the member
  // pointer would be ambiguous. Scripts tell the two overloads apart by name: ZipFilesWithName
  // takes the archive name first, ZipFiles just the list.
  AType->AddTypeMethod("procedure ZipFilesWithName(AFileName : String; FileList : TStrings)",
                       Native<TZipper, void(const std::string&, TStrings*)>(&TZipper::ZipFiles));
  AType->AddTypeMethod("procedure ZipFiles(FileList : TStrings)",
                       Native<TZipper, void(TStrings*)>(&TZipper::ZipFiles));
  AType->AddTypeMethod("procedure Clear", Native<TZipper>(&TZipper::Clear));
  addFileName<TZipper>(AType);
  AType->AddProperty("FileComment", "string", FieldGetter<TZipper>(&TZipper::FileComment),
                     FieldSetter<TZipper>(&TZipper::FileComment));
}

void ImportUnZipperMembers(TVpType* AType) {
  // The empty parameter list matters here: UnZipAllFiles has a second overload taking a file name,
  // bound below as UnZipAllFilesWithName.
  AType->AddTypeMethod("procedure UnZipAllFiles", Native<TUnZipper, void()>(&TUnZipper::UnZipAllFiles));
  AType->AddTypeMethod("procedure UnZipFilesWithName(AFileName: String; FileList : TStrings)",
                       Native<TUnZipper, void(const std::string&, TStrings*)>(&TUnZipper::UnZipFiles));
  AType->AddTypeMethod("procedure UnZipFiles(FileList: TStrings)",
                       Native<TUnZipper, void(TStrings*)>(&TUnZipper::UnZipFiles));
  AType->AddTypeMethod("procedure UnZipAllFilesWithName(AFileName: String)",
                       Native<TUnZipper, void(const std::string&)>(&TUnZipper::UnZipAllFiles));
  AType->AddTypeMethod("procedure Clear", Native<TUnZipper>(&TUnZipper::Clear));
  AType->AddTypeMethod("procedure Examine", Native<TUnZipper>(&TUnZipper::Examine));
  AType->AddProperty("OutputPath", "string", FieldGetter<TUnZipper>(&TUnZipper::OutputPath),
                     FieldSetter<TUnZipper>(&TUnZipper::OutputPath));
  addFileName<TUnZipper>(AType);
  // The comment comes from a method and has no setter, so it is read-only here, while TZipper
  // offers it as a writable field.
  AType->AddProperty("FileComment", "string", NativeGetter<TUnZipper>(&TUnZipper::FileComment), nullptr);
}

void ImportZipFileEntriesMembers(TVpType* AType) {
  // An empty archive name keeps the disk name.
  AType->AddTypeMethod(
      "function AddFileEntry(Const ADiskFileName: String; AArchiveFileName: String = ''): TZipFileEntry",
      Native<TZipFileEntries>(&TZipFileEntries::AddFileEntry));
  AType->AddTypeMethod("procedure AddFileEntries(Const List : TStrings)",
                       Native<TZipFileEntries>(&TZipFileEntries::AddFileEntries));
  AType->AddTypeMethod("procedure UTF8NamesToCP1251", Native<TZipFileEntries>(&TZipFileEntries::UTF8NamesToCP1251));
  AType->AddTypeMethod("procedure UTF8NamesToCP866", Native<TZipFileEntries>(&TZipFileEntries::UTF8NamesToCP866));
  // The setter receives the index first and the new value second: Entries[2] := E arrives as
  // a.at(0) = 2 and a.at(1) = E. An assignment has no result, hence the empty Variant.
  AType->AddIndexedProperty("Entries", "TZipFileEntry", "Integer", Native<TZipFileEntries>(&TZipFileEntries::Entries),
                            // The item must be an entry, not any collection item.
                            [](TObject* i, const Variant& a) {
                              As<TZipFileEntries>(i)->SetItems(a.at(0).toInt32(), ObjectArg<TZipFileEntry>(a.at(1)));
                              return Variant();
                            });
}

void ImportZipFileEntryMembers(TVpType* AType) {
  AType->AddTypeMethod("function IsDirectory: Boolean", Native<TZipFileEntry>(&TZipFileEntry::IsDirectory));
  AType->AddTypeMethod("function IsLink: Boolean", Native<TZipFileEntry>(&TZipFileEntry::IsLink));
}
