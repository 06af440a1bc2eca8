/*
 * Publishes the dataset classes to scripts. Import functions fill a TVpType with members, pairing
 * a Pascal declaration that scripts see with the C++ code that runs when the member is used.
 * Script values arrive in a Variant array in declared order, so the slot numbers in a lambda must
 * follow the declaration text beside it. The tables near the end tie classes to their import
 * functions and list the enumerations, constants and global routines; kTables joins them, and the
 * closing macro builds the importer from that one object.
 */
#include "bindings/data/table_engines_importer.h"

#include "bindings/classlib/member_table.h"
#include "bindings/classlib/wrapper_args.h"
#include "bindings/data/db_members.h"
#include "core/type_descriptors.h"
#include "dbf/xdbf.h"
#include "dbf/engine_settings.h"
#include "dbf/language_drivers.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/classes/string_list.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/fixed_format_dataset.h"
#include "platform/db/mem_dataset.h"

namespace {

// A name's position in these arrays is its ordinal, so the order must match the C++ enumerators.
// SearchKey below casts the script's ordinal straight to TSearchKeyType: stGreater arrives as 2.
constexpr const char* translationModeNames[] = {"tmNoneAvailable", "tmNoneNeeded", "tmSimple", "tmAdvanced"};
constexpr const char* searchKeyTypeNames[] = {"stEqual", "stGreaterEqual", "stGreater"};
// constinit makes the compiler build the type data, so its address can go into kTypes without
// depending on the order of run-time initialisation.
constinit const TTypeInfo TI_TDbfTranslationMode = EnumTypeInfo("TDbfTranslationMode", translationModeNames);
constinit const TTypeInfo TI_TSearchKeyType = EnumTypeInfo("TSearchKeyType", searchKeyTypeNames);

// Members bound with Native take their conversions from the C++ signature. Lambdas stand where
// arguments are unpacked by hand, such as set bits or an optional string. A property given one
// accessor can only be read; a second accessor makes it writable.
void importXDbfMembers(TVpType* AType) {
  AddAccessorProperty<&TxDbf::RecordCount>(AType, {{"RecordCount", "Integer"}});
  AddAccessorProperty<&TxDbf::LanguageID, &TxDbf::SetLanguageID>(AType, {{"LanguageID", "Byte"}});
  AddAccessorProperty<&TxDbf::LanguageStr>(AType, {{"LanguageStr", "string"}});
  AddAccessorProperty<&TxDbf::FilePathFull>(AType, {{"AbsolutePath", "string"}});
  AddAccessorProperty<&TxDbf::DbfFieldDefs>(AType, {{"DbfFieldDefs", "TDbfFieldDefs"}});
  AddAccessorProperty<&TxDbf::PhysicalRecNo, &TxDbf::SetPhysicalRecNo>(AType, {{"PhysicalRecNo", "Integer"}});
  AddAccessorProperty<&TxDbf::CodePage>(AType, {{"CodePage", "Cardinal"}});
  AddAccessorProperty<&TxDbf::ExactRecordCount>(AType, {{"ExactRecordCount", "Integer"}});
  AddAccessorProperty<&TxDbf::PhysicalRecordCount>(AType, {{"PhysicalRecordCount", "Integer"}});
  AddAccessorProperty<&TxDbf::KeySize>(AType, {{"KeySize", "Integer"}});
  // DisableResyncOnPost is a plain data member, so it needs the field helpers; the accessor
  // template used above takes member functions.
  AType->AddProperty("DisableResyncOnPost", "Boolean", FieldGetter<TxDbf>(&TxDbf::DisableResyncOnPost),
                     FieldSetter<TxDbf>(&TxDbf::DisableResyncOnPost));
  AType->AddTypeMethod("procedure CreateTable", Native<TxDbf>(&TxDbf::CreateTable));
  // TakingNil refers to the parameter by its declared name, so renaming ADbfFieldDefs in the
  // declaration means renaming it in the braces too.
  AType->AddTypeMethod("procedure CreateTableEx(ADbfFieldDefs: TDbfFieldDefs)",
                       TakingNil({"ADbfFieldDefs"}, ArgProcedure<TxDbf>([](TxDbf* d, Variant& p) {
                                   d->CreateTableEx(ObjectArg<TDbfFieldDefs>(p.at(0)));
                                 })));
  // Published as a function, so scripts can read the record number here but not assign it;
  // PhysicalRecNo above is the property with a setter.
  AType->AddTypeMethod("function RecNo: Integer", Function<TxDbf>([](TxDbf* d, Variant&) { return d->RecNo(); }));
  AType->AddTypeMethod(
      "procedure CopyFrom(DataSet: TDataSet; FileName: string; DateTimeAsString: Boolean; Level: Integer)",
      Native<TxDbf>(&TxDbf::CopyFrom));
  // The lambda reads three slots on every call, including the one for KeyIsANSI, which a script
  // may leave out. Key stays a Variant, so its type is left for SearchKey to deal with.
  AType->AddTypeMethod(
      "function SearchKey(Key: Variant; SearchType: TSearchKeyType; KeyIsANSI: boolean = false): Boolean",
      Function<TxDbf>([](TxDbf* d, Variant& p) {
        return d->SearchKey(p.at(0), TSearchKeyType(p.at(1).toInt32()), p.at(2).toBool());
      }));
  // Both bounds go on as Variants, and slot 2 is read even when the script gives only the two
  // bounds.
  AType->AddTypeMethod(
      "procedure SetRange(LowRange: Variant; HighRange: Variant; KeyIsANSI: boolean = false)",
      ArgProcedure<TxDbf>([](TxDbf* d, Variant& p) { d->SetRange(p.at(0), p.at(1), p.at(2).toBool()); }));
  AType->AddTypeMethod("procedure GetIndexNames(Strings: TStrings)", Native<TxDbf>(&TxDbf::GetIndexNames));
  AType->AddTypeMethod("procedure GetAllIndexFiles(Strings: TStrings)", Native<TxDbf>(&TxDbf::GetAllIndexFiles));
  AType->AddTypeMethod("procedure OpenIndexFile(IndexFile: string)", Native<TxDbf>(&TxDbf::OpenIndexFile));
  AType->AddTypeMethod("procedure DeleteIndex(const AIndexName: string)", Native<TxDbf>(&TxDbf::DeleteIndex));
  AType->AddTypeMethod("procedure CloseIndexFile(const AIndexName: string)", Native<TxDbf>(&TxDbf::CloseIndexFile));
  AType->AddTypeMethod("procedure RepageIndexFile(const AIndexFile: string)", Native<TxDbf>(&TxDbf::RepageIndexFile));
  AType->AddTypeMethod("procedure CompactIndexFile(const AIndexFile: string)",
                       Native<TxDbf>(&TxDbf::CompactIndexFile));
  // Options travels as a script set: SetArgBits turns it into a bit mask and FromOrdinal rebuilds
  // the C++ set from that. DescFields is tested for an empty Variant first, so leaving it out
  // gives the empty string that the declaration promises.
  AType->AddTypeMethod(
      "procedure AddIndex(const AIndexName, AFields: String; Options: TIndexOptions; const DescFields: String='')",
      ArgProcedure<TxDbf>([](TxDbf* d, Variant& p) {
        d->AddIndex(p.at(0).toString(), p.at(1).toString(), TIndexOptions::FromOrdinal(SetArgBits(p.at(2))),
                    p.at(3).isEmpty() ? std::string() : p.at(3).toString());
      }));
  AType->AddTypeMethod("function  IsDeleted: Boolean", Native<TxDbf>(&TxDbf::IsDeleted));
  AType->AddTypeMethod("procedure Undelete", Native<TxDbf>(&TxDbf::Undelete));
  AType->AddTypeMethod("procedure PackTable", Native<TxDbf>(&TxDbf::PackTable));
  AType->AddTypeMethod("procedure EmptyTable", Native<TxDbf>(&TxDbf::EmptyTable));
  AType->AddTypeMethod("procedure RegenerateIndexes", Native<TxDbf>(&TxDbf::RegenerateIndexes));
  AType->AddTypeMethod("procedure CancelRange", Native<TxDbf>(&TxDbf::CancelRange));
  AType->AddTypeMethod("procedure CheckMasterRange", Native<TxDbf>(&TxDbf::CheckMasterRange));
  AType->AddTypeMethod("procedure UpdateIndexDefs", Native<TxDbf>(&TxDbf::UpdateIndexDefs));
  // The mask keeps the low eight bits of the set before it becomes a TDbfFileNames, so a value of
  // 0x103 would reach GetFileNames as 0x03. The names are delivered through the Strings object the
  // script passes in, not as a result.
  AType->AddTypeMethod(
      "procedure GetFileNames(Strings: TStrings; Files: TDbfFileNames)", ArgProcedure<TxDbf>([](TxDbf* d, Variant& p) {
        d->GetFileNames(ObjectArg<TStrings>(p.at(0)), TDbfFileNames::FromOrdinal(SetArgBits(p.at(1)) & 0xFF));
      }));
  AType->AddTypeMethod("procedure TryExclusive", Native<TxDbf>(&TxDbf::TryExclusive));
  AType->AddTypeMethod("procedure EndExclusive", Native<TxDbf>(&TxDbf::EndExclusive));
  AType->AddTypeMethod("function  LockTable(const Wait: Boolean): Boolean", Native<TxDbf>(&TxDbf::LockTable));
  AType->AddTypeMethod("procedure UnlockTable", Native<TxDbf>(&TxDbf::UnlockTable));
  // Only ADbfFieldDefs is listed for TakingNil; Pack is an ordinary Boolean with no default, so
  // scripts must pass it.
  AType->AddTypeMethod("procedure RestructureTable(ADbfFieldDefs: TDbfFieldDefs; Pack: Boolean)",
                       TakingNil({"ADbfFieldDefs"}, Native<TxDbf>(&TxDbf::RestructureTable)));
}

// DefaultCreateCodePage is written through its setter, so the engine's own code runs on
// assignment. The other two properties store straight into their fields, and nothing else happens
// when a script changes them.
void importDbfGlobalsMembers(TVpType* AType) {
  AType->AddProperty("DefaultOpenCodePage", "Integer", FieldGetter<TDbfGlobals>(&TDbfGlobals::DefaultOpenCodePage),
                     FieldSetter<TDbfGlobals>(&TDbfGlobals::DefaultOpenCodePage));
  AddAccessorProperty<&TDbfGlobals::DefaultCreateCodePage, &TDbfGlobals::SetDefaultCreateCodePage>(
      AType, {{"DefaultCreateCodePage", "Integer"}});
  AType->AddProperty("DefaultCreateLangId", "Byte", FieldGetter<TDbfGlobals>(&TDbfGlobals::DefaultCreateLangId),
                     FieldSetter<TDbfGlobals>(&TDbfGlobals::DefaultCreateLangId));
}

void importDbfFieldDefsMembers(TVpType* AType) {
  AType->AddTypeMethod("function AddFieldDef: TDbfFieldDef", Native<TDbfFieldDefs>(&TDbfFieldDefs::AddFieldDef));
  // The nullptr in the setter's place makes Items read-only: a script can change the definition it
  // gets back but cannot put another object at that index.
  AType->AddIndexedProperty(
      "Items", "TDbfFieldDef", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<TDbfFieldDefs>(i)->Items(p.at(0).toInt32())); },
      nullptr);
  // A constructor has no instance yet, so the TObject argument is ignored and the new object is
  // handed back as the result. Nothing here keeps a pointer to it.
  AType->AddTypeMethod("constructor Create(Owner: TPersistent)", TakingNil({"Owner"}, [](TObject*, Variant& p) {
                         return ObjectResult(new TDbfFieldDefs(ObjectArg<TPersistent>(p.at(0))));
                       }));
  // DataType arrives as an ordinal and is cast to TFieldType unchecked. Size and Required are read
  // from their slots on every call, whether or not the script wrote them.
  AType->AddTypeMethod(
      "procedure Add(const Name: string; DataType: TFieldType; Size: Integer = 0; Required: Boolean = False)",
      ArgProcedure<TDbfFieldDefs>([](TDbfFieldDefs* d, Variant& p) {
        d->Add(p.at(0).toString(), TFieldType(p.at(1).toInt32()), p.at(2).toInt32(), p.at(3).toBool());
      }));
}

