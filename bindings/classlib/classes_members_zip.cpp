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
  AType->AddProperty(
      "FileName", "string", [](TObject* i) { return Variant(As<T>(i)->FileName); },
      [](TObject* i, const Variant& v) { As<T>(i)->FileName = v.toString(); });
}

}  // namespace

void ImportZipperMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure ZipAllFiles", Procedure<TZipper>([](TZipper* z) { z->ZipAllFiles(); }));
  AType->AddTypeMethod("procedure SaveToFile(AFileName: string", [](TObject* i, Variant& p) {
    As<TZipper>(i)->SaveToFile(p.at(0).toString());
    return Variant();
  });
  AType->AddTypeMethod("procedure SaveToStream(AStream: TStream)", [](TObject* i, Variant& p) {
    As<TZipper>(i)->SaveToStream(ObjectArg<TStream>(p.at(0)));
    return Variant();
  });
  AType->AddTypeMethod("procedure ZipFilesWithName(AFileName : String; FileList : TStrings)",
                       [](TObject* i, Variant& p) {
                         As<TZipper>(i)->ZipFiles(p.at(0).toString(), ObjectArg<TStrings>(p.at(1)));
                         return Variant();
                       });
  AType->AddTypeMethod("procedure ZipFiles(FileList : TStrings)", [](TObject* i, Variant& p) {
    As<TZipper>(i)->ZipFiles(ObjectArg<TStrings>(p.at(0)));
    return Variant();
  });
  AType->AddTypeMethod("procedure Clear", Procedure<TZipper>([](TZipper* z) { z->Clear(); }));
  addFileName<TZipper>(AType);
  AType->AddProperty(
      "FileComment", "string", [](TObject* i) { return Variant(As<TZipper>(i)->FileComment); },
      [](TObject* i, const Variant& v) { As<TZipper>(i)->FileComment = v.toString(); });
}

void ImportUnZipperMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure UnZipAllFiles", Procedure<TUnZipper>([](TUnZipper* z) { z->UnZipAllFiles(); }));
  AType->AddTypeMethod("procedure UnZipFilesWithName(AFileName: String; FileList : TStrings)",
                       [](TObject* i, Variant& p) {
                         As<TUnZipper>(i)->UnZipFiles(p.at(0).toString(), ObjectArg<TStrings>(p.at(1)));
                         return Variant();
                       });
  AType->AddTypeMethod("procedure UnZipFiles(FileList: TStrings)", [](TObject* i, Variant& p) {
    As<TUnZipper>(i)->UnZipFiles(ObjectArg<TStrings>(p.at(0)));
    return Variant();
  });
  AType->AddTypeMethod("procedure UnZipAllFilesWithName(AFileName: String)", [](TObject* i, Variant& p) {
    As<TUnZipper>(i)->UnZipAllFiles(p.at(0).toString());
    return Variant();
  });
  AType->AddTypeMethod("procedure Clear", Procedure<TUnZipper>([](TUnZipper* z) { z->Clear(); }));
  AType->AddTypeMethod("procedure Examine", Procedure<TUnZipper>([](TUnZipper* z) { z->Examine(); }));
  AType->AddProperty(
      "OutputPath", "string", [](TObject* i) { return Variant(As<TUnZipper>(i)->OutputPath); },
      [](TObject* i, const Variant& v) { As<TUnZipper>(i)->OutputPath = v.toString(); });
  addFileName<TUnZipper>(AType);
  AType->AddProperty("FileComment", "string", [](TObject* i) { return Variant(As<TUnZipper>(i)->FileComment()); },
                     nullptr);
}

void ImportZipFileEntriesMembers(TVpType* AType) {
  // An empty archive name keeps the disk name.
  AType->AddTypeMethod("function AddFileEntry(Const ADiskFileName: String; AArchiveFileName: String = ''): TZipFileEntry",
                       [](TObject* i, Variant& p) {
                         return ObjectResult(
                             As<TZipFileEntries>(i)->AddFileEntry(p.at(0).toString(), p.at(1).toString()));
                       });
  AType->AddTypeMethod("procedure AddFileEntries(Const List : TStrings)", [](TObject* i, Variant& p) {
    As<TZipFileEntries>(i)->AddFileEntries(ObjectArg<TStrings>(p.at(0)));
    return Variant();
  });
  AType->AddTypeMethod("procedure UTF8NamesToCP1251",
                       Procedure<TZipFileEntries>([](TZipFileEntries* e) { e->UTF8NamesToCP1251(); }));
  AType->AddTypeMethod("procedure UTF8NamesToCP866",
                       Procedure<TZipFileEntries>([](TZipFileEntries* e) { e->UTF8NamesToCP866(); }));
  AType->AddIndexedProperty(
      "Entries", "TZipFileEntry", "Integer",
      [](TObject* i, const Variant& a) { return ObjectResult(As<TZipFileEntries>(i)->Entries(a.at(0).toInt32())); },
      [](TObject* i, const Variant& a) {
        As<TZipFileEntries>(i)->SetItems(a.at(0).toInt32(), ObjectArg<TZipFileEntry>(a.at(1)));
        return Variant();
      });
}

void ImportZipFileEntryMembers(TVpType* AType) {
  AType->AddTypeMethod("function IsDirectory: Boolean",
                       [](TObject* i, Variant&) { return Variant(As<TZipFileEntry>(i)->IsDirectory()); });
  AType->AddTypeMethod("function IsLink: Boolean",
                       [](TObject* i, Variant&) { return Variant(As<TZipFileEntry>(i)->IsLink()); });
}
