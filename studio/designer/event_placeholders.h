// Event placeholders. No script code runs while a form is designed, so an event
// property of a designed component points to a named placeholder instead: the
// inspector shows its name, object text stores it as the handler name and the
// code tools find the handler's source by it. One list per designed root.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/classes/events.h"

class TJITMethods;

class TJITMethod : public TObject {
  VELKO_CLASS_DECLARE(TJITMethod)
 public:
  // Appends itself to Owner; names longer than 255 characters are cut.
  TJITMethod(TJITMethods* Owner, PTypeInfo TypeData, const std::string& Name);
  ~TJITMethod() override;

  // Code without an entry (never called) and the placeholder as data; the code
  // record carries the event type so the property accepts it.
  TMethod Method() const { return TMethod{&code_, const_cast<TJITMethod*>(this)}; }
  TJITMethods* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  PTypeInfo TypeData() const { return code_.Signature; }

 private:
  friend class TJITMethods;
  TJITMethods* owner_;
  std::string name_;
  TMethodCode code_;
};

class TJITMethods : public TObject {
  VELKO_CLASS_DECLARE(TJITMethods)
 public:
  TJITMethods() = default;
  TJITMethods(const TJITMethods&) = delete;
  TJITMethods& operator=(const TJITMethods&) = delete;
  ~TJITMethods() override;

  // The first placeholder named Name, ASCII case ignored; nullptr when none.
  TJITMethod* Find(std::string_view Name) const;
  // Names that differ only in case share one placeholder: the first spelling stays.
  TJITMethod* FindOrCreate(const std::string& Name, PTypeInfo TypeData);
  int Count() const { return int(items_.size()); }
  TJITMethod* Items(int Index) const { return items_.at(size_t(Index)); }
  void Clear();
  bool Clearing() const { return clearing_; }

 private:
  friend class TJITMethod;
  std::vector<TJITMethod*> items_;
  bool clearing_ = false;
};

// The placeholder an event value points to; nullptr for any other value.
TJITMethod* PlaceholderOf(const TMethod& Value);
