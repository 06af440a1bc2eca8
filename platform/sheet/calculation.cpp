/*
 * Works out a formula cell's result by walking its references depth first on an explicit stack.
 * Starting a cell enters it in results_ as unfinished, parses its formula and collects the formula
 * cells it reads that have no entry yet; once these are finished, CalcFormula runs and the entry
 * is marked done. The same map thus serves as cache, as record of visited cells and as detector of
 * circles. Sheets and cells are held by plain pointers and must stay in place during the walk.
 */
#include "platform/sheet/calculation.h"

#include <algorithm>
#include <vector>

#include "platform/sheet/formula.h"

namespace {

// A formula cell waiting for its references to be calculated.
struct TPendingCell {
  const TsWorksheet* Sheet;
  const TsCell* Cell;
  PFormulaNode Tree;  // null when the formula does not parse
  // The formula cells it references, as the calculator will look them up.
  std::vector<std::pair<const TsWorksheet*, const TsCell*>> References;
  std::size_t Next = 0;
};

const TsWorksheet* referencedSheet(const TsWorksheet& ASheet, const TFormulaNode& ARef) {
  if (ARef.Sheet.empty()) return &ASheet;
  return ASheet.Workbook() ? ASheet.Workbook()->GetWorksheetByName(ARef.Sheet) : nullptr;
}

}  // namespace

TsValue TsCalculation::Value(const TsWorksheet& ASheet, const TsCell& ACell) {
  // A version change is noticed only here, so ValuesChanged costs one increment however often
  // values are written.
  if (resultsVersion_ != version_) {
    results_.clear();
    resultsVersion_ = version_;
  }
  if (const auto known = results_.find(&ACell); known != results_.end())
    return known->second.Done ? known->second.Value : ErrorResult(TsErrorValue::errIllegalRef);
  // Each call keeps a stack of its own; only a reference the order below did
  // not foresee would nest a call, and that nesting is bounded.
  if (active_ >= 64) return ErrorResult(TsErrorValue::errIllegalRef);
  ++active_;
  std::vector<TPendingCell> pending;
  auto start = [&](const TsWorksheet& AOwner, const TsCell& AFormulaCell) {
    results_.emplace(&AFormulaCell, TResult{});
    TPendingCell cell{&AOwner, &AFormulaCell, nullptr, {}, 0};
    try {
      cell.Tree = ParseFormula(AFormulaCell.FormulaValue, TFormulaDialect::Plain);
    } catch (const EFPSpreadsheet&) {
    }
    if (cell.Tree)
      ForEachFormulaReference(*cell.Tree, [&](const TFormulaNode& ARef) {
        const TsWorksheet* sheet = referencedSheet(AOwner, ARef);
        if (!sheet) return;
        auto add = [&](const TsCell& ARefCell) {
          if (ARefCell.ContentType == cctFormula && !results_.count(&ARefCell))
            cell.References.emplace_back(sheet, &ARefCell);
        };
        if (ARef.Kind == TFormulaNode::fkCell) {
          if (const TsCell* found = sheet->FindCell(ARef.Row, ARef.Col)) add(*found);
          return;
        }
        const std::uint32_t r1 = std::min(ARef.Row, ARef.Row2), r2 = std::max(ARef.Row, ARef.Row2);
        const std::uint32_t c1 = std::min(ARef.Col, ARef.Col2), c2 = std::max(ARef.Col, ARef.Col2);
        for (auto it = sheet->Cells().lower_bound(CellKey(r1, c1)); it != sheet->Cells().end() && it->second.Row <= r2;
             ++it)
          if (it->second.Col >= c1 && it->second.Col <= c2) add(it->second);
      });
    pending.push_back(std::move(cell));
  };
  try {
    start(ASheet, ACell);
    while (!pending.empty()) {
      TPendingCell& top = pending.back();
      if (top.Next < top.References.size()) {
        // The pair is copied out, since start pushes onto pending and may move its elements,
        // leaving top dangling; the loop then fetches the top again. The second look at results_
        // skips a cell met meanwhile by another path, such as B1 listed twice for =B1+B1.
        const auto [sheet, cell] = top.References[top.Next++];
        if (!results_.count(cell)) start(*sheet, *cell);
        continue;
      }
      TResult& result = results_[top.Cell];
      result.Value = top.Tree ? CalcFormula(*top.Tree, *top.Sheet) : ErrorResult(TsErrorValue::errWrongName);
      result.Done = true;
      pending.pop_back();
    }
  } catch (...) {
    // Cells still waiting would stay marked as not done and later read as circles, so the whole
    // cache is dropped before the exception goes on.
    --active_;
    results_.clear();
    throw;
  }
  --active_;
  return results_[&ACell].Value;
}
