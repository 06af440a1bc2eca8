// How the data grid paints: each row with its record made active in the data
// link's buffer (the dataset itself never moves), one- and two-line cells with
// the middle line, field images, check boxes, two-line titles, the row
// indicator, the grid's own cell lines, highlight rules and the focus frame of
// the active line.
#include <algorithm>

#include "controls/xdbgrids.h"
#include "controls/xdbgrids_impl.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"
#include "platform/db/field_numeric.h"
#include "platform/gui/image_list.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/scoped_value.h"

namespace {
// The halving rounds towards the top: a cell from 10 to 31 gives 10 + 21 / 2 = 20. Cell content,
// titles and the middle line all take their split from here, so a change moves them together.
int midOf(const TRect& R) { return R.Top + (R.Bottom - R.Top) / 2; }

bool sameAsciiText(const std::string& A, const std::string& B) { return AsciiLowerCase(A) == AsciiLowerCase(B); }
}  // namespace

// Rows ----------------------------------------------------------------------

void TCustomXDBGrid::Paint() {
  TCustomXGrid::Paint();
  // The band is painted after the cells so that it lies over the bottom rows; an empty text means
  // there is no progress to show.
  if (!impl_->ProgressText.empty()) drawProgress();
}

// Two calls count as alike when the text is the same and the filled part has the same width in
// whole pixels: in a band 200 wide, 0.501 and 0.504 both fill 100, so the second returns at once.
// An empty text takes the band away, since the change invalidates it and Paint then leaves it out.
void TCustomXDBGrid::ShowProgress(const std::string& Text, double Done) {
  Done = std::clamp(Done, 0.0, 1.0);
  const TRect band = progressBand();
  // Only the band is painted again, and only when it looks otherwise: the
  // task it tells of gets the time.
  if (Text == impl_->ProgressText && int(band.Width() * Done) == int(band.Width() * impl_->ProgressDone)) return;
  // Stored also while there is no window handle, because a later Paint draws from these two
  // fields.
  impl_->ProgressText = Text;
  impl_->ProgressDone = Done;
  if (HandleAllocated()) handle_->InvalidateRect(band);
}

TRect TCustomXDBGrid::progressBand() {
  TRect band = ClientRect();
  // In a client area lower than one row the band starts at the top edge instead of above it.
  band.Top = std::max(band.Top, band.Bottom - DefaultRowHeight());
  return band;
}

// The progress line: a band of the height of a row at the grid's bottom, the
// part done filled like a selected cell, the text over it.
void TCustomXDBGrid::drawProgress() {
  TCanvas* canvas = Canvas();
  const TRect band = progressBand();
  canvas->Brush()->SetStyle(bsSolid);
  canvas->Brush()->SetColor(clInfoBk);
  canvas->FillRect(band);
  TRect done = band;
  // Cut to whole pixels just as ShowProgress compares it. If the two rounded differently, a
  // visible step could be skipped there.
  done.Right = band.Left + int(band.Width() * impl_->ProgressDone);
  canvas->Brush()->SetColor(SelectedColor());
  if (done.Right > done.Left) canvas->FillRect(done);
  canvas->Brush()->SetColor(impl_->XLineColor);
  canvas->FrameRect(band);
  canvas->Font()->Assign(Font());
  canvas->Font()->SetColor(clBlack);
  ForgetCanvasFont();
  TTextStyle style;
  style.Alignment = taCenter;
  style.Layout = tlCenter;
  style.SingleLine = true;
  style.Clipping = true;
  // With a clear brush the text leaves the filled and the open part of the band visible behind it.
  canvas->Brush()->SetStyle(bsClear);
  canvas->TextRect(band, band.Left, band.Top, impl_->ProgressText, style);
}

void TCustomXDBGrid::DrawAllRows() {
  bool active = impl_->DataLink->Active();
  // Settled once for the whole pass; drawCellContent reads it to leave data cells blank. An
  // inactive link counts as empty.
  impl_->DrawingEmptyDataset = !active || impl_->DataLink->DataSet()->IsEmpty();
  int saved = active ? impl_->DataLink->ActiveRecord() : 0;
  // The active record comes back also when a handler raised, so that later
  // edits reach the record the dataset is on.
  auto restore = [&] {
    // The link is asked again because handlers run while the rows are drawn, and one may have
    // closed the dataset; then there is no record to go back to.
    if (active && impl_->DataLink->Active()) impl_->DataLink->SetActiveRecord(saved);
    impl_->DrawingActiveRecord = impl_->DrawingMarkedRecord = false;
  };
  TScopeExit cleanup([&] { restore(); });
  TCustomXGrid::DrawAllRows();
}

