// How the grid paints itself: the paint order, the per-cell preparation of
// brush, font and text style, the grid lines and header frames of the title
// styles, cell text and title images, check boxes, the moving indicator and the
// flat border. Only the visible range is drawn, clipped to what is painted.
#include <algorithm>

#include "controls/xgrids.h"
#include "platform/gui/cell_painting.h"
#include "platform/gui/image_list.h"
#include "platform/gui/theme_services.h"
#include "platform/rtl/scoped_value.h"

void TCustomXGrid::Paint() {
  if (gridFlags_.Contains(gfxVisualChange)) {
    gridFlags_.Include(gfxPainting);
    TScopeExit endPainting([&] { gridFlags_.Exclude(gfxPainting); });
    UpdateSizes();
    gridFlags_.Exclude(gfxVisualChange);
  }
  TCustomControl::Paint();
  if (updateCount_ > 0) return;
  // The paint starts with the control's font on the canvas.
  lastCanvasFont_ = nullptr;
  drawEdges();
  DrawAllRows();
  drawMoveIndicator();
  drawSizingLine();
  if (flat_ && borderStyle_ == bsSingle) {
    TRect client = ClientRect();
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(flatBorderColor_);
    Canvas()->FrameRect(Rect(0, 0, client.Width(), client.Height()));
  }
}

// The space right of and below the grid takes the grid's colour.
void TCustomXGrid::drawEdges() {
  TCanvas* c = Canvas();
  int border = BorderWidthOfGrid();
  int right = maxClientXY_.X + border, bottom = maxClientXY_.Y + border;
  auto mirrored = [this](TRect r) {
    return UseRightToLeftAlignment() ? Rect(clientRect_.Right - r.Right, r.Top, clientRect_.Right - r.Left, r.Bottom)
                                     : r;
  };
  c->Brush()->SetStyle(bsSolid);
  c->Brush()->SetColor(Color());
  if (right < clientRect_.Right) c->FillRect(mirrored(Rect(right, 0, clientRect_.Right, clientRect_.Bottom)));
  if (bottom < clientRect_.Bottom) c->FillRect(mirrored(Rect(0, bottom, right, clientRect_.Bottom)));
}

void TCustomXGrid::drawMoveIndicator() {
  if (MoveIndicatorPos < 0 || (gridState_ != xgsColMoving && gridState_ != xgsRowMoving)) return;
  TCanvas* c = Canvas();
  c->Pen()->SetStyle(psSolid);
  c->Pen()->SetColor(clRed);
  c->Pen()->SetWidth(3);
  if (gridState_ == xgsColMoving) {
    c->MoveTo(MoveIndicatorPos, 0);
    c->LineTo(MoveIndicatorPos, maxClientXY_.Y);
  } else if (UseRightToLeftAlignment()) {
    c->MoveTo(clientRect_.Right, MoveIndicatorPos);
    c->LineTo(mirrorX(maxClientXY_.X), MoveIndicatorPos);
  } else {
    c->MoveTo(0, MoveIndicatorPos);
    c->LineTo(maxClientXY_.X, MoveIndicatorPos);
  }
  c->Pen()->SetWidth(1);
}

void TCustomXGrid::DrawAllRows() {
  for (int r = visibleGrid_.Top; r <= visibleGrid_.Bottom; ++r) DrawRow(r);
  for (int r = 0; r < fixedRows_ && r < RowCount(); ++r) DrawRow(r);
}

TxGridDrawState TCustomXGrid::hotAndPushed(int aCol, int aRow, TxGridDrawState State) {
  if (hotCell_.X == aCol && hotCell_.Y == aRow && !cellPushed_) {
    State.Include(xgdHot);
    hotCellPainted_ = true;
  }
  if (cellPushed_ && pushedCell_.X == aCol && pushedCell_.Y == aRow) State.Include(xgdPushed);
  return State;
}

void TCustomXGrid::drawCellOfRow(int aCol, int aRow, const TRect& R, TxGridDrawState State) {
  TCanvas* c = Canvas();
  c->SaveHandleState();
  TScopeExit cleanup([&] { c->RestoreHandleState(); });
  c->IntersectClipRect(R);
  DrawCell(aCol, aRow, R, hotAndPushed(aCol, aRow, State));
}

