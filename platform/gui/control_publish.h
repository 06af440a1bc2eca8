// The published properties and events that control classes share. Each
// control class publishes its own choice of them, in its own order, naming
// them among its own entries:
//
//   using namespace Published;
//   using namespace SharedControlProperty;
//
//   VELKO_PUBLISH(TButton) { P.List({Action, Align, Property("Cancel", ...).Default(0), Caption, OnClick}); }
#pragma once

#include "platform/classes/publish.h"

// Each publishes its property with the platform's type, default and storage rule.
namespace SharedControlProperty {
extern const TSharedPublishEntry Action, Align, Anchors, AutoSize, BiDiMode, BorderSpacing, BorderWidth, Caption,
    ChildSizing, ClientHeight, ClientWidth, Color, Constraints, DockSite, DragCursor, DragKind, DragMode, Enabled,
    Font, ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, PopupMenu, ShowHint, TabOrder, TabStop,
    UseDockManager, Visible;
extern const TSharedPublishEntry OnChangeBounds, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver,
    OnEditingDone, OnEndDock, OnEndDrag, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnMouseWheel,
    OnMouseWheelDown, OnMouseWheelUp, OnResize, OnStartDock, OnStartDrag, OnAlignInsertBefore, OnConstrainedResize,
    OnDockDrop, OnDockOver, OnEnter, OnExit, OnGetSiteInfo, OnKeyDown, OnKeyPress, OnKeyUp, OnUnDock, OnUTF8KeyPress,
    OnPaint;
}  // namespace SharedControlProperty