void TCustomXDBGrid::DrawRow(int aRow) {
  // Cleared for each row first, so that a title row, or any row without an active link, does not
  // inherit the flags of the row drawn before it.
  impl_->DrawingActiveRecord = impl_->DrawingMarkedRecord = false;
  if (aRow >= FixedRows() && impl_->DataLink->Active()) {
    // Buffer records count from 0 below the fixed rows: with one title row, grid row 3 shows
    // record 2. This must come before the inherited DrawRow, since the cells read their fields
    // from the active record.
    impl_->DataLink->SetActiveRecord(aRow - FixedRows());
    impl_->DrawingActiveRecord = aRow == Row();
    // The mark is asked of the active buffer, so this works only after SetActiveRecord above.
    impl_->DrawingMarkedRecord = impl_->Options.Contains(xdgMultiselect) && impl_->MarkedRows->ActiveBufferMarked();
  }
  TCustomXGrid::DrawRow(aRow);
}

// Cells ---------------------------------------------------------------------

void TCustomXDBGrid::DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  // The order matters: the canvas is prepared, the selected font colour goes over it, the handler
  // draws, then the grid's own content, and the lines come last so that no fill covers them.
  PrepareCanvas(aCol, aRow, aState);
  if (aState.Contains(xgdSelected)) {
    Canvas()->Font()->SetColor(Focused() ? SelectedFontColor : clBlack);
    ForgetCanvasFont();
  }
  // The handler runs before the default content. With DefaultDrawing on, the grid then fills the
  // cell and draws over what the handler painted; with it off, the handler's drawing stays in data
  // cells, while fixed cells are still drawn by the grid.
  if (aRow >= FixedRows() && !ComponentState().Contains(csDesigning) && OnDrawColumnCell.Assigned())
    if (TxGridColumn* column = ColumnFromGridColumn(aCol))
      OnDrawColumnCell(this, aRect, column->Index(), column, aState);
  if (aState.Contains(xgdFixed) || DefaultDrawing()) drawCellContent(aCol, aRow, aRect, aState);
  DrawCellGrid(aCol, aRow, aRect, aState);
}

void TCustomXDBGrid::drawCellContent(int aCol, int aRow, const TRect& R, TxGridDrawState aState) {
  TRect work = R;
  // In the normal style DrawCellGrid paints a window-coloured line on the left edge of every
  // column but the first, so the content starts one pixel further in.
  if (impl_->XStyle == TxGridStyle::xgsNormal && aCol > 0) work.Left += 1;
  // The indicator column counts as header in the data rows too, so it gets the themed background
  // and goes to drawFixedContent.
  bool header = aRow < FixedRows() || (aCol == 0 && impl_->Options.Contains(xdgIndicator));
  if (header && TitleStyle() == tsxNative) {
    TRect themed = R;
    if (impl_->XStyle == TxGridStyle::xgsNormal) themed.Right += 1;
    DrawThemedHeader(themed, aState);
  } else {
    Canvas()->FillRect(R);
  }
  if (header) {
    drawFixedContent(aCol, aRow, R, aState);
    return;
  }
  // The background is already filled at this point, so an empty dataset shows blank cells rather
  // than no cells.
  if (impl_->DrawingEmptyDataset) return;

  auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  TField* field = column ? column->Field() : FieldOfGridColumn(aCol);
  TField* second = column ? column->xField() : nullptr;
  bool image = column && column->DrawImage(), secondImage = second && column->xDrawImage();
  TRect first = work, lower = work;
  // The halves share the middle as their border: a cell from 0 to 40 gives 0 to 20 and 20 to 40.
  // Without a second field both rectangles stay the whole cell.
  if (second) {
    first.Bottom = midOf(work);
    lower.Top = midOf(work);
  }
  // True only for the one cell that holds the open editor; a check box is not drawn there, on
  // either line.
  bool editorOnCell = EditorMode() && aCol == Col() && impl_->DrawingActiveRecord;
  if (image || secondImage) {
    if (image) drawFieldImage(first, field, column->ImagesIndexes(), column->Index());
    if (secondImage) drawFieldImage(lower, second, column->xImagesIndexes(), column->Index());
  } else {
    TxColumnButtonStyle style = ColumnEditorStyle(aCol, field);
    if (style == cbsxCheckboxColumn) {
      if (!editorOnCell)
        drawCheckBox(aCol, aRow, first, FieldCheckBoxState(column, field),
                     ColumnsEnabled() ? GetColumnAlignment(aCol, false) : taCenter);
    } else {
      if (style == cbsxButtonColumn) DrawThemedButton(first, aState);
      drawLineText(first, fieldText(field), column && column->WordWrap(), isNumber(field));
    }
  }
  if (!second || secondImage) return;
  TxColumnButtonStyle style = ColumnEditorStyle(aCol, second);
  if (style == cbsxCheckboxColumn) {
    if (!editorOnCell) drawCheckBox(aCol, aRow, lower, FieldCheckBoxState(column, second), column->xAlignment());
    return;
  }
  if (style == cbsxButtonColumn) DrawThemedButton(lower, aState);
  // drawLineText takes its alignment from the canvas's text style, which up to here served the
  // first field. The second line therefore has to put its own alignment there first.
  TTextStyle textStyle = Canvas()->TextStyle();
  textStyle.Alignment = column->xAlignment();
  Canvas()->SetTextStyle(textStyle);
  drawLineText(lower, fieldText(second), column->xWordWrap(), isNumber(second));
}

