// How the grid paints itself: the paint order, the per-cell preparation of
// brush, font and text style, the grid lines and header frames of the title
// styles, cell text and title images, check boxes, the moving indicator and the
// flat border. Only the visible range is drawn, clipped to what is painted.
#include <algorithm>

#include "controls/xgrids.h"
#include "controls/xgrids_impl.h"
#include "platform/gui/cell_painting.h"
#include "platform/gui/image_list.h"
#include "platform/gui/theme_services.h"
#include "platform/rtl/scoped_value.h"

// Turns the grid's geometry, selection and mouse state into pixels. Pending layout work is settled
// first, then the margins, the rows and the overlays follow, later steps covering earlier ones. A
// cell goes from DrawRow through drawCellOfRow, which clips it, to DrawCell, where PrepareCanvas
// sets up the canvas before background and lines are drawn; DrawCellText later reads its alignment
// from that setup. The cells share one canvas, and LastCanvasFont remembers which font it was last
// given.
void TCustomXGrid::Paint() {
  if (impl_->GridFlags.Contains(gfxVisualChange)) {
    impl_->GridFlags.Include(gfxPainting);
    TScopeExit endPainting([&] { impl_->GridFlags.Exclude(gfxPainting); });
    UpdateSizes();
    impl_->GridFlags.Exclude(gfxVisualChange);
  }
  TCustomControl::Paint();
  if (impl_->UpdateCount > 0) return;
  // The paint starts with the control's font on the canvas.
  impl_->LastCanvasFont = nullptr;
  drawEdges();
  DrawAllRows();
  drawMoveIndicator();
  drawSizingLine();
  // Drawn last, since cells that reach the client edge would cover the frame.
  if (impl_->Flat && impl_->BorderStyle == bsSingle) {
    TRect client = ClientRect();
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(impl_->FlatBorderColor);
    Canvas()->FrameRect(Rect(0, 0, client.Width(), client.Height()));
  }
}

// The space right of and below the grid takes the grid's colour.
void TCustomXGrid::drawEdges() {
  TxGridGeometry& geo = impl_->Geo;
  TCanvas* c = Canvas();
  int border = BorderWidthOfGrid();
  int right = geo.MaxClientXY.X + border, bottom = geo.MaxClientXY.Y + border;
  // With a client edge at 400 and a grid ending at 300, the strip 300..400 becomes 0..100 when
  // mirrored.
  auto mirrored = [this, &geo](TRect r) {
    return UseRightToLeftAlignment()
               ? Rect(geo.ClientRect.Right - r.Right, r.Top, geo.ClientRect.Right - r.Left, r.Bottom)
               : r;
  };
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  if (right < geo.ClientRect.Right) c->FillRect(mirrored(Rect(right, 0, geo.ClientRect.Right, geo.ClientRect.Bottom)));
  if (bottom < geo.ClientRect.Bottom) c->FillRect(mirrored(Rect(0, bottom, right, geo.ClientRect.Bottom)));
}

void TCustomXGrid::drawMoveIndicator() {
  TxGridGeometry& geo = impl_->Geo;
  if (MoveIndicatorPos < 0 || (impl_->GridState != xgsColMoving && impl_->GridState != xgsRowMoving)) return;
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clRed);
  c->Pen()->SetWidth(3);
  if (impl_->GridState == xgsColMoving) {
    c->MoveTo(MoveIndicatorPos, 0);
    c->LineTo(MoveIndicatorPos, geo.MaxClientXY.Y);
  } else if (UseRightToLeftAlignment()) {
    c->MoveTo(geo.ClientRect.Right, MoveIndicatorPos);
    c->LineTo(geo.MirrorX(geo.MaxClientXY.X), MoveIndicatorPos);
  } else {
    c->MoveTo(0, MoveIndicatorPos);
    c->LineTo(geo.MaxClientXY.X, MoveIndicatorPos);
  }
  c->Pen()->SetWidth(1);
}

void TCustomXGrid::DrawAllRows() {
  TxGridGeometry& geo = impl_->Geo;
  for (int r = geo.VisibleGrid.Top; r <= geo.VisibleGrid.Bottom; ++r) DrawRow(r);
  // Fixed rows come second so that they cover a data row scrolled partly under them.
  for (int r = 0; r < geo.FixedRows && r < geo.RowCount(); ++r) DrawRow(r);
}

