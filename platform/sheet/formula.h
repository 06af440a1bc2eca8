// Formulas: parsing into a tree (refusing what does not parse), writing the
// tree in each form the system meets (the plain form of xlsx files, the
// regional form users type, and the OpenDocument form of ods files),
// moving references when rows or columns come and go, and calculating a
// formula's value for the common operators and functions.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sheet/workbook.h"

enum class TFormulaDialect {
  Plain,         // "SUM(A1:B2,1.5)"
  Localized,     // the regional decimal and list separators: "SUM(A1:B2;1,5)"
  OpenDocument,  // "of:=SUM([.A1:.B2];1.5)"
};

struct TFormulaNode {
  enum TKind {
    fkNumber,
    fkText,
    fkBool,
    fkError,
    fkCell,
    fkRange,
    fkUnary,
    fkBinary,
    fkPercent,
    fkFunction,
    fkMissing,
    fkParen
  };
  TKind Kind = fkNumber;
  double NumberValue = 0;
  std::string Text;  // text constants, operators and function names
  bool BoolValue = false;
  TsErrorValue ErrorValue = TsErrorValue::errOK;
  // References: the corners (a cell uses the first) and their "$" marks, and
  // the sheet when another sheet is meant.
  std::uint32_t Row = 0, Col = 0, Row2 = 0, Col2 = 0;
  bool AbsRow = false, AbsCol = false, AbsRow2 = false, AbsCol2 = false;
  std::string Sheet;
  std::vector<std::unique_ptr<TFormulaNode>> Children;

  TFormulaNode() = default;
  TFormulaNode(const TFormulaNode&) = delete;
  TFormulaNode& operator=(const TFormulaNode&) = delete;
  // A long chain of operators nests its left operands thousands deep: the
  // tree is taken apart without a stack frame per level.
  ~TFormulaNode();
};
using PFormulaNode = std::unique_ptr<TFormulaNode>;

// Raises EFPSpreadsheet naming the formula and what is wrong with it; a
// leading "=" (and OpenDocument's "of:=") is allowed. Brackets, function calls,
// signs and percent marks nest at most kMaxFormulaNesting deep.
constexpr int kMaxFormulaNesting = 100;
PFormulaNode ParseFormula(std::string_view AFormula, TFormulaDialect ADialect);
// Without "=" except in the OpenDocument form, which carries its "of:=".
// Relative references are written moved by ADeltaRow rows and ADeltaCol
// columns, as MoveFormulaReferences moves them.
std::string RenderFormula(const TFormulaNode& ANode, TFormulaDialect ADialect, std::int64_t ADeltaRow = 0,
                          std::int64_t ADeltaCol = 0);
std::string TranslateFormula(std::string_view AFormula, TFormulaDialect AFrom, TFormulaDialect ATo);
// References at or past AIndex move by ADelta rows (AAlongRows) or columns; a
// reference to a deleted row or column becomes #REF!.
void ShiftFormulaReferences(TFormulaNode& ANode, bool AAlongRows, std::uint32_t AIndex, int ADelta);
// Relative references move by ADeltaRow rows and ADeltaCol columns, as a
// formula copied to another cell does; "$"-marked parts stay.
void MoveFormulaReferences(TFormulaNode& ANode, std::int64_t ADeltaRow, std::int64_t ADeltaCol);
// Calls AVisit for every cell and range node of the tree.
void ForEachFormulaReference(const TFormulaNode& ANode, const std::function<void(const TFormulaNode&)>& AVisit);
// A formula's result that is that error.
TsValue ErrorResult(TsErrorValue AError);
// The formula's value on ASheet (references to other sheets look in its workbook).
TsValue CalcFormula(const TFormulaNode& ANode, const TsWorksheet& ASheet);