void TCustomXGrid::DrawRow(int aRow) {
  int top = 0, bottom = 0;
  ColRowToOffset(false, true, aRow, top, bottom);
  if (bottom <= top) return;
  TRect clip = Canvas()->ClipRect();
  if (bottom <= clip.Top || top >= clip.Bottom) return;
  auto meetsClip = [&clip](int left, int right) { return right > left && right > clip.Left && left < clip.Right; };
  int left = 0, right = 0;
  for (int c = visibleGrid_.Left; c <= visibleGrid_.Right; ++c) {
    ColRowToOffset(true, true, c, left, right);
    if (meetsClip(left, right)) drawCellOfRow(c, aRow, Rect(left, top, right, bottom), GetGridDrawState(c, aRow));
  }
  if (focusRectVisible_ && aRow == row_ && !editorMode_ &&
      ((options_.Contains(xgoRowSelect) && aRow >= visibleGrid_.Top && aRow <= visibleGrid_.Bottom) ||
       IsCellVisible(col_, row_))) {
    ColRowToOffset(true, true, col_, left, right);
    if (meetsClip(left, right)) DrawFocusRect(col_, row_, Rect(left, top, right, bottom));
  }
  for (int c = 0; c < fixedCols_ && c < ColCount(); ++c) {
    ColRowToOffset(true, true, c, left, right);
    if (meetsClip(left, right)) drawCellOfRow(c, aRow, Rect(left, top, right, bottom), TxGridDrawState{xgdFixed});
  }
}

TxGridDrawState TCustomXGrid::GetGridDrawState(int aCol, int aRow) {
  TxGridDrawState state;
  if (aRow < fixedRows_) state.Include(xgdFixed);
  else if (aCol == col_ && aRow == row_) state = TxGridDrawState{xgdSelected, xgdFocused};
  else if (IsCellSelected(aCol, aRow)) state.Include(xgdSelected);
  return hotAndPushed(aCol, aRow, state);
}

void TCustomXGrid::DrawCell(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  PrepareCanvas(aCol, aRow, aState);
  TRect fill = aRect;
  if (UseRightToLeftAlignment()) fill = Rect(aRect.Left + 1, aRect.Top, aRect.Right + 1, aRect.Bottom);
  Canvas()->FillRect(fill);
  DrawCellGrid(aCol, aRow, aRect, aState);
}

void TCustomXGrid::GetSelectedState(TxGridDrawState AState, bool& IsSelected) {
  IsSelected = AState.Contains(xgdSelected);
  if (IsSelected && AState.Contains(xgdFocused))
    IsSelected = options_.Contains(xgoDrawFocusSelected) ||
                 (options_.Contains(xgoRowSelect) && !options_.Contains(xgoRelaxedRowSelect));
}

void TCustomXGrid::setCanvasFont(TFont* Font) {
  if (Font == lastCanvasFont_) return;
  Canvas()->Font()->Assign(Font);
  lastCanvasFont_ = Font;
}

void TCustomXGrid::PrepareCanvas(int aCol, int aRow, TxGridDrawState aState) {
  TCanvas* c = Canvas();
  if (!defaultDrawing_) {
    c->SetTextStyle(defaultTextStyle_);
    c->Brush()->SetColor(clWindow);
    c->Font()->SetColor(clWindowText);
    lastCanvasFont_ = nullptr;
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
    bool buttonColumnCell = column && column->ButtonStyle() == cbsxButtonColumn && aRow >= fixedRows_;
    if (!buttonColumnCell) c->Font()->SetColor(clHighlightText);
    lastCanvasFont_ = nullptr;
  } else {
    TColor color = GetColumnColor(aCol, fixed);
    if (fixed && aState.Contains(xgdHot)) color = fixedHotColor_;
    if (!fixed && color == Color() && color != alternateColor_) {
      bool alternate = altColorStartNormal_ ? ((aRow - fixedRows_) & 1) != 0 : (aRow & 1) != 0;
      if (alternate) color = alternateColor_;
    }
    if (options_.Contains(xgoRowHightLight) && aRow == row_)
      color = color == clWindow || color == clWhite ? RowHighLightColor : DarkerColor(color, 30);
    c->Brush()->SetColor(color);
    bool titleCell = fixed && aRow < fixedRows_;
    if (IsRowsHighLightsStored() && !titleCell) {
      setCanvasFont(GetColumnFont(aCol, false));
      bool rowLook = options_.Contains(xgoRowHightLight) || options_.Contains(xgoRowSelect);
      if ((rowLook && aRow != row_) || (!rowLook && !fixed)) {
        ApplyRowsHighLights(aCol, aRow, aState);
        lastCanvasFont_ = nullptr;
      }
    } else {
      setCanvasFont(GetColumnFont(aCol, titleCell));
    }
  }
  TTextStyle style = defaultTextStyle_;
  style.Alignment = GetColumnAlignment(aCol, fixed);
  if (UseRightToLeftReading() && style.Alignment != taCenter)
    style.Alignment = style.Alignment == taLeftJustify ? taRightJustify : taLeftJustify;
  style.Layout = GetColumnLayout(aCol, fixed);
  style.ShowPrefix = fixed && aRow < fixedRows_ && GetColumnPrefix(aCol);
  style.RightToLeft = UseRightToLeftReading();
  style.EndEllipsis = options_.Contains(xgoCellEllipsis);
  c->SetTextStyle(style);
  DoPrepareCanvas(aCol, aRow, aState);
}

