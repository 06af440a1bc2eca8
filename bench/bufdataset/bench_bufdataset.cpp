// The buffered dataset beside the platform's own, in one run: 100,000 records
// appended, ordered by IndexFieldNames, saved and loaded as an XML packet, and
// walked. The platform's side is the same work in a small Pascal program built
// with fpc (skipped with a note when fpc is missing). Both print the
// milliseconds of each step: ours the best of three runs, the platform's one
// run, as it takes about a minute. The goal: the total at least twice as fast
// as the platform's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/db/buf_dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_folder.h"

namespace {
constexpr int kRecords = 100000;
constexpr int kRuns = 3;
const char* const kSteps[] = {"append", "sort", "save", "load", "walk"};

// The text of record I: names that do not come in order.
std::string nameOf(int i) { return "name " + std::to_string((i * 7919) % kRecords); }

using TTimes = std::map<std::string, double>;

double millisecondsOf(const std::function<void()>& Step) {
  auto start = std::chrono::steady_clock::now();
  Step();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TTimes runOurs(const std::string& File) {
  TTimes times;
  TBufDataset d;
  d.FieldDefs()->Add("ID", ftInteger);
  d.FieldDefs()->Add("NAME", ftString, 20);
  d.FieldDefs()->Add("AMOUNT", ftFloat);
  d.CreateDataset();
  TField* id = d.FieldByName("ID");
  TField* name = d.FieldByName("NAME");
  TField* amount = d.FieldByName("AMOUNT");
  times["append"] = millisecondsOf([&] {
    for (int i = 0; i < kRecords; ++i) {
      d.Append();
      id->SetAsInteger(i);
      name->SetAsString(nameOf(i));
      amount->SetAsFloat(i * 0.5);
      d.Post();
    }
  });
  times["sort"] = millisecondsOf([&] { d.SetIndexFieldNames("NAME"); });
  times["save"] = millisecondsOf([&] { d.SaveToFile(File, dfXML); });
  TBufDataset loaded;
  times["load"] = millisecondsOf([&] { loaded.LoadFromFile(File, dfXML); });
  double sum = 0;
  times["walk"] = millisecondsOf([&] {
    TField* loadedAmount = loaded.FieldByName("AMOUNT");
    for (loaded.First(); !loaded.Eof(); loaded.Next()) sum += loadedAmount->AsFloat();
  });
  if (sum != 0.25 * kRecords * (kRecords - 1)) std::printf("wrong sum %f\n", sum);
  return times;
}

const char* kFclProgram = R"(program bench;
{$mode objfpc}{$H+}
uses SysUtils, Classes, DB, BufDataset, xmldatapacketreader;
var
  d, l: TBufDataset;
  i: Integer;
  t: QWord;
  sum: Double;
procedure Step(const Name: string);
begin
  WriteLn(Name, ' ', GetTickCount64 - t);
  t := GetTickCount64;
end;
begin
  d := TBufDataset.Create(nil);
  d.FieldDefs.Add('ID', ftInteger);
  d.FieldDefs.Add('NAME', ftString, 20);
  d.FieldDefs.Add('AMOUNT', ftFloat);
  d.CreateDataset;
  t := GetTickCount64;
  for i := 0 to 99999 do begin
    d.Append;
    d.Fields[0].AsInteger := i;
    d.Fields[1].AsString := 'name ' + IntToStr((Int64(i) * 7919) mod 100000);
    d.Fields[2].AsFloat := i * 0.5;
    d.Post;
  end;
  Step('append');
  d.IndexFieldNames := 'NAME';
  Step('sort');
  d.SaveToFile(ParamStr(1), dfXML);
  Step('save');
  l := TBufDataset.Create(nil);
  l.LoadFromFile(ParamStr(1), dfXML);
  Step('load');
  sum := 0;
  l.First;
  while not l.EOF do begin
    sum := sum + l.Fields[2].AsFloat;
    l.Next;
  end;
  Step('walk');
end.
)";

// The time of each step; an empty result when the program failed.
TTimes runFcl(const TTempFolder& Folder) {
  Folder.Write("bench.pas", kFclProgram);
  int code = 0;
  std::string log = RunCommand("cd " + Folder.Path().string() + " && fpc -O2 bench.pas 2>&1", &code);
  if (code != 0) {
    std::printf("fpc could not build the platform's program:\n%s\n", log.c_str());
    return {};
  }
  std::string out = RunCommand("cd " + Folder.Path().string() + " && ./bench theirs.xml", &code);
  if (code != 0) return {};
  TTimes times;
  for (const std::string& line : SplitLines(out)) {
    std::size_t space = line.find(' ');
    times[line.substr(0, space)] = std::stod(line.substr(space + 1));
  }
  return times;
}

double total(const TTimes& Times) {
  double sum = 0;
  for (const auto& [step, ms] : Times) sum += ms;
  return sum;
}

}  // namespace

int main() {
  TTempFolder folder;
  TTimes ours;
  for (int run = 0; run < kRuns; ++run)
    for (const auto& [step, ms] : runOurs(folder.File("ours.xml")))
      ours[step] = run == 0 ? ms : std::min(ours[step], ms);
  TTimes theirs;
  if (RunCommand("command -v fpc").empty()) std::printf("fpc is not installed: the platform's side is skipped\n");
  else theirs = runFcl(folder);
  std::printf("%-8s %10s %10s\n", "step", "ours ms", "fpc ms");
  for (const char* step : kSteps)
    std::printf("%-8s %10.1f %10s\n", step, ours[step],
                theirs.count(step) ? std::to_string(int(theirs[step])).c_str() : "-");
  std::printf("%-8s %10.1f %10.1f\n", "total", total(ours), total(theirs));
  if (!theirs.empty()) std::printf("speed-up %.2fx (goal: at least 2x)\n", total(theirs) / total(ours));
  return 0;
}