// A missing field gives an empty text, and a blob gives a fixed placeholder instead of its
// content.
std::string TCustomXDBGrid::fieldText(TField* F) {
  if (!F) return {};
  return F->DataType() == ftBlob ? "(blob)" : F->DisplayText();
}

// Alignment and reading direction come from the canvas's current text style, so callers set that
// first. The right edge always loses CellPadding, and the left edge loses it only for left-aligned
// text; the text itself is centred vertically and clipped to what remains.
void TCustomXDBGrid::drawLineText(TRect R, const std::string& Text, bool WordWrap, bool Number) {
  TCanvas* canvas = Canvas();
  const TTextStyle& current = canvas->TextStyle();
  R.Right -= CellPadding;
  if (current.Alignment == taLeftJustify) R.Left += CellPadding;
  else if (current.Alignment == taRightJustify) R.Right -= 1;
  if (current.Layout == tlTop) R.Top += CellPadding;
  else if (current.Layout == tlBottom) R.Bottom -= CellPadding;
  // In a very narrow or low cell the padding can push the edges past each other. They are brought
  // back to an empty rectangle, and then nothing is drawn.
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  if (R.Width() <= 0 || R.Height() <= 0) return;
  TTextStyle style;
  style.Alignment = current.Alignment;
  style.Layout = tlCenter;
  style.SingleLine = !WordWrap;
  style.Wordbreak = true;
  style.Clipping = true;
  style.RightToLeft = current.RightToLeft;
  // A number cut at either end would read as another number: one that does
  // not fit shows as a row of "#", as spreadsheets show it.
  if (Number && !WordWrap && canvas->TextWidth(Text) > R.Width()) {
    // The width is held to at least 1 so that the division below cannot be by zero. With 50 pixels
    // free and a "#" of 8, six are drawn; a cell narrower than one "#" still gets one, clipped.
    const int hashWidth = std::max(canvas->TextWidth("#"), 1);
    canvas->TextRect(R, R.Left, R.Top, std::string(std::size_t(std::max(R.Width() / hashWidth, 1)), '#'), style);
    return;
  }
  canvas->TextRect(R, R.Left, R.Top, Text, style);
}

// Decided by the field's class, not its DataType; a null field gives false.
bool TCustomXDBGrid::isNumber(TField* F) { return dynamic_cast<TNumericField*>(F) != nullptr; }

void TCustomXDBGrid::DrawCellText(int aCol, int aRow, TRect aRect, TxGridDrawState aState, const std::string& aText) {
  // Only grids with double-height rows need the padding and wrapping of drawLineText; the others
  // keep the inherited drawing.
  if (!DoubleRowHeight()) {
    TCustomXGrid::DrawCellText(aCol, aRow, aRect, aState, aText);
    return;
  }
  auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  // A one-line column in a double-height row wraps over the whole height.
  drawLineText(aRect, aText, !(column && column->xField()));
}

// Images and check boxes ----------------------------------------------------