void TCustomXGrid::DrawCellGrid(int, int, TRect aRect, TxGridDrawState aState) {
  TCanvas* c = Canvas();
  TPen* pen = c->Pen();
  int L = aRect.Left, T = aRect.Top, R = aRect.Right, B = aRect.Bottom;
  bool rtl = UseRightToLeftAlignment();
  bool horz, vert;
  if (aState.Contains(xgdFixed)) {
    pen->SetStyle(psSolid);
    pen->SetWidth(gridLineWidth_ > 0 ? 1 : 0);
    if (!flat_) {
      if (titleStyle_ == tsxNative) return;
      if (gridLineWidth_ > 0) {
        bool pushed = aState.Contains(xgdPushed);
        pen->SetColor(pushed ? clBtnShadow : clBtnHighlight);
        c->Polyline(rtl ? std::vector<TPoint>{{R, T}, {L + 1, T}, {L + 1, B}}
                        : std::vector<TPoint>{{R - 1, T}, {L, T}, {L, B}});
        if (titleStyle_ == tsxStandard) {
          pen->SetColor(pushed ? clBtnHighlight : clBtnShadow);
          c->Polyline(rtl ? std::vector<TPoint>{{L + 2, B - 2}, {R, B - 2}, {R, T}}
                          : std::vector<TPoint>{{L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T}});
        }
      }
    }
    pen->SetColor(cl3DDkShadow);
    horz = options_.Contains(xgoFixedHorzLine);
    vert = options_.Contains(xgoFixedVertLine);
  } else {
    pen->SetStyle(gridLineStyle_);
    pen->SetColor(gridLineColor_);
    pen->SetWidth(gridLineWidth_);
    horz = options_.Contains(xgoHorzLine);
    vert = options_.Contains(xgoVertLine);
  }
  if (gridLineWidth_ <= 0) return;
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
  TRect r = CellTextRect(aRect, style.Alignment, style.Layout, CellPadding);
  if (r.Width() > 0 && r.Height() > 0) c->TextRect(r, r.Left, r.Top, aText);
}

// The title image goes beside the title text, cut to the cell and stretched
// when it is larger.
void TCustomXGrid::DrawColumnText(int aCol, int aRow, TRect aRect, TxGridDrawState aState) {
  if (TxGridColumn* column = ColumnFromGridColumn(aCol))
    aRect = DrawTitleImage(aRect, column->Title()->ImageIndex(), column->Title()->ImageLayout());
  DrawCellText(aCol, aRow, aRect, aState, GetColumnTitle(aCol));
}

TRect TCustomXGrid::DrawTitleImage(const TRect& aRect, int Index, TButtonLayout Layout) {
  if (Index < 0 || !titleImageList_ || Index >= titleImageList_->Count()) return aRect;
  TCellGlyphPlacement place = PlaceCellGlyph(aRect, titleImageList_->Width(), titleImageList_->Height(), Layout);
  if (place.Stretched) {
    TBitmap image;
    titleImageList_->GetBitmap(Index, &image);
    Canvas()->StretchDraw(place.Image, &image);
  } else {
    titleImageList_->Draw(Canvas(), place.Image.Left, place.Image.Top, Index);
  }
  return place.Text;
}

TBitmap* TCustomXGrid::GetImageForCheckBox(int aCol, int aRow, TCheckBoxState CheckBoxView) {
  TBitmap* bitmap = CheckBoxView == cbChecked  ? checkedBitmap_.get()
                    : CheckBoxView == cbGrayed ? grayedBitmap_.get()
                                               : uncheckedBitmap_.get();
  if (OnUserCheckboxBitmap.Assigned()) {
    TObject* chosen = bitmap;
    OnUserCheckboxBitmap(this, aCol, aRow, CheckBoxView, chosen);
    bitmap = chosen && LiveObjects::IsLive(chosen) ? dynamic_cast<TBitmap*>(chosen) : nullptr;
  }
  return bitmap;
}

void TCustomXGrid::DrawCheckBoxImage(int aCol, int aRow, const TRect& aRect, TCheckBoxState aCheckState) {
  DrawCellCheckBox(aCol, aRow, aRect, aCheckState, ColumnsEnabled() ? GetColumnAlignment(aCol, false) : taCenter,
                   titleStyle_ == tsxNative && !OnUserCheckboxBitmap.Assigned());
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
  ThemeServices().DrawElement(Canvas(), {TThemedPart::PushButton, themedStateOf(State)},
                              Rect(R.Left + 2, R.Top, R.Right - 2, R.Bottom));
}