// Hot and pushed exclude each other here: while CellPushed is set no cell gets the hot look. Data
// cells pass through twice, from GetGridDrawState and from drawCellOfRow, and the second pass adds
// nothing new; fixed column cells get these flags only from drawCellOfRow.
TxGridDrawState TCustomXGrid::hotAndPushed(int aCol, int aRow, TxGridDrawState State) {
  if (impl_->HotCell.X == aCol && impl_->HotCell.Y == aRow && !impl_->CellPushed) {
    State.Include(xgdHot);
    impl_->HotCellPainted = true;
  }
  if (impl_->CellPushed && impl_->PushedCell.X == aCol && impl_->PushedCell.Y == aRow) State.Include(xgdPushed);
  return State;
}

void TCustomXGrid::drawCellOfRow(int aCol, int aRow, const TRect& R, TxGridDrawState State) {
  TCanvas* c = Canvas();
  c->SaveHandleState();
  // IntersectClipRect can only shrink the clip, so the saved state must return before the next
  // cell or that cell would be cut away.
  TScopeExit cleanup([&] { c->RestoreHandleState(); });
  c->IntersectClipRect(R);
  DrawCell(aCol, aRow, R, hotAndPushed(aCol, aRow, State));
}

// Draws in layers: scrolled cells, the focus rectangle, then the fixed columns, which cover
// whatever slides under them. A row without height is skipped.
void TCustomXGrid::DrawRow(int aRow) {
  TxGridGeometry& geo = impl_->Geo;
  TxGridSelection& sel = impl_->Sel;
  int top = 0, bottom = 0;
  ColRowToOffset(false, true, aRow, top, bottom);
  if (bottom <= top) return;
  TRect clip = Canvas()->ClipRect();
  if (bottom <= clip.Top || top >= clip.Bottom) return;
  auto meetsClip = [&clip](int left, int right) { return right > left && right > clip.Left && left < clip.Right; };
  int left = 0, right = 0;
  for (int c = geo.VisibleGrid.Left; c <= geo.VisibleGrid.Right; ++c) {
    ColRowToOffset(true, true, c, left, right);
    if (meetsClip(left, right)) drawCellOfRow(c, aRow, Rect(left, top, right, bottom), GetGridDrawState(c, aRow));
  }
  // Row selection needs just the current row in the visible range, otherwise the cell itself must
  // be visible. During editing there is no focus rectangle.
  if (impl_->FocusRectVisible && aRow == sel.Row && !impl_->Edit.Mode &&
      ((impl_->Options.Contains(xgoRowSelect) && aRow >= geo.VisibleGrid.Top && aRow <= geo.VisibleGrid.Bottom) ||
       IsCellVisible(sel.Col, sel.Row))) {
    ColRowToOffset(true, true, sel.Col, left, right);
    if (meetsClip(left, right)) DrawFocusRect(sel.Col, sel.Row, Rect(left, top, right, bottom));
  }
  for (int c = 0; c < geo.FixedCols && c < geo.ColCount(); ++c) {
    ColRowToOffset(true, true, c, left, right);
    if (meetsClip(left, right)) drawCellOfRow(c, aRow, Rect(left, top, right, bottom), TxGridDrawState{xgdFixed});
  }
}

// A fixed row wins over selection. The current cell gets both flags so that GetSelectedState can
// tell it from the rest of a range. Fixed columns are not recognised here, as DrawRow supplies
// their state.
TxGridDrawState TCustomXGrid::GetGridDrawState(int aCol, int aRow) {
  TxGridDrawState state;
  if (aRow < impl_->Geo.FixedRows) state.Include(xgdFixed);
  else if (aCol == impl_->Sel.Col && aRow == impl_->Sel.Row) state = TxGridDrawState{xgdSelected, xgdFocused};
  else if (IsCellSelected(aCol, aRow)) state.Include(xgdSelected);
  return hotAndPushed(aCol, aRow, state);
}

void TCustomXGrid::DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  PrepareCanvas(aCol, aRow, aState);
  TRect fill = aRect;
  // Mirrored cells have their vertical line at Left, so the fill shifts one pixel to the right
  // with it.
  if (UseRightToLeftAlignment()) fill = Rect(aRect.Left + 1, aRect.Top, aRect.Right + 1, aRect.Bottom);
  Canvas()->FillRect(fill);
  DrawCellGrid(aCol, aRow, aRect, aState);
}

