// TControl: a visual component with its own geometry (position and size in its
// parent's client area, alignment, anchors, spacing, size limits, automatic
// size), text, colour, font, visibility and the mouse events. Windowed controls
// (TWinControl) have a native window; the others are painted by their parent.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/control_sizing.h"
#include "platform/gui/control_types.h"

class TWinControl;
class TCustomForm;
class TPopupMenu;
class TBasicAction;
class TCanvas;
class TCanvasDevice;

// A hint "short|long": the tooltip shows the short part, the application's
// Hint (status lines) the long one; without "|" both are the whole text.
std::string GetShortHint(const std::string& Hint);
std::string GetLongHint(const std::string& Hint);

// The intermediate class of every component of the GUI library.
class TLCLComponent : public TComponent {
  VELKO_CLASS_DECLARE(TLCLComponent)
 public:
  using TComponent::TComponent;
};

class TControl : public TLCLComponent {
  VELKO_CLASS_DECLARE(TControl)
 public:
  explicit TControl(TComponent* AOwner);
  ~TControl() override;

  // Geometry, in the parent's client coordinates.
  int Left() const { return left_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  int Top() const { return top_; }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  int Width() const { return width_; }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  int Height() const { return height_; }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect BoundsRect() const { return Bounds(left_, top_, width_, height_); }
  void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
  // The area children and drawing use, in the control's own coordinates.
  virtual TRect ClientRect();
  int ClientWidth() { return ClientRect().Width(); }
  void SetClientWidth(int v);
  int ClientHeight() { return ClientRect().Height(); }
  void SetClientHeight(int v);
  // Where the client area's top-left corner lies inside the control.
  virtual TPoint ClientOrigin();
  TPoint ClientToScreen(TPoint P);
  TPoint ScreenToClient(TPoint P);
  // Client coordinates of this control to those of its parent's client area.
  TPoint ClientToParent(TPoint P);

  TAlign Align() const { return align_; }
  void SetAlign(TAlign v);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors v);
  TControlBorderSpacing* BorderSpacing() const { return borderSpacing_.get(); }
  void SetBorderSpacing(TControlBorderSpacing* v) { borderSpacing_->Assign(v); }
  TSizeConstraints* Constraints() const { return constraints_.get(); }
  void SetConstraints(TSizeConstraints* v) { constraints_->Assign(v); }
  bool AutoSize() const { return autoSize_; }
  virtual void SetAutoSize(bool v);
  // The size the control would like (text, children); the current size when it
  // has no preference.
  virtual void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight);
  // Applies AutoSize now.
  void AdjustSize();
  // Called by the sizing helpers.
  void SizingChanged();

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* NewParent);
  TCustomForm* ParentForm() const;

  std::string Caption() const { return GetText(); }
  void SetCaption(const std::string& v) { SetText(v); }
  virtual std::string GetText() const { return text_; }
  virtual void SetText(const std::string& v);

  TColor Color() const { return color_; }
  void SetColor(TColor v);
  bool ParentColor() const { return parentColor_; }
  void SetParentColor(bool v);
  bool IsParentColorStored() const { return parentColor_ != ParentColorDefault(); }
  // The colour painted: Color, or the parent's with ParentColor, or the kind's default.
  TColor BackgroundColor() const;
  TFont* Font() const { return font_.get(); }
  void SetFont(TFont* v) { font_->Assign(v); }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible together with every parent.
  bool IsVisible() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool v);
  bool IsEnabled() const;

  std::string Hint() const { return hint_; }
  void SetHint(const std::string& v);
  bool ShowHint() const { return showHint_; }
  void SetShowHint(bool v);
  bool ParentShowHint() const { return parentShowHint_; }
  void SetParentShowHint(bool v);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor v);
  // Shows a cursor over the control without changing Cursor (the form
  // designer's sizing arrows); a control without a window of its own shows it
  // through its parent's. SetTempCursor(Cursor()) shows Cursor again.
  virtual void SetTempCursor(TCursor v);
  TCursor DragCursor = crDrag;
  TDragKind DragKind = dkDrag;
  TDragMode DragMode = dmManual;
  TBiDiMode BiDiMode = bdLeftToRight;
  TBiDiMode GetBiDiMode() const { return BiDiMode; }
  // Stores the mode and tells the control (BiDiModeChanged).
  void SetBiDiMode(TBiDiMode v);
  bool ParentBiDiMode = true;
  THelpType HelpType = htContext;
  std::string HelpKeyword;
  int HelpContext = 0;
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* v);

  // The action whose caption, state and click this control shows.
  TBasicAction* Action() const { return action_; }
  void SetAction(TBasicAction* v);
  // The action tells its controls when it changes.
  virtual void ActionChanged();

  virtual void Invalidate();
  // Paints the control now: a graphic control through its parent.
  virtual void Repaint();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();

  // Runs OnClick (or the action), as a click of the user does.
  virtual void Click();
  virtual void DblClick();
  // Whether releasing the left button over the control clicks it (native
  // buttons report their clicks themselves).
  virtual bool ClickOnMouseUp() const { return true; }
  // The dock site the control was docked into (nullptr once it is placed
  // anywhere else).
  TWinControl* HostDockSite() const { return docked_ ? parent_ : nullptr; }
  void SetDocked(bool v) { docked_ = v && parent_; }
  // Starts dragging the control (Immediate: at once, else after the mouse has
  // moved Threshold pixels, -1 for the default; with DragKind dkDock it docks).
  void BeginDrag(bool Immediate, int Threshold = -1);
  bool Dragging() const;
  void EndDrag(bool Drop);

  // The mouse as the parent window reports it, in this control's client coordinates.
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseEnter();
  virtual void MouseLeave();
  virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
  virtual bool DoContextPopup(TPoint MousePos);

  TNotifyEvent OnClick, OnDblClick, OnResize, OnChangeBounds, OnMouseEnter, OnMouseLeave, OnEditingDone;
  TMouseEvent OnMouseDown, OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
  TContextPopupEvent OnContextPopup;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;
  TStartDockEvent OnStartDock;
  TEndDragEvent OnEndDock;

  // Where the alignment engine keeps the anchor reference: the bounds last set
  // from outside, and the parent's client size at that time.
  TRect BaseBounds;
  TPoint BaseParentClientSize;
  bool BaseBoundsValid = false;
  // Set while the alignment engine moves the control.
  bool Aligning = false;

  // A surface for drawing on the control outside its paint (nullptr when the
  // control has no window to show it in).
  virtual TCanvasDevice* OffscreenDevice();

  // Whether a child read inside this component in object text becomes its child.
  void SetParentComponent(TComponent* Value) override;
  bool HasParent() override { return true; }

  // Keeps the control beside Sibling, a control of the same parent: Side is
  // the side of this control that faces Sibling, Space pixels away (akBottom
  // puts it above Sibling, akTop below, akRight to the left, akLeft to the
  // right), and across that side it spans Sibling's width or height. It
  // follows Sibling's moves and resizes and is placed again when it is shown
  // or its parent changes, until it is anchored anew or either control goes.
  // The opposite side always stays free, whatever FreeCompositeSide says.
  void AnchorToCompanion(TAnchorKind Side, int Space, TControl* Sibling, bool FreeCompositeSide = true);
  TControl* AnchorCompanion() const { return companion_; }
  // A grouped button of the parent went down: the other buttons of the group
  // (GroupIndex) react; Sender is that button.
  virtual void ButtonPressed(int GroupIndex, TControl* Sender) { (void)GroupIndex, (void)Sender; }

  // The alive-flag of the object, for code that must not touch it after an
  // event handler has freed it.
  std::weak_ptr<bool> AliveToken() const { return alive_; }

  // In a design, a control whose text is its name takes the new name as its
  // text, so a new label reads "Label1"; not while it is being read.
  void SetName(const std::string& NewName) override;

 protected:
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Whether the kind shows its name as its text until the text is set: labels,
  // buttons, panels, boxes, edits.
  virtual bool CaptionFollowsName() const { return false; }
  // Reacting to changes (the base repaints as needed).
  virtual void BoundsChanged(bool ClientSizeChanged);
  virtual void TextChanged();
  virtual void ColorChanged();
  virtual void FontChanged();
  virtual void VisibleChanged();
  virtual void EnabledChanged();
  virtual void CursorChanged();
  virtual void HintChanged();
  virtual void BiDiModeChanged() {}
  // The kind's own colour when Color is clDefault.
  virtual TColor DefaultColor() const { return clBtnFace; }
  virtual void Resize();
  // Default of ParentColor for the kind (edits and lists paint their own).
  virtual bool ParentColorDefault() const { return true; }
  // Inherited properties changed in the parent.
  virtual void ParentFontChanged();
  virtual void ParentColorChanged();
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDestroying() const { return ComponentState().Contains(csDestroying); }
  friend class TWinControl;
  friend class TControlAlign;
  friend class TDragging;

 private:
  void fontChanged(TObject* Sender);
  void setBoundsNow(int ALeft, int ATop, int AWidth, int AHeight);
  void placeBesideCompanion();
  void placeCompanionFollowers();
  void leaveCompanion();
  std::shared_ptr<bool> alive_;
  TWinControl* parent_ = nullptr;
  bool docked_ = false;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = alNone;
  TAnchors anchors_{akLeft, akTop};
  std::unique_ptr<TControlBorderSpacing> borderSpacing_;
  std::unique_ptr<TSizeConstraints> constraints_;
  bool autoSize_ = false;
  std::string text_;
  TColor color_ = clDefault;
  bool parentColor_ = true;
  std::unique_ptr<TFont> font_;
  bool parentFont_ = true;
  bool settingParentFont_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  std::string hint_;
  bool showHint_ = false;
  bool parentShowHint_ = true;
  TCursor cursor_ = crDefault;
  TPopupMenu* popupMenu_ = nullptr;
  TBasicAction* action_ = nullptr;
  // The control this one is kept beside, and the controls kept beside this one.
  TControl* companion_ = nullptr;
  TAnchorKind companionSide_ = akTop;
  int companionSpace_ = 0;
  bool placingBesideCompanion_ = false;
  std::vector<TControl*> companionFollowers_;
};

// The canvas of a control: outside a paint it draws on the control's offscreen
// surface, which the window shows over its next paint.
class TControlCanvas : public TCanvas {
  VELKO_CLASS_DECLARE(TControlCanvas)
 public:
  explicit TControlCanvas(TControl* AControl) : Control(AControl) {}
  TControl* const Control;

 protected:
  void CreateHandle() override;
};

// A control without a window of its own: its parent paints it (through the
// parent's canvas, moved to the control's position) and hands it the mouse.
class TGraphicControl : public TControl {
  VELKO_CLASS_DECLARE(TGraphicControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  // Valid while the control paints.
  TCanvas* Canvas() const { return canvas_.get(); }
  // Paints onto Canvas, which the parent has set up.
  virtual void Paint() {}

 protected:
  void BoundsChanged(bool ClientSizeChanged) override;

 private:
  std::unique_ptr<TCanvas> canvas_;
};