void importDbfIndexDefsMembers(TVpType* AType) {
  AType->AddTypeMethod("constructor Create(AOwner: TxDbf)", TakingNil({"AOwner"}, [](TObject*, Variant& p) {
                         return ObjectResult(new TDbfIndexDefs(ObjectArg<TxDbf>(p.at(0))));
                       }));
  AType->AddTypeMethod("function  Add: TDbfIndexDef", Native<TDbfIndexDefs>(&TDbfIndexDefs::Add));
  AType->AddTypeMethod("function  GetIndexByName(const Name: string): TDbfIndexDef",
                       Native<TDbfIndexDefs>(&TDbfIndexDefs::GetIndexByName));
  AType->AddTypeMethod("function  GetIndexByField(const Name: string): TDbfIndexDef",
                       Native<TDbfIndexDefs>(&TDbfIndexDefs::GetIndexByField));
  // The cast selects the Update that takes no parameters; where a function is overloaded, its bare
  // address does not tell the template which one to bind.
  AType->AddTypeMethod("procedure Update",
                       Native<TDbfIndexDefs>(static_cast<void (TDbfIndexDefs::*)()>(&TDbfIndexDefs::Update)));
  // Unlike the field definitions, this Items can be assigned. The getter uses slot 0 as the index;
  // the setter finds the index in slot 0 and the new value in slot 1.
  AType->AddIndexedProperty(
      "Items", "TDbfIndexDef", "Integer",
      [](TObject* i, const Variant& p) { return ObjectResult(As<TDbfIndexDefs>(i)->Items(p.at(0).toInt32())); },
      [](TObject* i, const Variant& p) {
        // The object at the index stays in its place and takes over the value through Assign, so
        // pointers to the item remain good and the script keeps its own object.
        As<TDbfIndexDefs>(i)->Items(p.at(0).toInt32())->Assign(ObjectArg<TPersistent>(p.at(1)));
        // The indexed setter shares the getter's Variant-returning form, so it gives back an empty
        // Variant.
        return Variant();
      });
}