// The focused cell is filled as selected only with xgoDrawFocusSelected or strict row selection;
// otherwise it keeps its normal colours while the other cells of a range are filled.
void TCustomXGrid::GetSelectedState(TxGridDrawState AState, bool& IsSelected) {
  IsSelected = AState.Contains(xgdSelected);
  if (IsSelected && AState.Contains(xgdFocused))
    IsSelected = impl_->Options.Contains(xgoDrawFocusSelected) ||
                 (impl_->Options.Contains(xgoRowSelect) && !impl_->Options.Contains(xgoRelaxedRowSelect));
}

// Compares pointers, not contents, so a run of cells with one font costs a single Assign. Changing
// the canvas font directly makes the pointer stale, which is why PrepareCanvas clears it after
// recolouring.
void TCustomXGrid::setCanvasFont(TFont* Font) {
  if (Font == impl_->LastCanvasFont) return;
  Canvas()->Font()->Assign(Font);
  impl_->LastCanvasFont = Font;
}

void TCustomXGrid::PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  TxGridGeometry& geo = impl_->Geo;
  TCanvas* c = Canvas();
  if (!impl_->DefaultDrawing) {
    c->SetTextStyle(impl_->DefaultTextStyle);
    c->Brush()->SetColor(clWindow);
    c->Font()->SetColor(clWindowText);
    impl_->LastCanvasFont = nullptr;
    DoPrepareCanvas(aCol, aRow, aState);
    return;
  }
  c->Pen()->SetMode(pmCopy);
  c->Brush()->SetStyle(bsSolid);
  bool selected = false;
  GetSelectedState(aState, selected);
  bool fixed = aState.Contains(xgdFixed);
  if (selected) {
    c->Brush()->SetColor(Focused() ? GetSelectedColor() : SelectedUnfocusedColor);
    setCanvasFont(GetColumnFont(aCol, false));
    TxGridColumn* column = ColumnFromGridColumn(aCol);
    bool buttonColumnCell = column && column->ButtonStyle() == cbsxButtonColumn && aRow >= geo.FixedRows;
    if (!buttonColumnCell) c->Font()->SetColor(clHighlightText);
    // The font may have been recoloured, so the next cell must assign its own again or it would
    // keep the highlight colour.
    impl_->LastCanvasFont = nullptr;
  } else {
    TColor color = GetColumnColor(aCol, fixed);
    if (fixed && aState.Contains(xgdHot)) color = impl_->FixedHotColor;
    // Alternates just data cells that still have the grid's own colour. With one fixed row,
    // AltColorStartNormal gives row 1 (1 - 1) & 1 = 0, normal, and row 2 the alternate colour;
    // without it the plain row number counts and row 1 is the alternate one.
    if (!fixed && color == Color() && color != impl_->AlternateColor) {
      bool alternate = impl_->AltColorStartNormal ? ((aRow - geo.FixedRows) & 1) != 0 : (aRow & 1) != 0;
      if (alternate) color = impl_->AlternateColor;
    }
    // Works on the colour chosen so far, so an alternate row that is current is darkened from its
    // alternate shade unless that is window or white.
    if (impl_->Options.Contains(xgoRowHightLight) && aRow == impl_->Sel.Row)
      color = color == clWindow || color == clWhite ? RowHighLightColor : DarkerColor(color, 30);
    c->Brush()->SetColor(color);
    bool titleCell = fixed && aRow < geo.FixedRows;
    if (IsRowsHighLightsStored() && !titleCell) {
      setCanvasFont(GetColumnFont(aCol, false));
      bool rowLook = impl_->Options.Contains(xgoRowHightLight) || impl_->Options.Contains(xgoRowSelect);
      // With a row look the highlights go to the rows other than the current one, fixed columns
      // included; without it they go to data cells only.
      if ((rowLook && aRow != impl_->Sel.Row) || (!rowLook && !fixed)) {
        ApplyRowsHighLights(aCol, aRow, aState);
        impl_->LastCanvasFont = nullptr;
      }
    } else {
      setCanvasFont(GetColumnFont(aCol, titleCell));
    }
  }
  TTextStyle style = impl_->DefaultTextStyle;
  style.Alignment = GetColumnAlignment(aCol, fixed);
  // Reading from right to left swaps the sides: a left-aligned column is drawn right-aligned, and
  // centred text stays.
  if (UseRightToLeftReading() && style.Alignment != taCenter)
    style.Alignment = style.Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  style.Layout = GetColumnLayout(aCol, fixed);
  style.ShowPrefix = fixed && aRow < geo.FixedRows && GetColumnPrefix(aCol);
  style.RightToLeft = UseRightToLeftReading();
  style.EndEllipsis = impl_->Options.Contains(xgoCellEllipsis);
  c->SetTextStyle(style);
  DoPrepareCanvas(aCol, aRow, aState);
}

