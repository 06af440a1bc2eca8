// TScreen: the desktop as the program sees it: its monitors and size, the forms
// and data modules that exist, the active form and control, the screen cursor
// and the fonts. TMonitor describes one monitor.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/control.h"

class TCustomForm;
class TForm;
class TDataModule;
class TStringList;
class TStrings;

class TMonitor : public TObject {
  VELKO_CLASS_DECLARE(TMonitor)
 public:
  TMonitor(int Num, const TRect& Bounds, const TRect& WorkArea, bool Primary, int PixelsPerInch)
      : num_(Num), bounds_(Bounds), workArea_(WorkArea), primary_(Primary), ppi_(PixelsPerInch) {}
  int MonitorNum() const { return num_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  TRect WorkareaRect() const { return workArea_; }
  bool Primary() const { return primary_; }
  int PixelsPerInch() const { return ppi_; }

 private:
  int num_;
  TRect bounds_, workArea_;
  bool primary_;
  int ppi_;
};

class TScreen : public TLCLComponent {
  VELKO_CLASS_DECLARE(TScreen)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int FormCount() const { return int(forms_.size()); }
  TForm* Forms(int Index) const;
  int CustomFormCount() const { return int(forms_.size()); }
  TCustomForm* CustomForms(int Index) const;
  // Forms register themselves while they exist (newest first in Z order).
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);
  void MoveFormToFront(TCustomForm* Form);

  int DataModuleCount() const;
  TDataModule* DataModules(int Index) const;

  TCustomForm* ActiveCustomForm() const { return activeForm_; }
  TForm* ActiveForm() const;
  TWinControl* ActiveControl() const;
  TCustomForm* FocusedForm() const;
  void SetActiveForm(TCustomForm* Form);

  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor v);

  int MonitorCount() const;
  TMonitor* Monitors(int Index) const;
  TMonitor* PrimaryMonitor() const;
  TMonitor* MonitorFromPoint(TPoint P, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromRect(const TRect& R, TMonitorDefaultTo Default = mdNearest) const;
  TMonitor* MonitorFromWindow(std::uint32_t Handle, TMonitorDefaultTo Default = mdNearest) const;

  // The primary monitor's size.
  int Width() const;
  int Height() const;
  // Every monitor together; Left and Top are always 0.
  int DesktopLeft() const { return 0; }
  int DesktopTop() const { return 0; }
  int DesktopWidth() const;
  int DesktopHeight() const;
  TRect DesktopRect() const { return Rect(0, 0, DesktopWidth(), DesktopHeight()); }
  TRect WorkAreaRect() const;
  int PixelsPerInch() const { return 96; }

  TFont* HintFont() const { return hintFont_.get(); }
  TFont* IconFont() const { return iconFont_.get(); }
  TFont* MenuFont() const { return menuFont_.get(); }
  TFont* SystemFont() const { return systemFont_.get(); }
  // The font families installed.
  TStrings* Fonts();

 private:
  void loadMonitors() const;
  std::vector<TCustomForm*> forms_;
  TCustomForm* activeForm_ = nullptr;
  TCursor cursor_ = crDefault;
  mutable std::vector<std::unique_ptr<TMonitor>> monitors_;
  std::unique_ptr<TFont> hintFont_, iconFont_, menuFont_, systemFont_;
  std::unique_ptr<TStringList> fonts_;
};

// The program's screen object (made with the application).
extern TScreen* Screen;