// Supplies the default for an omitted Format. Only an empty Variant counts as omitted: an explicit
// ordinal 0 is a real choice and is cast like any other number. SaveToStream without a format
// therefore gets dfBinary, while LoadFromStream gets dfAny.
TDataPacketFormat formatArg(const Variant& Value, TDataPacketFormat Default) {
  return Value.isEmpty() ? Default : TDataPacketFormat(Value.toInt32());
}

// The defaults stand twice, in the declaration text and in the formatArg call, and the two must be
// changed together. Loading defaults to dfAny and saving to dfBinary.
void importBufDatasetMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure CreateDataset", Native<TBufDataset>(&TBufDataset::CreateDataset));
  AType->AddTypeMethod("procedure LoadFromStream(AStream : TStream; Format: TDataPacketFormat = dfAny)",
                       ArgProcedure<TBufDataset>([](TBufDataset* d, Variant& p) {
                         d->LoadFromStream(ObjectArg<TStream>(p.at(0)), formatArg(p.at(1), dfAny));
                       }));
  AType->AddTypeMethod("procedure SaveToStream(AStream : TStream; Format: TDataPacketFormat = dfBinary)",
                       ArgProcedure<TBufDataset>([](TBufDataset* d, Variant& p) {
                         d->SaveToStream(ObjectArg<TStream>(p.at(0)), formatArg(p.at(1), dfBinary));
                       }));
  // An omitted file name reaches the dataset as an empty string; the choice of what that means is
  // left to LoadFromFile.
  AType->AddTypeMethod("procedure LoadFromFile(AFileName: string = ''; Format: TDataPacketFormat = dfAny)",
                       ArgProcedure<TBufDataset>([](TBufDataset* d, Variant& p) {
                         d->LoadFromFile(p.at(0).isEmpty() ? std::string() : p.at(0).toString(),
                                         formatArg(p.at(1), dfAny));
                       }));
  AType->AddTypeMethod("procedure SaveToFile(AFileName: string = ''; Format: TDataPacketFormat = dfBinary)",
                       ArgProcedure<TBufDataset>([](TBufDataset* d, Variant& p) {
                         d->SaveToFile(p.at(0).isEmpty() ? std::string() : p.at(0).toString(),
                                       formatArg(p.at(1), dfBinary));
                       }));
}