void TCustomXDBGrid::drawFieldImage(const TRect& R, TField* F, TImagesIndexes* Map, int ColIndex) {
  TCustomImageList* images = ImageList();
  if (!images || !F) return;
  // The index comes from the first source that applies: the handler if one is assigned; with an
  // empty map, the value of a numeric field itself; otherwise the map line named like the field's
  // text, so that a line "open" with the value 3 shows image 3. The starting -1 stands for no
  // image.
  int index = -1;
  if (OnImageIndexFromField.Assigned()) index = OnImageIndexFromField(F, ColIndex);
  else if (Map->Count() == 0) index = dynamic_cast<TNumericField*>(F) ? F->AsInteger() : -1;
  else if (Map->IndexOfName(F->AsString()) < 0 || !ParseImageIndex(Map->Values(F->AsString()), index))
    index = -1;  // a line without an integer index shows no image
  // Field values and handlers can give any number, so the range is checked before drawing: a list
  // of four images accepts 0 to 3.
  if (index < 0 || index > images->Count() - 1) return;
  int x = R.Left + (R.Right - R.Left - images->Width()) / 2;
  int y = R.Top + (R.Bottom - R.Top - images->Height()) / 2;
  // An image larger than the cell would get a start left of or above it and cover the neighbour;
  // it is pinned one pixel inside instead.
  if (x < R.Left) x = R.Left + 1;
  if (y < R.Top) y = R.Top + 1;
  images->Draw(Canvas(), x, y, index, true);
}

// A boolean field maps directly, with null shown grayed. Any other field is compared as text with
// the column's checked and unchecked values, or with "1" and "0" when there is no column. A
// missing field or a text that matches neither stays grayed. OnUserCheckboxState comes last and so
// has the final say.
TCheckBoxState TCustomXDBGrid::FieldCheckBoxState(TxColumn* Column, TField* F) {
  TCheckBoxState state = cbGrayed;
  if (F && F->DataType() == ftBoolean) {
    state = F->IsNull() ? cbGrayed : F->AsBoolean() ? cbChecked : cbUnchecked;
  } else if (F) {
    std::string text = F->AsString();
    if (text == (Column ? Column->ValueChecked() : std::string("1"))) state = cbChecked;
    else if (text == (Column ? Column->ValueUnchecked() : std::string("0"))) state = cbUnchecked;
  }
  OnUserCheckboxState(this, Column, state);
  return state;
}

TBitmap* TCustomXDBGrid::GetImageForCheckBox(int, int, TCheckBoxState CheckBoxView) {
  TBitmap* bitmap = CheckBoxView == cbChecked  ? CheckedBitmap()
                    : CheckBoxView == cbGrayed ? GrayedBitmap()
                                               : UncheckedBitmap();
  if (OnUserCheckboxBitmap.Assigned()) {
    TObject* chosen = bitmap;
    OnUserCheckboxBitmap(this, CheckBoxView, chosen);
    // The handler may leave a pointer to an object already destroyed, so it is looked up among the
    // live objects before dynamic_cast touches it. Anything that is not a bitmap becomes null.
    bitmap = chosen && LiveObjects::IsLive(chosen) ? dynamic_cast<TBitmap*>(chosen) : nullptr;
  }
  return bitmap;
}

void TCustomXDBGrid::drawCheckBox(int aCol, int aRow, const TRect& R, TCheckBoxState State, TAlignment Alignment) {
  DrawCellCheckBox(aCol, aRow, R, State, Alignment, TitleStyle() == tsxNative && !OnUserCheckboxBitmap.Assigned());
}

// Lines -------------------------------------------------------------------