// The last pixel row and column belong to the lines. For a header cell 0..80 by 0..20 the dark
// lines lie at y = 19 and x = 79, and the tsxStandard shadow just inside at 18 and 78. Mirrored,
// the vertical line lies at L instead.
void TCustomXGrid::DrawCellGrid(int, int, TRect aRect, TxGridDrawState aState) {
  TCanvas* c = Canvas();
  TPen* pen = c->Pen();
  int L = aRect.Left, T = aRect.Top, R = aRect.Right, B = aRect.Bottom;
  bool rtl = UseRightToLeftAlignment();
  bool horz, vert;
  if (aState.Contains(xgdFixed)) {
    pen->SetStyle(psSolid);
    pen->SetWidth(impl_->GridLineWidth > 0 ? 1 : 0);
    if (!impl_->Flat) {
      // Native style leaves fixed cells without bevel and lines.
      if (impl_->TitleStyle == tsxNative) return;
      if (impl_->GridLineWidth > 0) {
        bool pushed = aState.Contains(xgdPushed);
        pen->SetColor(pushed ? clBtnShadow : clBtnHighlight);
        c->Polyline(rtl ? std::vector<TPoint>{{R, T}, {L + 1, T}, {L + 1, B}}
                        : std::vector<TPoint>{{R - 1, T}, {L, T}, {L, B}});
        if (impl_->TitleStyle == tsxStandard) {
          pen->SetColor(pushed ? clBtnHighlight : clBtnShadow);
          c->Polyline(rtl ? std::vector<TPoint>{{L + 2, B - 2}, {R, B - 2}, {R, T}}
                          : std::vector<TPoint>{{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T}});
        }
      }
    }
    pen->SetColor(cl3DDkShadow);
    horz = impl_->Options.Contains(xgoFixedHorzLine);
    vert = impl_->Options.Contains(xgoFixedVertLine);
  } else {
    pen->SetStyle(impl_->GridLineStyle);
    pen->SetColor(impl_->GridLineColor);
    pen->SetWidth(impl_->GridLineWidth);
    horz = impl_->Options.Contains(xgoHorzLine);
    vert = impl_->Options.Contains(xgoVertLine);
  }
  if (impl_->GridLineWidth <= 0) return;
  if (horz) {
    c->MoveTo(L, B - 1);
    c->LineTo(R, B - 1);
  }
  if (vert) {
    int x = rtl ? L : R - 1;
    c->MoveTo(x, T);
    c->LineTo(x, B);
  }
}

void TCustomXGrid::DrawCellText(int, int, TRect aRect, TxGridDrawState, const std::string& aText) {
  TCanvas* c = Canvas();
  const TTextStyle& style = c->TextStyle();
  // Alignment and layout come from the style PrepareCanvas left on the canvas, so this has to run
  // before the next cell is prepared. When padding uses up the cell, no text is drawn.
  TRect r = CellTextRect(aRect, style.Alignment, style.Layout, CellPadding);
  if (r.Width() > 0 && r.Height() > 0) c->TextRect(r, r.Left, r.Top, aText);
}

// The title image goes beside the title text, cut to the cell and stretched
// when it is larger.
void TCustomXGrid::DrawColumnText(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  // The image is drawn first and hands back what is left of the cell for the title; without a
  // column object the title gets all of it.
  if (TxGridColumn* column = ColumnFromGridColumn(aCol))
    aRect = DrawTitleImage(aRect, column->Title()->ImageIndex(), column->Title()->ImageLayout());
  DrawCellText(aCol, aRow, aRect, aState, GetColumnTitle(aCol));
}