// No method here declares a default value, so scripts pass every argument and Native can bind the
// functions without a lambda.
void importMemDatasetMembers(TVpType* AType) {
  AType->AddTypeMethod("procedure CreateTable", Native<TMemDataset>(&TMemDataset::CreateTable));
  AType->AddTypeMethod("function DataSize: Integer", Native<TMemDataset>(&TMemDataset::DataSize));
  AType->AddTypeMethod("procedure Clear(ClearDefs : Boolean)", Native<TMemDataset>(&TMemDataset::Clear));
  AType->AddTypeMethod("procedure SaveToFile(AFileName : String; SaveData : Boolean)",
                       Native<TMemDataset>(&TMemDataset::SaveToFile));
  AType->AddTypeMethod("procedure SaveToStream(F : TStream; SaveData : Boolean)",
                       Native<TMemDataset>(&TMemDataset::SaveToStream));
  AType->AddTypeMethod("procedure LoadFromStream(F : TStream)", Native<TMemDataset>(&TMemDataset::LoadFromStream));
  AType->AddTypeMethod("procedure LoadFromFile(AFileName : String)", Native<TMemDataset>(&TMemDataset::LoadFromFile));
  AType->AddTypeMethod("procedure CopyFromDataset(DataSet : TDataSet; CopyData : Boolean)",
                       Native<TMemDataset>(&TMemDataset::CopyFromDataset));
  // Scripts can ask whether the file was modified but cannot reset the flag, as the setter is
  // nullptr.
  AType->AddProperty("FileModified", "Boolean", FieldGetter<TMemDataset>(&TMemDataset::FileModified), nullptr);
}