void TCustomXDBGrid::DrawCellGrid(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  // Starts the middle line as well as the cell's lines: the normal style moves it, the classic
  // style leaves it at the cell's left edge.
  int x = aRect.Left;
  if (impl_->XStyle == TxGridStyle::xgsClassic) {
    TCustomXGrid::DrawCellGrid(aCol, aRow, aRect, aState);
  } else {
    TCanvas* canvas = Canvas();
    TPen* pen = canvas->Pen();
    pen->SetStyle(GridLineStyle());
    pen->SetWidth(GridLineWidth());
    pen->SetColor(impl_->XLineColor);
    if (aCol > 0) {
      // For a cell starting at 100 the coloured line stands at 101 and a window-coloured one at
      // 100, which sets it off from the cell before.
      x = aRect.Left + 1;
      canvas->MoveTo(x, aRect.Top);
      canvas->LineTo(x, aRect.Bottom);
      pen->SetColor(clWindow);
      canvas->MoveTo(x - 1, aRect.Top);
      canvas->LineTo(x - 1, aRect.Bottom);
      pen->SetColor(impl_->XLineColor);
    } else {
      x = aRect.Left - 1;
    }
    canvas->MoveTo(x, aRect.Bottom - 1);
    canvas->LineTo(aRect.Right, aRect.Bottom - 1);
    // With right-to-left alignment the closing vertical line falls on the left side, at x.
    int right = UseRightToLeftAlignment() ? x : aRect.Right - 1;
    canvas->MoveTo(right, aRect.Top);
    canvas->LineTo(right, aRect.Bottom);
  }
  auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  // The row is not asked, so two-line columns get the middle line in their titles as well as in
  // the data rows.
  if (!impl_->DrawMidleLine || !column || column->xFieldName().empty()) return;
  TCanvas* canvas = Canvas();
  canvas->Pen()->SetStyle(psSolid);
  canvas->Pen()->SetColor(aState.Contains(xgdSelected) ? TColor(0xFFFFFF) : impl_->MidleLineColor);
  // The last pixel row of the upper half: in a cell from 0 to 40 the line is at 19 and the lower
  // content begins at 20.
  int y = midOf(aRect) - 1;
  canvas->MoveTo(x + 2, y);
  canvas->LineTo(aRect.Right - 2, y);
}

void TCustomXDBGrid::DrawFocusRect(int aCol, int, const TRect& ARect) {
  if (!Focused() || !impl_->Options.Contains(xdgAlwaysShowSelection) || !impl_->DataLink->Active() ||
      !DefaultDrawing())
    return;
  TRect r = ARect;
  // Keeps the frame off the cell's bottom line.
  r.Bottom -= 1;
  if (impl_->XStyle == TxGridStyle::xgsClassic) r.Left -= 2;
  auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  if (column && !column->xFieldName().empty()) {
    // The frame surrounds only the line the cell cursor is on and spares the middle line. For a
    // cell from 0 to 40, Bottom is now 39 and half is 19: the lower frame starts at 20, the upper
    // one ends at 18, and the line at 19 stays free.
    int half = (r.Bottom - r.Top) / 2;
    if (CellCursorPos == ccpBottom) r.Top = r.Top + half + 1;
    else r.Bottom = r.Top + half - 1;
  }
  // Clears the two vertical lines that the normal style draws at the left edge of these columns.
  if (aCol > 0) r.Left += 2;
  r.Right -= 1;
  DrawDottedRect(Canvas(), r, FocusColor());
}

// Titles and the indicator ----------------------------------------------------

void TCustomXDBGrid::drawFixedContent(int aCol, int aRow, const TRect& R, TxGridDrawState aState) {
  // The two flags read here are those DrawRow set for the current row, so this gives the right
  // glyph only while that row is being drawn. A row neither active nor marked falls through to
  // DrawColumnText.
  if (aCol == 0 && impl_->Options.Contains(xdgIndicator) && aRow >= FixedRows()) {
    if (impl_->DrawingActiveRecord) {
      TDataSetState state = impl_->DataLink->Active() ? impl_->DataLink->DataSet()->State() : dsInactive;
      DrawIndicator(Canvas(), R, state, impl_->DrawingMarkedRecord);
      return;
    }
    if (impl_->DrawingMarkedRecord) {
      // A state without a glyph of its own: only the mark shows.
      DrawIndicator(Canvas(), R, dsCalcFields, true);
      return;
    }
  }
  DrawColumnText(aCol, aRow, R, aState);
}

void TCustomXDBGrid::DrawColumnText(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  bool title = aRow < FixedRows();
  if (!column) {
    if (title) {
      TCustomXGrid::DrawColumnText(aCol, aRow, aRect, aState);
    } else {
      // A grid column may have no column object and still stand for a field; if there is no field
      // either, the text is empty.
      TField* field = FieldOfGridColumn(aCol);
      drawLineText(aRect, field ? field->DisplayText() : std::string(), false);
    }
    return;
  }
  TxGridColumnTitle* t = column->Title();
  if (!title) {
    drawLineText(aRect, fieldText(column->Field()), column->WordWrap());
  } else if (!column->xFieldName().empty()) {
    // Follows the split of the data cells, but ends the upper part one pixel early for the middle
    // line: a title from 0 to 40 gives 0 to 19 and 20 to 40, with the line at 19.
    int mid = midOf(aRect);
    TRect upper = aRect, lower = aRect;
    upper.Bottom = mid - 1;
    lower.Top = mid;
    // DrawTitleImage runs first, and the rectangle it returns is where the caption goes, so image
    // and text share the half.
    drawLineText(DrawTitleImage(upper, t->ImageIndex(), t->ImageLayout()), t->Caption(), t->WordWrap());
    drawLineText(DrawTitleImage(lower, t->xImageIndex(), t->ImageLayout()), t->xCaption(), t->xWordWrap());
  } else {
    drawLineText(DrawTitleImage(aRect, t->ImageIndex(), t->ImageLayout()), GetColumnTitle(aCol), t->WordWrap());
  }
}

