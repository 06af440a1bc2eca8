#include "tests/dbf_dataset/dataset_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/support/run_command.h"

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

std::vector<std::string> ReadWithDbfread(const std::string& FileName, const std::string& Encoding,
                                         std::string& Error) {
  std::vector<std::string> lines;
  if (::access("/usr/bin/python3", X_OK) != 0) {
    Error = "reader missing: /usr/bin/python3";
    return lines;
  }
  std::string script =
      "import sys, dbfread\n"
      "t = dbfread.DBF(sys.argv[1], encoding=sys.argv[2], char_decode_errors='strict')\n"
      "for r in t:\n"
      "    print('|'.join('' if v is None else str(v).rstrip(' ').replace('\\n', '\\\\n') for v in r.values()))\n";
  std::string scriptFile = FileName + ".py";
  if (FILE* f = std::fopen(scriptFile.c_str(), "w")) {
    std::fputs(script.c_str(), f);
    std::fclose(f);
  }
  std::string command = "/usr/bin/python3 '" + scriptFile + "' '" + FileName + "' '" + Encoding + "' 2>&1";
  int exitCode = 0;
  const std::string out = RunCommand(command, &exitCode);
  std::remove(scriptFile.c_str());
  if (exitCode != 0) {
    Error = out.empty() ? "dbfread failed" : out;
    return lines;
  }
  return SplitLines(out);
}