void importFixedFormatMembers(TVpType* AType) {
  using D = TFixedFormatDataSet;
  AType->AddTypeMethod("procedure RemoveBlankRecords", Native<D>(&D::RemoveBlankRecords));
  AType->AddTypeMethod("procedure RemoveExtraColumns", Native<D>(&D::RemoveExtraColumns));
  AType->AddTypeMethod("procedure SaveFileAs(strFileName : String)", Native<D>(&D::SaveFileAs));
  AType->AddTypeMethod("procedure LoadFromStream(Stream :TStream)", Native<D>(&D::LoadFromStream));
  AType->AddTypeMethod("procedure SavetoStream(Stream :TStream)", Native<D>(&D::SavetoStream));
  // Written straight into the field, so a new length takes effect only when the dataset next reads
  // it.
  AType->AddProperty("DefaultRecordLength", "Cardinal", FieldGetter<D>(&D::DefaultRecordLength),
                     FieldSetter<D>(&D::DefaultRecordLength));
}

// A global routine has no instance, so the object argument goes unused here and in the routine
// below.
Variant callDbfGlobals(TObject*, Variant&) { return ObjectResult(DbfGlobalsIfMade()); }
// The mask keeps the index within 0 to 255 whatever number the script passes: 457 is 256 + 201 and
// looks up entry 201, and -1 looks up entry 255. The widening to long long lets a Cardinal result
// keep its full value in the Variant.
Variant callLangIdToCodePage(TObject*, Variant& Params) {
  return Variant(static_cast<long long>(LangIdToCodePage[std::size_t(Params.at(0).toInt64() & 255)]));
}

// The third column is the function that adds members. Where it is nullptr, the class is registered
// with nothing added by hand.
const TClassEntry kClasses[] = {
    {classOf<TBufDataset>, "", importBufDatasetMembers},
    {classOf<TDbfIndexDefs>, "", importDbfIndexDefsMembers},
    {classOf<TDbfFieldDefs>, "", importDbfFieldDefsMembers},
    {classOf<TDbfGlobals>, "", importDbfGlobalsMembers},
    {classOf<TxDbf>, "", importXDbfMembers},
    {classOf<TDbfIndexDef>, "", nullptr, false},
    {classOf<TDbfFieldDef>, "", nullptr, false},
    {classOf<TFixedFormatDataSet>, "", importFixedFormatMembers},
    {classOf<TSdfDataSet>, "", nullptr, false},
    {classOf<TMemDataset>, "", importMemDatasetMembers},
};

// Types named in the declarations above have to be known to scripts: SearchKey needs
// TSearchKeyType, GetFileNames needs TDbfFileNames, and the load and save methods need
// TDataPacketFormat.
const TTypeEntry kTypes[] = {
    {&TI_TDbfFileName}, {&TI_TDbfFileNames},       {&TI_TDbfLanguageAction}, {&TI_TDbfOpenMode},
    {&TI_TDbfStorage},  {&TI_TDbfTranslationMode}, {&TI_TSearchKeyType},     {&TI_TDataPacketFormat},
};

// Both ids are below 256, so they pass through the mask in callLangIdToCodePage unchanged.
const TIntegerConst kConsts[] = {{"FoxLangId_Russia_866", 101}, {"FoxLangId_Russia_1251", 201}};

const TRoutineEntry kRoutines[] = {
    {"function DBFGlobals: TDbfGlobals", callDbfGlobals},
    {"function dbfLangIDToCodePage(LangID: Cardinal): Cardinal", callLangIdToCodePage},
};

// Designated initialisers must follow the order in which TImportTables declares its fields, so a
// new table cannot be slotted in just anywhere.
const TImportTables kTables{.Classes = kClasses, .Types = kTypes, .Consts = kConsts, .Routines = kRoutines};

}  // namespace

// Stands outside the unnamed namespace because the importer class is declared in the header and
// used from other units.
VELKO_TABLE_IMPORTER_DEFINE(TDataAccImport, kTables)