TRect TCustomXGrid::DrawTitleImage(const TRect& aRect, int Index, TButtonLayout Layout) {
  if (Index < 0 || !impl_->TitleImageList || Index >= impl_->TitleImageList->Count()) return aRect;
  TCellGlyphPlacement place =
      PlaceCellGlyph(aRect, impl_->TitleImageList->Width(), impl_->TitleImageList->Height(), Layout);
  if (place.Stretched) {
    TBitmap image;
    impl_->TitleImageList->GetBitmap(Index, &image);
    Canvas()->StretchDraw(place.Image, &image);
  } else {
    impl_->TitleImageList->Draw(Canvas(), place.Image.Left, place.Image.Top, Index);
  }
  return place.Text;
}

TBitmap* TCustomXGrid::GetImageForCheckBox(int aCol, int aRow, TCheckBoxState CheckBoxView) {
  TBitmap* bitmap = CheckBoxView == cbChecked  ? impl_->CheckedBitmap.get()
                    : CheckBoxView == cbGrayed ? impl_->GrayedBitmap.get()
                                               : impl_->UncheckedBitmap.get();
  if (OnUserCheckboxBitmap.Assigned()) {
    TObject* chosen = bitmap;
    OnUserCheckboxBitmap(this, aCol, aRow, CheckBoxView, chosen);
    // A handler can return an object that is already freed. dynamic_cast reads the object, so
    // liveness is checked first; a dead object or one that is no bitmap becomes null and
    // DrawCellCheckBox draws nothing.
    bitmap = chosen && LiveObjects::IsLive(chosen) ? dynamic_cast<TBitmap*>(chosen) : nullptr;
  }
  return bitmap;
}

// The themed box never asks OnUserCheckboxBitmap, so an assigned handler forces the bitmap path
// even in native style.
void TCustomXGrid::DrawCheckBoxImage(int aCol, int aRow, const TRect& aRect, TCheckBoxState aCheckState) {
  DrawCellCheckBox(aCol, aRow, aRect, aCheckState, ColumnsEnabled() ? GetColumnAlignment(aCol, false) : taCenter,
                   impl_->TitleStyle == tsxNative && !OnUserCheckboxBitmap.Assigned());
}

void TCustomXGrid::DrawCellCheckBox(int aCol, int aRow, const TRect& aRect, TCheckBoxState aCheckState,
                                    TAlignment Alignment, bool Themed) {
  if (Themed) {
    TThemedElementDetails box{TThemedPart::CheckBox, aCheckState == cbChecked  ? std::uint32_t(tstChecked)
                                                     : aCheckState == cbGrayed ? std::uint32_t(tstMixed)
                                                                               : std::uint32_t(tstNormal)};
    TSize size = ThemeServices().GetDetailSize(box);
    TPoint p = CellImagePosition(aRect, size.cx, size.cy, Alignment, CellPadding);
    ThemeServices().DrawElement(Canvas(), box, Bounds(p.X, p.Y, size.cx, size.cy));
    return;
  }
  TBitmap* bitmap = GetImageForCheckBox(aCol, aRow, aCheckState);
  if (!bitmap || bitmap->Empty()) return;
  TPoint p = CellImagePosition(aRect, bitmap->Width(), bitmap->Height(), Alignment, CellPadding);
  Canvas()->Draw(p.X, p.Y, bitmap);
}

// The leading :: picks the free function; a plain call would find this method again and recurse
// without end.
void TCustomXGrid::DrawDottedRect(TCanvas* Canvas, const TRect& R, TColor Color) {
  ::DrawDottedRect(Canvas, R, Color);
}

namespace {
std::uint32_t themedStateOf(TxGridDrawState State) {
  if (State.Contains(xgdPushed)) return tstPressed;
  return State.Contains(xgdHot) ? tstHot : tstNormal;
}
}  // namespace

void TCustomXGrid::DrawThemedHeader(const TRect& R, TxGridDrawState State) {
  ThemeServices().DrawElement(Canvas(), {TThemedPart::HeaderItem, themedStateOf(State)}, R);
}

void TCustomXGrid::DrawThemedButton(const TRect& R, TxGridDrawState State) {
  // Leaves 2 pixels on each side, so a cell 80 wide holds a button 76 wide.
  ThemeServices().DrawElement(Canvas(), {TThemedPart::PushButton, themedStateOf(State)},
                              Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom));
}