// Browse shows an arrow, edit and insert an upright beam that is green for insert. The mark
// changes the picture only in browse and in states without a glyph; while editing or inserting it
// does not show.
void TCustomXDBGrid::DrawIndicator(TCanvas* ACanvas, const TRect& R, TDataSetState DataSetState, bool IsMarked) {
  constexpr int dx = 6, dy = 6;
  // The glyphs reach dy to both sides of this centre: in a row from 0 to 20, y is 10 and they span
  // 4 to 16.
  int y = R.Top + (R.Bottom - R.Top) / 2;
  int x = R.Left + 3;
  TBrush* brush = ACanvas->Brush();
  TPen* pen = ACanvas->Pen();
  pen->SetStyle(psSolid);
  pen->SetWidth(1);
  auto editGlyph = [&](TColor Color) {
    pen->SetColor(Color);
    int middle = R.Left + (R.Right - R.Left) / 2;
    ACanvas->MoveTo(middle - 2, y - dy);
    ACanvas->LineTo(middle + 3, y - dy);
    ACanvas->MoveTo(middle, y - dy);
    ACanvas->LineTo(middle, y + dy);
    ACanvas->MoveTo(middle - 2, y + dy);
    ACanvas->LineTo(middle + 3, y + dy);
  };
  switch (DataSetState) {
    case dsBrowse:
      brush->SetStyle(bsSolid);
      brush->SetColor(clBlack);
      pen->SetColor(clBlack);
      if (IsMarked) {
        // A marked current row gets an open arrow instead of a filled one, so that the dot inside
        // it can be seen. The second outline, one pixel further in, makes the stroke thicker.
        ACanvas->Polyline({{x, y - dy}, {x + dx, y}, {x, y + dy}, {x, y + dy - 1}});
        ACanvas->Polyline({{x, y - dy + 1}, {x + dx - 1, y}, {x, y + dy - 1}, {x, y + dy - 2}});
        x = R.Left + (R.Right - R.Left) / 2 - 3;
        ACanvas->Ellipse(x - 2, y - 2, x + 2, y + 2);
      } else {
        ACanvas->Polygon({{x, y - dy}, {x + dx, y}, {x, y + dy}});
      }
      break;
    case dsEdit: editGlyph(clBlack); break;
    case dsInsert: editGlyph(TColor(0x008000)); break;
    default:
      // Reached also by the dsCalcFields that drawFixedContent passes for marked rows that are not
      // active. Without a mark nothing is drawn, as for an inactive dataset.
      if (IsMarked) {
        brush->SetStyle(bsSolid);
        brush->SetColor(clBlack);
        pen->SetColor(clBlack);
        x = R.Left + (R.Right - R.Left) / 2;
        ACanvas->Ellipse(x - 3, y - 3, x + 3, y + 3);
      }
      break;
  }
}

// Canvas preparation ----------------------------------------------------------

