/*
 * Builds the documents and dBase tables the form designer's tests start from, and turns what is on
 * the screen into places to click. Nothing here asks the studio for its state: rows and palette
 * buttons are found by exact pixel colours in a fresh grab, and results are read from the saved
 * file. The studio must be running before the methods that look for windows are called, and the
 * places they return hold only until the screen changes.
 */
#include "tests/e2e/studio/designer_e2e.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr TE2EColor kRowLine = E2ERgb(192, 192, 192);     // the silver line under an inspector row
constexpr TE2EColor kPaletteTile = E2ERgb(74, 126, 187);  // the lettered tile of a palette button

// Works in one pass, so the ampersands it writes are not escaped again. Quotes stay as they are,
// which suits element text but not a quoted attribute.
std::string xmlText(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

}  // namespace

std::string DesignerE2E::WriteFormDocument(const std::string& FileName, const std::string& Components,
                                           const std::string& Fields) {
  // Components must end with a line break, or the form's closing "end" would run into its last
  // line.
  const std::string form =
      "object Form1: TForm\n  Left = 300\n  Height = 400\n  Top = 300\n  Width = 500\n  Caption = 'Form1'\n" +
      Components + "end\n";
  const std::string unit = "unit Unit1;\n\ninterface\n\ntype\n  TForm1 = class(TForm)\n" + Fields +
                           "  private\n  protected\n  public\n  end;\n\nvar\n  Form1: TForm1;\n\n"
                           "implementation\n\nend.\n";
  const std::string program =
      "program Shop;\nuses\n  Unit1;\nvar\n  F: TForm1;\nbegin\n  F := TForm1.Create(Application);\nend.\n";
  // Unit1 is nested under the program, which puts it on the project line that OpenForm opens. The
  // sources and the form text are escaped because they sit inside XML elements.
  const std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LumoEngineApp Version=\"1\">\n"
      "  <Options>object ProjOption: TProjectOptions\n  Title = 'Shop'\n  AppName = 'Shop'\n"
      "  Language = 'PASCAL'\nend\n</Options>\n  <Metadata>\n    <Shop ImageIndex=\"2\">\n      <Code>" +
      xmlText(program) + "</Code>\n      <Child>\n        <Unit1 ImageIndex=\"1\">\n" +
      "          <Object ClassName=\"TForm1\">" + xmlText(form) + "</Object>\n          <Code>" + xmlText(unit) +
      "</Code>\n        </Unit1>\n      </Child>\n    </Shop>\n  </Metadata>\n</LumoEngineApp>\n";
  Session().Home().Write(FileName, text);
  return Session().Home().File(FileName);
}

TE2EWindow DesignerE2E::OpenForm() {
  TE2ESession& s = Session();
  // The tree: the program on the first line, its module Unit1 on the second.
  OpenProjectLine(1);
  const TE2EWindow editor = WaitForEditor();
  if (!editor) return {};
  // Keys go to the focused window, so the editor takes the focus before F12.
  s.Focus(editor);
  s.Key("F12");
  return s.WaitForWindow("Form1");
}

void DesignerE2E::ClickForm(const TE2EWindow& Form, int X, int Y) {
  TE2ESession& s = Session();
  s.Focus(Form);
  s.Click(Form.X(X), Form.Y(Y));
  s.Settle();
}

TE2EWindow DesignerE2E::Inspector() { return Session().FindWindow("Object Inspector"); }

std::vector<TE2ERect> DesignerE2E::InspectorRows() {
  TE2ESession& s = Session();
  const TE2EWindow inspector = Inspector();
  if (!inspector) return {};
  s.Focus(inspector);
  s.Settle();
  const TE2EImage image = s.Grab(inspector);
  // At the left edge of the grid, where no name is written, only the lines
  // under the rows are drawn.
  std::vector<int> lines;
  for (int y = inspector.Top; y < inspector.Bottom(); ++y)
    if (image.Pixel(inspector.X(4), y) == kRowLine) lines.push_back(y);
  if (lines.empty()) return {};
  // The lines end where the grid does, before its scroll bar (the selected
  // row's value editor covers its line).
  int right = inspector.Left;
  for (int y : lines) {
    int x = inspector.X(4);
    while (x < inspector.Right() && image.Pixel(x, y) == kRowLine) ++x;
    right = std::max(right, x);
  }
  const int width = right - inspector.Left;
  std::vector<TE2ERect> rows;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const int height = lines[i] - lines[i - 1];
    // A row lies between two lines, so the first has no line above it and borrows the height of
    // the next gap. Lines at 119, 139 and 159 give rows from 100, 120 and 140, each 20 high. A
    // single line yields no rows.
    if (rows.empty()) rows.push_back({inspector.Left, lines[0] - height + 1, width, height});
    rows.push_back({inspector.Left, lines[i - 1] + 1, width, height});
  }
  return rows;
}

