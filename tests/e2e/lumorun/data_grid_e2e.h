// Shared by the data grid tests of running documents: where a data grid's
// cells are on its form, with the row height measured on the screen, and the
// records of its table as python3-dbfread reads them.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e/harness/e2e_session.h"

// A data grid placed at (Left, Top) of its form with a one-pixel frame, the
// 12-pixel indicator column and data columns of the given widths.
struct TE2EGrid {
  int Left = 0, Top = 0;
  std::vector<int> Widths;
  // The height of a row (the title row's too), once measured.
  int Row = 0;

  // Measures the row height between the grid lines under the first data
  // rows, at the blank end of the cells of column Blank; false when no lines
  // are found.
  bool MeasureRow(const TE2EImage& Screen, const TE2EWindow& Form, int Blank);
  // The cell of a data column in the VisibleRow-th data row (from 0), and the
  // column's title, in screen coordinates.
  TE2ERect Cell(const TE2EWindow& Form, int Column, int VisibleRow) const;
  TE2ERect Title(const TE2EWindow& Form, int Column) const;
  // The data cells of every column, from the first data row down to Height
  // pixels below the grid's top edge.
  TE2ERect DataArea(const TE2EWindow& Form, int Height) const;
};

int MidX(const TE2ERect& R);
int MidY(const TE2ERect& R);

// Whether python3 can import dbfread.
bool HasDbfread();
// The records of a table as python3-dbfread reads them, decoded from
// Encoding: one line per record, the values joined with "|".
std::string ReadTable(const std::string& File, const std::string& Encoding = "cp1252");
