#include "runhost/grid_sort_hooks.h"

#include <cctype>
#include <chrono>
#include <functional>

#include "controls/xdbgrids.h"
#include "dbf/xdbf.h"
#include "dbf/index_def.h"
#include "dbf/index_defs.h"
#include "platform/db/buf_dataset.h"
#include "platform/db/fb/datasets.h"
#include "platform/db/multi/datasets.h"
#include "platform/gui/screen.h"
#include "platform/gui/widget_set.h"
#include "platform/rtl/scoped_value.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "platform/rtl/utf8.h"

namespace {
bool isPlainIdentifier(const std::string& Name) {
  if (Name.empty() || !(std::isalpha(static_cast<unsigned char>(Name[0])) || Name[0] == '_')) return false;
  for (char c : Name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) return false;
  return true;
}

// A name the server would misread unquoted goes in double quotes.
std::string orderName(const std::string& Name) {
  if (isPlainIdentifier(Name)) return Name;
  std::string quoted = "\"";
  for (char c : Name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string trimmed(const std::string& Text) {
  std::size_t first = Text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  std::size_t last = Text.find_last_not_of(" \t\r\n");
  return Text.substr(first, last - first + 1);
}

// The first entry of an order list, upper-cased: its plain field name and
// whether it sorts descending.
void firstOrderEntry(const std::string& List, std::string& FieldName, bool& Descending) {
  std::string entry = UTF8UpperCase(List.substr(0, List.find_first_of(",;")));
  entry = trimmed(entry);
  for (const char* suffix : {" DESC", " ASC"}) {
    std::size_t at = entry.find(suffix);
    if (at != std::string::npos) {
      if (suffix[1] == 'D') Descending = true;
      entry.erase(at, std::string(suffix).size());
      break;
    }
  }
  std::size_t dot = entry.find('.');
  if (dot != std::string::npos) entry.erase(0, dot + 1);
  entry = trimmed(entry);
  if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
  FieldName = entry;
}

// While an index is built for a title sort the window goes on painting:
// after a moment the cursor shows the program busy and the grid a progress
// line, the user's input waits the build out, and Escape cancels it.
class TSortFeedback {
 public:
  TSortFeedback(TCustomXDBGrid* Grid, const std::string& Field)
      : grid_(Grid), gridAlive_(Grid ? Grid->AliveToken() : std::weak_ptr<bool>()), field_(Field) {}
  ~TSortFeedback() {
    if (!shown_) return;
    if (Screen) Screen->SetCursor(savedCursor_);
    if (!gridAlive_.expired()) grid_->ShowProgress(std::string(), 0);
  }
  TSortFeedback(const TSortFeedback&) = delete;
  TSortFeedback& operator=(const TSortFeedback&) = delete;

  // Told how far the build has come; false once the user pressed Escape.
  bool Heard(int Done, int Total) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // The window is served this often; a build shorter than kQuiet shows no
    // busy cursor or progress line.
    constexpr auto kQuiet = milliseconds(60), kBetween = milliseconds(30);
    if (now - served_ < kBetween) return true;
    served_ = now;
    if (!shown_ && now - started_ >= kQuiet) {
      shown_ = true;
      if (Screen) {
        savedCursor_ = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
      }
    }
    if (shown_ && !gridAlive_.expired()) {
      const int percent = Total > 0 ? int(std::int64_t(Done) * 100 / Total) : 0;
      grid_->ShowProgress("Сортировка по полю " + field_ + ": " + std::to_string(percent) + "%   Esc — отмена",
                          Total > 0 ? double(Done) / Total : 0);
    }
    return !WidgetSet().ProcessMessagesWhileBusy();
  }

 private:
  TCustomXDBGrid* grid_;
  std::weak_ptr<bool> gridAlive_;
  std::string field_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now(), served_;
  bool shown_ = false;
  TCursor savedCursor_ = crDefault;
};

TxSortOrder lineMark(TxColumn* Column, bool BottomLine) { return BottomLine ? Column->xSorted() : Column->Sorted(); }

void setLineMark(TxColumn* Column, bool BottomLine, TxSortOrder Order) {
  if (BottomLine) Column->SetxSorted(Order);
  else Column->SetSorted(Order);
}

// Ascending, or descending when the line is marked ascending now.
std::string toggledOrder(const std::string& Field, TxColumn* Column, bool BottomLine, TxSortOrder& Mark) {
  bool descending = lineMark(Column, BottomLine) == soxAscending;
  Mark = descending ? soxDescending : soxAscending;
  return descending ? Field + " DESC" : Field;
}
}  // namespace

void SortDataSetByColumn(TDataSet* DataSet, TxColumn* Column, bool BottomLine) {
  if (!DataSet || !Column) return;
  const std::string field = BottomLine ? Column->xFieldName() : Column->FieldName();
  if (field.empty()) return;
  TxSortOrder mark = soxAscending;
  if (auto* firebird = dynamic_cast<TIBDataSet*>(DataSet)) {
    firebird->SetOrderFields(toggledOrder(orderName(field), Column, BottomLine, mark));
    setLineMark(Column, BottomLine, mark);
  } else if (auto* query = dynamic_cast<TZAbstractRODataset*>(DataSet)) {
    query->SetIndexFieldNames(toggledOrder(field, Column, BottomLine, mark));
    setLineMark(Column, BottomLine, mark);
  } else if (auto* buffered = dynamic_cast<TCustomBufDataset*>(DataSet)) {
    buffered->SetIndexFieldNames(field);
    setLineMark(Column, BottomLine, soxAscending);
  } else if (auto* table = dynamic_cast<TxDbf*>(DataSet)) {
    // Either line: an index of the field is made when there is none, and the
    // mark shows only when the table is then ordered. A build the user
    // cancels leaves the table as it was.
    if (!table->IndexDefs()->GetIndexByField(field)) {
      TSortFeedback feedback(Column->DBGrid(), field);
      TScopedValue listening(table->OnIndexProgress, std::function<bool(int, int)>([&](int Done, int Total) {
                               return feedback.Heard(Done, Total);
                             }));
      try {
        table->AddIndex(field, field, TIndexOptions{ixCaseInsensitive});
      } catch (const EAbort&) {
        return;
      }
    }
    table->SetIndexFieldNames(field);
    if (!table->IndexName().empty()) setLineMark(Column, BottomLine, soxAscending);
  }
}

void GetDataSetSortOrder(TDataSet* DataSet, std::string& FieldName, bool& Descending) {
  FieldName.clear();
  Descending = false;
  if (auto* firebird = dynamic_cast<TIBDataSet*>(DataSet)) {
    if (!firebird->OrderFields().empty()) firstOrderEntry(firebird->OrderFields(), FieldName, Descending);
  } else if (auto* table = dynamic_cast<TxDbf*>(DataSet)) {
    if (table->IndexName().empty()) return;
    TDbfIndexDefs* defs = table->IndexDefs();
    for (int i = 0; i < defs->Count(); ++i) {
      TDbfIndexDef* def = defs->Items(i);
      if (def->IndexFile() == table->IndexName()) {
        FieldName = def->SortField();
        Descending = def->Options().Contains(ixDescending);
        return;
      }
    }
  } else if (auto* query = dynamic_cast<TZAbstractRODataset*>(DataSet)) {
    if (!query->IndexFieldNames().empty()) firstOrderEntry(query->IndexFieldNames(), FieldName, Descending);
  }
}

void InstallGridSortHooks() {
  XDBGridSortHook = SortDataSetByColumn;
  XDBGridSortStateHook = GetDataSetSortOrder;
}