TE2ERect DesignerE2E::ClickInspectorRow(int Index) {
  const std::vector<TE2ERect> rows = InspectorRows();
  // An empty rectangle, with nothing clicked, tells the caller that the row is not shown.
  if (Index >= int(rows.size())) return {};
  const TE2ERect row = rows[std::size_t(Index)];
  Session().Click(row.Left + 40, row.Top + row.Height / 2);
  Session().Settle();
  return row;
}

std::vector<TE2ERect> DesignerE2E::PaletteButtons() {
  TE2ESession& s = Session();
  const TE2EWindow main = MainBar();
  const TE2EImage image = s.Grab(main);
  // The row of tiles: the first line of the bar that shows the tiles' blue.
  for (int y = main.Top; y < main.Bottom(); ++y) {
    std::vector<TE2ERect> tiles;
    // A negative start means no tile is open. With blue at 100 to 110 and 114 to 123, the step of
    // 4 keeps one tile of width 24; blue resuming at 115 would begin another.
    int start = -1, last = -100;
    for (int x = main.Left; x < main.Right(); ++x) {
      if (image.Pixel(x, y) != kPaletteTile) continue;
      // Blue pixels less than 4 apart belong to one tile.
      if (x - last > 4) {
        if (start >= 0) tiles.push_back({start, y, last - start + 1, 1});
        start = x;
      }
      last = x;
    }
    // A tile is otherwise closed only when the next one begins, so the last is added here.
    if (start >= 0) tiles.push_back({start, y, last - start + 1, 1});
    tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [](const TE2ERect& r) { return r.Width < 12; }),
                tiles.end());
    if (tiles.size() >= 4) return tiles;
  }
  return {};
}

std::string DesignerE2E::WaitForSavedText(const std::string& Path, const std::string& Text) {
  std::string text;
  Session().WaitUntil([&] {
    text = TE2ESession::ReadFile(Path);
    return text.find(Text) != std::string::npos;
  });
  // Tests the last text read, so a time-out gives an empty string and not an unfinished save.
  return text.find(Text) != std::string::npos ? text : std::string();
}

std::string DbfTableBytes(const std::vector<std::pair<std::string, int>>& Fields,
                          const std::vector<std::vector<std::string>>& Rows) {
  auto put16 = [](std::string& out, int v) {
    out += char(v & 0xFF);
    out += char(v >> 8 & 0xFF);
  };
  // Starts at 1 for the deletion mark before each record: fields of 20 and 10 make records of 31
  // bytes.
  int recordLength = 1;
  for (const auto& field : Fields) recordLength += field.second;
  std::string out;
  out += char(0x03);  // dBase III without memo
  out += char(124), out += char(1), out += char(1);
  const std::uint32_t count = std::uint32_t(Rows.size());
  for (int shift = 0; shift < 32; shift += 8) out += char(count >> shift & 0xFF);
  // The header's size: 32 bytes, 32 for each field and the closing carriage return, so 97 for two
  // fields.
  put16(out, 32 + 32 * int(Fields.size()) + 1);
  put16(out, recordLength);
  out += std::string(20, '\0');
  for (const auto& [name, length] : Fields) {
    // Cut to 10 bytes so that the 11-byte name always ends in a zero.
    std::string descriptor = name.substr(0, 10);
    descriptor.resize(11, '\0');
    descriptor += 'C';
    descriptor += std::string(4, '\0');
    // The length is stored in one byte, so a field may not be longer than 255.
    descriptor += char(length);
    descriptor += std::string(15, '\0');
    out += descriptor;
  }
  out += '\r';
  for (const auto& row : Rows) {
    out += ' ';
    for (std::size_t i = 0; i < Fields.size(); ++i) {
      // Missing cells become blanks and longer values are cut, counted in bytes, which keeps every
      // record at the declared length.
      std::string value = i < row.size() ? row[i] : std::string();
      value.resize(std::size_t(Fields[i].second), ' ');
      out += value;
    }
  }
  out += char(0x1A);
  return out;
}