void TCustomXDBGrid::PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  TCustomXGrid::PrepareCanvas(aCol, aRow, aState);
  TCanvas* canvas = Canvas();
  bool fixed = aState.Contains(xgdFixed);
  bool header = aRow < FixedRows() || (aCol == 0 && impl_->Options.Contains(xdgIndicator));
  if (fixed && header) {
    // Header cells take only their background here; font and text style stay as the inherited
    // method left them.
    canvas->Brush()->SetColor(aState.Contains(xgdHot) ? FixedHotColor() : GetColumnColor(aCol, true));
  } else if (fixed) {
    // Fixed columns in data rows are drawn like ordinary data: the column's own font and colours,
    // and on the current row the selected colours, paler or stronger by focus.
    canvas->Font()->Assign(GetColumnFont(aCol, false));
    canvas->Brush()->SetColor(GetColumnColor(aCol, false));
    if (aRow == Row()) {
      bool focused = Focused();
      canvas->Brush()->SetColor(focused ? SelectedColor() : SelectedUnfocusedColor);
      canvas->Font()->SetColor(focused ? SelectedFontColor : clBlack);
    }
    ForgetCanvasFont();
    TTextStyle style = DefaultTextStyle();
    style.Alignment = GetColumnAlignment(aCol, false);
    // Left and right change places for right-to-left reading; centred text has no side to change.
    if (UseRightToLeftReading() && style.Alignment != taCenter)
      style.Alignment = style.Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    style.Layout = GetColumnLayout(aCol, false);
    // Otherwise an ampersand in the data would be taken as a shortcut mark and not shown.
    style.ShowPrefix = false;
    style.EndEllipsis = TCustomXGrid::Options().Contains(xgoCellEllipsis);
    canvas->SetTextStyle(style);
  }
  // Comes last so that it overrides the colours above: with no active dataset no cell looks
  // selected.
  if (!impl_->DataLink->Active() && (aState.Contains(xgdSelected) || aState.Contains(xgdFocused)))
    canvas->Brush()->SetColor(Color());
}

void TCustomXDBGrid::DoPrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  // Titles never reach the handler, nor do cells without a column, such as the indicator.
  if (aRow < FixedRows() || !OnPrepareCanvas.Assigned()) return;
  if (TxGridColumn* column = ColumnFromGridColumn(aCol)) {
    OnPrepareCanvas(this, column->Index(), column, aState);
    ForgetCanvasFont();
  }
}

// The pointer is tested before the count, so ApplyRowsHighLights can use this as its guard against
// a missing list too.
bool TCustomXDBGrid::IsRowsHighLightsStored() { return impl_->RowsHighLights && impl_->RowsHighLights->Count() > 0; }

void TCustomXDBGrid::ApplyRowsHighLights(int aCol, int, TxGridDrawState) {
  if (!impl_->DataLink->Active() || !IsRowsHighLightsStored()) return;
  TDataSet* dataSet = impl_->DataLink->DataSet();
  TField* field = FieldOfGridColumn(aCol);
  auto* column = static_cast<TxColumn*>(ColumnFromGridColumn(aCol));
  TField* second = column ? column->xField() : nullptr;
  TCanvas* canvas = Canvas();
  // clNone leaves a colour as it is, so matching rules add up: one may give the background and a
  // later one the font colour. Where two set the same colour, the later one wins.
  auto apply = [canvas](TRowsHighLightItem* Rule) {
    if (Rule->Color() != clNone) canvas->Brush()->SetColor(Rule->Color());
    if (Rule->FontColor() != clNone) canvas->Font()->SetColor(Rule->FontColor());
  };
  for (int i = 0; i < impl_->RowsHighLights->Count(); ++i) {
    TRowsHighLightItem* rule = impl_->RowsHighLights->Items(i);
    // Rules for whole rows go first and rules for single cells in a second pass, so a cell rule
    // wins over a row rule wherever it stands in the list.
    if (rule->CellOnly()) continue;
    TField* ruleField = dataSet->FindField(rule->FieldName());
    if (!ruleField) continue;
    // The value "NULL", in just this spelling, asks for a null field. Other values are compared as
    // text without regard to letter case, so "open" matches "OPEN".
    bool matches = rule->FieldValue() == "NULL" ? ruleField->IsNull()
                                                : sameAsciiText(ruleField->AsString(), rule->FieldValue());
    if (matches) apply(rule);
  }
  for (int i = 0; i < impl_->RowsHighLights->Count(); ++i) {
    TRowsHighLightItem* rule = impl_->RowsHighLights->Items(i);
    if (!rule->CellOnly() || !field) continue;
    // A cell rule applies only where its field is shown, on either line of the cell. A match on
    // the second field still colours the whole cell, because both lines share one brush and font.
    TField* ruleField = sameAsciiText(field->FieldName(), rule->FieldName())              ? field
                        : second && sameAsciiText(second->FieldName(), rule->FieldName()) ? second
                                                                                          : nullptr;
    if (!ruleField) continue;
    if ((rule->FieldValue() == "NULL" && ruleField->IsNull()) ||
        sameAsciiText(ruleField->AsString(), rule->FieldValue()))
      apply(rule);
  }
}
