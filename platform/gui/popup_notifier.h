// The popup notifier: a small borderless window that stays on top and shows a
// title, a text and an optional icon until it is clicked or hidden.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/control_types.h"
#include "platform/gui/form.h"

class TPicture;
class TNotifierForm;
class TNotifierBody;

class TPopupNotifier : public TLCLComponent {
  VELKO_CLASS_DECLARE(TPopupNotifier)
 public:
  explicit TPopupNotifier(TComponent* AOwner);
  ~TPopupNotifier() override;

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& Value);
  const std::string& Text() const { return text_; }
  void SetText(const std::string& Value);
  TColor Color() const { return color_; }
  void SetColor(TColor Value);
  TPicture* Icon() const { return icon_.get(); }
  void SetIcon(TPicture* Value);
  bool Visible() const;
  void SetVisible(bool Value);
  // The window, for placing it and for tests.
  TCustomForm* vNotifierForm() const;

  TCloseEvent OnClose;

  // Shows it at the bottom right of the screen's work area.
  void Show();
  // Shows it with its top-left corner at (x, y), kept on the screen.
  void ShowAtPos(int x, int y);
  void Hide();

 private:
  friend class TNotifierBody;
  void closedByUser();
  std::string title_, text_;
  TColor color_ = clInfoBk;
  std::unique_ptr<TPicture> icon_;
  std::unique_ptr<TNotifierForm> form_;
};
