/*
 * Turns a grid's place on its form into screen rectangles, whose vertical places hold only once
 * MeasureRow has set Row from a screen grab, and reads tables through Python.
 */
#include "tests/e2e/lumorun/data_grid_e2e.h"

#include "tests/support/dbf_reader.h"
#include "tests/support/run_command.h"

namespace {
constexpr int kFrame = 1, kIndicator = 12;

bool White(TE2EColor C) { return E2EDistance(C, E2ERgb(255, 255, 255)) < 8; }
}  // namespace

bool TE2EGrid::MeasureRow(const TE2EImage& Screen, const TE2EWindow& Form, int Blank) {
  const TE2ERect cell = Cell(Form, Blank, 0);
  // Only the cell's horizontal place is used, so Row may still be 0 here.
  const int x = cell.Right() - 6;
  std::vector<int> lines;
  bool inWhite = false;
  for (int y = Form.Y(Top + kFrame); y < Form.Y(Top + 200) && lines.size() < 3; ++y) {
    const bool white = White(Screen.Pixel(x, y));
    if (inWhite && !white) lines.push_back(y);
    inWhite = white;
  }
  // The first end of a white run is not used: ends at y 40, 60 and 80 give Row 20.
  Row = lines.size() == 3 ? lines[2] - lines[1] : 0;
  return Row > 10;
}

TE2ERect TE2EGrid::Cell(const TE2EWindow& Form, int Column, int VisibleRow) const {
  int left = Left + kFrame + kIndicator;
  for (int i = 0; i < Column; ++i) left += Widths[std::size_t(i)];
  // The added 1 skips the title row.
  return {Form.X(left), Form.Y(Top + kFrame + (VisibleRow + 1) * Row), Widths[std::size_t(Column)], Row};
}

TE2ERect TE2EGrid::Title(const TE2EWindow& Form, int Column) const {
  TE2ERect cell = Cell(Form, Column, 0);
  cell.Top -= Row;
  return cell;
}

TE2ERect TE2EGrid::DataArea(const TE2EWindow& Form, int Height) const {
  int width = 0;
  for (int w : Widths) width += w;
  const int top = Top + kFrame + Row;
  // Height counts from the grid's top edge: Top 8, Row 20 and Height 320 leave 299 pixels.
  return {Form.X(Left + kFrame + kIndicator), Form.Y(top), width, Top + Height - top};
}

int MidX(const TE2ERect& R) { return R.Left + R.Width / 2; }
int MidY(const TE2ERect& R) { return R.Top + R.Height / 2; }

bool HasDbfread() { return RunCommand("/usr/bin/python3 -c 'import dbfread' 2>&1 && echo ok") == "ok\n"; }

std::string ReadTable(const std::string& File, const std::string& Encoding) {
  std::string error;
  std::string text;
  for (const std::string& line : ReadWithDbfread(File, Encoding, error)) text += line + "\n";
  // An error replaces any rows already read.
  return error.empty() ? text : error;
}
