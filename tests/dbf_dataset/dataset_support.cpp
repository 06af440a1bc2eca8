/*
 * Builds what the dataset tests share: a table file created from a list of field specifications,
 * and a repeatable note text derived from a record's number.
 */
#include "tests/dbf_dataset/dataset_support.h"

void MakeTable(const std::string& FileName, int Level, int LanguageId, const std::vector<FieldSpec>& Fields) {
  TxDbf table;
  table.SetTableName(FileName);
  table.SetTableLevel(Level);
  table.SetLanguageID(std::uint8_t(LanguageId));
  TDbfFieldDefs defs;
  defs.DbfVersion = Level == 3 ? tlDbase3 : Level == 7 ? tlDbase7 : Level == 25 ? tlFoxPro : tlDbase4;
  for (const FieldSpec& f : Fields) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = f.Name;
    def->SetSize(f.Size);
    def->SetPrecision(f.Decimals);
    def->SetNativeFieldType(f.Letter);
    if (f.Letter == '+') def->AutoInc = 1;
  }
  table.CreateTableEx(&defs);
}

std::string MemoNote(int Id, std::size_t More) {
  std::size_t size = std::size_t(200 + (Id * 37) % 900) + More;
  // Keeps the note's end, counted with 8 more bytes, off a 512-byte boundary: Id 300 gives 500,
  // and 508 is above 504, so the size becomes 484.
  if ((size + 8) % 512 == 0 || (size + 8) % 512 > 504) size -= 16;
  std::string note;
  while (note.size() < size) note += "note-" + std::to_string(Id) + ";";
  note.resize(size);
  return note;
}
