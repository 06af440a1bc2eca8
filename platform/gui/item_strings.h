// The string lists controls keep their items and lines in: a TStringList that
// tells its control after every change (once per BeginUpdate/EndUpdate).
#pragma once

#include <functional>

#include "platform/classes/string_list.h"

class TItemStrings : public TStringList {
 public:
  explicit TItemStrings(std::function<void()> OnItemsChanged) : onItemsChanged_(std::move(OnItemsChanged)) {}
  // Replaces the lines without telling the control (it has them already).
  void SetTextQuietly(std::string_view Text);

 protected:
  void Changed() override;

 private:
  std::function<void()> onItemsChanged_;
  bool quiet_ = false;
};
