// The alignment engine: places a windowed control's children by Align (top,
// bottom, left and right edges in that order, then the client area), keeping the
// border spacing of each child and the child spacing of the parent, and moves
// the other children by their anchors as the parent's client area changes size.
#pragma once

class TControl;
class TWinControl;

class TControlAlign {
 public:
  static void AlignChildren(TWinControl* Parent);
  // Moves a child as the engine does: the bounds do not become the reference of
  // its anchors.
  static void Place(TControl* Control, int Left, int Top, int Width, int Height);
};
