// TWinControl: a control with a native window that holds child controls, lays
// them out with the alignment engine, takes the keyboard focus and receives
// keys; TCustomControl adds a canvas to paint on.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/control.h"
#include "platform/gui/widget_set.h"

class TCanvas;

class TWinControl : public TControl, public TWidgetOwner {
  VELKO_CLASS_DECLARE(TWinControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  int ControlCount() const { return int(controls_.size()); }
  TControl* Controls(int Index) const;  // raises EListError out of range
  // The child control (at any depth) with that name, or nullptr.
  TControl* FindChildControl(const std::string& ControlName) const;
  bool ContainsControl(const TControl* Control) const;
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  // Moves a child within the stacking order (0: bottom).
  void SetControlIndex(TControl* AControl, int NewIndex);
  int GetControlIndex(const TControl* AControl) const;
  // Tells every child but Sender that Sender, a button of group GroupIndex, went down.
  void NotifyButtonPressed(int GroupIndex, TControl* Sender);

  // The native window, made on demand together with the parents'.
  TWidgetHandle* Handle();
  bool HandleAllocated() const { return handle_ != nullptr; }
  void HandleNeeded() { Handle(); }
  // The window handle as the platform gives it to scripts.
  std::uint32_t WindowHandle() { return Handle()->WindowId(); }

  void SetFocus();
  bool Focused();
  bool CanFocus() const;
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int v);
  bool TabStop() const { return tabStop_; }
  void SetTabStop(bool v);
  void SetTempCursor(TCursor v) override;
  bool IsTabStopStored() const { return tabStop_ != TabStopDefault(); }
  // The windowed children in tab order, depth first.
  void GetTabOrderList(std::vector<TWinControl*>& List);
  // The next control after CurControl in tab order within this control.
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop, bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

