#include "tests/support/dbf/index_test_util.h"

#include <cstdio>
#include <stdexcept>

#include "dbf/xdbf_idxfile.h"
#include "dbf/xdbf_translate.h"
#include "platform/rtl/date_time.h"
#include "tests/support/run_command.h"

std::unique_ptr<TDbfFile> MakeTable(const std::vector<TFieldSpec>& Fields, const std::string& FileName,
                                    TXBaseVersion Level, std::uint8_t LangId) {
  auto table = std::make_unique<TDbfFile>();
  table->SetFileName(FileName);
  table->SetMode(FileName.empty() ? pmMemoryCreate : pmExclusiveCreate);
  table->DbfVersion = Level;
  table->FileLangId = LangId;
  TDbfFieldDefs defs;
  defs.DbfVersion = Level;
  for (const TFieldSpec& f : Fields) {
    TDbfFieldDef* def = defs.AddFieldDef();
    def->FieldName = f.Name;
    def->SetSize(f.Size);
    def->SetPrecision(f.Decimals);
    def->SetNativeFieldType(f.Letter);
  }
  table->Open();
  table->CreateTable(defs, 512);
  return table;
}

TRecord::TRecord(TDbfFile& ATable) : FTable(ATable), FData(std::size_t(ATable.RecordSize())) {
  FTable.InitRecord(FData.data());
}

int TRecord::FieldNo(const std::string& Field) const {
  TDbfFieldDef* def = FTable.FindFieldDef(Field);
  if (!def) throw std::runtime_error("no field " + Field);
  return def->Index() + 1;
}

TRecord& TRecord::Text(const std::string& Field, std::string_view Utf8) {
  std::string bytes = TranslateText(FTable.UseCodePage, Utf8, true);
  FTable.SetFieldData(FieldNo(Field), ftString, false, bytes.c_str(), FData.data());
  return *this;
}

TRecord& TRecord::Int(const std::string& Field, std::int64_t Value) {
  FTable.SetFieldData(FieldNo(Field), ftLargeint, false, &Value, FData.data());
  return *this;
}

TRecord& TRecord::Float(const std::string& Field, double Value) {
  FTable.SetFieldData(FieldNo(Field), ftFloat, false, &Value, FData.data());
  return *this;
}

TRecord& TRecord::Date(const std::string& Field, int Year, int Month, int Day) {
  double value = EncodeDate(Year, Month, Day);
  FTable.SetFieldData(FieldNo(Field), ftDateTime, false, &value, FData.data());
  return *this;
}

TRecord& TRecord::Bool(const std::string& Field, bool Value) {
  std::int16_t v = Value ? -1 : 0;
  FTable.SetFieldData(FieldNo(Field), ftBoolean, false, &v, FData.data());
  return *this;
}

TRecord& TRecord::Null(const std::string& Field) {
  FTable.SetFieldData(FieldNo(Field), ftString, false, nullptr, FData.data());
  return *this;
}

TRecord& TRecord::Deleted(bool Value) {
  FData[0] = Value ? '*' : ' ';
  return *this;
}

void TTagDigest::Add(const char* Key, std::size_t Length, int RecNo, int Sign) {
  std::uint64_t h = 1469598103934665603ULL ^ std::uint64_t(RecNo);
  for (std::size_t i = 0; i < Length; ++i) h = (h ^ static_cast<unsigned char>(Key[i])) * 1099511628211ULL;
  Count += std::size_t(Sign);
  Sum += Sign > 0 ? h : 0 - h;
}

namespace {

// The node-by-node walk of one tag.
class TTreeWalker {
 public:
  TTreeWalker(TIndexFile& AIndex, std::string& AError, std::vector<TTagEntry>* AEntries)
      : FIndex(AIndex), FError(AError), FEntries(AEntries), FKeyLength(std::size_t(AIndex.KeyLength())) {}

  TTagDigest Run() {
    std::string largest;
    Walk(TTagHeader(FIndex.TagHeader()).RootBlock(), 0, largest);
    return FDigest;
  }

 private:
  TIndexPage& Node(std::size_t Depth) {
    while (FNodes.size() <= Depth) FNodes.push_back(FIndex.RootLevel()->NewLevel());
    return *FNodes[Depth];
  }

  // Largest receives the largest key of the subtree (empty when it has none).
  void Walk(int Block, std::size_t Depth, std::string& Largest) {
    TIndexPage& node = Node(Depth);
    if (Block <= 0 || FIndex.ReadRecord(Block, node.NodeData.data()) != int(node.NodeData.size())) {
      FError = "node " + std::to_string(Block) + " lies outside the file";
      return;
    }
    int count = node.KeyCount();
    if (count < 0 || count > node.MaxKeys()) {
      FError = "node " + std::to_string(Block) + " holds " + std::to_string(count) + " keys";
      return;
    }
    if (!node.IsInner()) {
      if (FLeafDepth < 0) FLeafDepth = int(Depth);
      if (FLeafDepth != int(Depth)) FError = "leaves at different depths";
      for (int i = 0; i < count && FError.empty(); ++i) Visit(node.KeyBytesAt(i), node.RecordNoAt(i));
      if (count) Largest.assign(reinterpret_cast<const char*>(node.KeyBytesAt(count - 1)), FKeyLength);
      return;
    }
    // The scratch node of this depth is read again below: keep what is needed.
    std::vector<int> children;
    std::vector<std::string> separators;
    for (int i = 0; i <= count; ++i) {
      children.push_back(node.ChildAt(i));
      separators.emplace_back(reinterpret_cast<const char*>(node.KeyBytesAt(i)), FKeyLength);
    }
    std::string below;
    for (int i = 0; i <= count && FError.empty(); ++i) {
      below.clear();
      Walk(children[std::size_t(i)], Depth + 1, below);
      if (i < count && below != separators[std::size_t(i)] && FError.empty())
        FError = "inner key " + std::to_string(i) + " of node " + std::to_string(Block) + " is not the largest key below it";
      if (!below.empty()) Largest = below;
    }
  }

  void Visit(const std::uint8_t* Key, int RecNo) {
    if (!FPrevious.empty() && KeyCompare(FIndex.KeyComparer(), FPrevious.data(), Key) > 0)
      FError = "keys out of order after entry " + std::to_string(FDigest.Count);
    FPrevious.assign(Key, Key + FKeyLength);
    FDigest.Add(reinterpret_cast<const char*>(Key), FKeyLength, RecNo);
    if (FEntries) FEntries->push_back({std::string(reinterpret_cast<const char*>(Key), FKeyLength), RecNo});
  }

  TIndexFile& FIndex;
  std::string& FError;
  std::vector<TTagEntry>* FEntries;
  std::size_t FKeyLength;
  std::vector<std::unique_ptr<TIndexPage>> FNodes;  // one scratch node per depth
  std::vector<std::uint8_t> FPrevious;
  TTagDigest FDigest;
  int FLeafDepth = -1;
};

}  // namespace

TTagDigest WalkTagTree(TIndexFile& Index, std::string& Error, std::vector<TTagEntry>* Entries) {
  Index.Flush();
  Error.clear();
  return TTreeWalker(Index, Error, Entries).Run();
}

std::string RunProgram(const std::string& CommandLine, bool& Found) {
  int exitCode = 0;
  std::string out = RunCommand(CommandLine + " 2>/dev/null", &exitCode);
  Found = exitCode != -1;
  return out;
}