  TControlChildSizing* ChildSizing() const { return childSizing_.get(); }
  void SetChildSizing(TControlChildSizing* v) { childSizing_->Assign(v); }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);
  bool DockSite = false;
  bool UseDockManager = false;

  TRect ClientRect() override;
  // The client area inside the control's rectangle (captions, frames and menus
  // taken off); children are placed relative to its top-left corner.
  virtual TRect ClientArea();
  // The part of the client rectangle aligned children fill (the border width
  // and bevels taken off).
  virtual TRect AdjustClientRect(TRect R);
  TPoint ClientOrigin() override;

  // Layout: between DisableAlign and the last EnableAlign nothing is laid out.
  void DisableAlign();
  void EnableAlign();
  void ReAlign();
  bool AlignDisabled() const { return alignLock_ > 0; }
  // Called by children whose geometry or alignment changed.
  void ChildChanged(TControl* Child);

  void Invalidate() override;
  // A window paints only itself now; the rest of its parent stays as it is.
  void Repaint() override;
  void Update();
  // While the window paints (itself and its graphic children).
  bool Painting() const { return painting_; }
  TCanvasDevice* OffscreenDevice() override;
  void CalculatePreferredSize(int& PreferredWidth, int& PreferredHeight) override;

  TNotifyEvent OnEnter, OnExit;
  TKeyEvent OnKeyDown, OnKeyUp;
  TKeyPressEvent OnKeyPress;
  TUTF8KeyPressEvent OnUTF8KeyPress;
  TDockDropEvent OnDockDrop;
  TDockOverEvent OnDockOver;
  TUnDockEvent OnUnDock;
  TGetSiteInfoEvent OnGetSiteInfo;
  TAlignInsertBeforeEvent OnAlignInsertBefore;
  TConstrainedResizeEvent OnConstrainedResize;

  // The children written inside this control in object text: those the root owns.
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

  // Keys as the control receives them: the form's preview first, then the
  // control's events; answers whether the key was used up.
  bool DoKeyDown(Word& Key, TShiftState Shift);
  bool DoKeyUp(Word& Key, TShiftState Shift);
  void DoKeyPress(std::string& UTF8Key);

  // TWidgetOwner.
  TObject* WidgetControl() override { return this; }
  void WidgetPaint(TCanvasDevice* Device) override;
  void WidgetMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WidgetMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WidgetMouseMove(TShiftState Shift, int X, int Y) override;
  void WidgetMouseEnter() override;
  void WidgetMouseLeave() override;
  bool WidgetMouseWheel(TShiftState Shift, int WheelDelta, int X, int Y) override;
  bool WidgetContextPopup(int X, int Y) override;
  bool WidgetKeyDown(Word& Key, TShiftState Shift) override;
  bool WidgetKeyUp(Word& Key, TShiftState Shift) override;
  void WidgetKeyPress(std::string& UTF8Key) override;
  void WidgetFocusChanged(bool Focused) override;
  bool WidgetDesigning() override;

 protected:
  // Makes the native window; the base makes a plain one.
  virtual TWidgetHandle* CreateWidget();
  // Gives a new native window the control's whole state but its visibility.
  virtual void InitializeWidget();
  virtual void DestroyHandle();
  // The bounds the native window gets.
  virtual TRect WidgetBounds();
  // Paints the control itself before its graphic children.
  virtual void PaintWindow(TCanvas* Canvas);
  virtual void KeyDown(Word& Key, TShiftState Shift);
  virtual void KeyUp(Word& Key, TShiftState Shift);
  virtual void KeyPress(char& Key);
  virtual void UTF8KeyPress(std::string& UTF8Key);
  virtual void DoEnter();
  virtual void DoExit();
  // Whether the control handles a key itself before its form looks for shortcuts.
  virtual bool WantsKey(Word Key, TShiftState Shift) {
    (void)Key, (void)Shift;
    return false;
  }
  virtual void ControlsAligned() {}
  // Whether the kind takes part in tab navigation when nothing else is said.
  virtual bool TabStopDefault() const { return false; }
  void Loaded() override;
  void BoundsChanged(bool ClientSizeChanged) override;
  void TextChanged() override;
  void ColorChanged() override;
  void FontChanged() override;
  void VisibleChanged() override;
  void EnabledChanged() override;
  void CursorChanged() override;
  void HintChanged() override;
  void ParentFontChanged() override;
  void ParentColorChanged() override;
  // Tells the native window where the client area is (after the insets changed).
  void ClientAreaChanged();
  // The handle's parent handle, or nullptr for a top-level window.
  virtual TWidgetHandle* ParentHandle();
  friend class TControl;
  friend class TControlAlign;

  TWidgetHandle* handle_ = nullptr;

 private:
  void createHandle();
  void alignNow();
  void paintAll(TCanvasDevice* Device);
  // The graphic child under (X, Y) in client coordinates, or nullptr.
  TControl* graphicChildAt(int X, int Y);
  TControl* mouseTarget(int& X, int& Y);
  std::vector<TControl*> controls_;
  int tabOrder_ = -1;
  bool tabStop_ = false;
  std::unique_ptr<TControlChildSizing> childSizing_;
  int borderWidth_ = 0;
  int alignLock_ = 0;
  bool painting_ = false;
  bool alignPending_ = false;
  bool inAlign_ = false;
  TControl* mouseCapture_ = nullptr;
  TControl* mouseHover_ = nullptr;
  // The client size loaded from object text, the anchor reference of the children.
  TPoint loadedClientSize_;
  bool hasLoadedClientSize_ = false;
  friend class TCustomForm;
};

// A windowed control that paints itself on its canvas (OnPaint in descendants).
class TCustomControl : public TWinControl {
  VELKO_CLASS_DECLARE(TCustomControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* Canvas() const { return canvas_.get(); }
  TNotifyEvent OnPaint;

 protected:
  void PaintWindow(TCanvas* Canvas) override;
  virtual void Paint();

 private:
  std::unique_ptr<TCanvas> canvas_;
};
