// A client library opened with dlopen when first needed and kept open; the
// functions a driver uses are looked up by name, each failure naming what is
// missing.
#pragma once

#include <string>
#include <vector>

class TSqlClientLibrary {
 public:
  // Opens the first of Names that loads; raises naming them all when none does.
  explicit TSqlClientLibrary(const std::vector<std::string>& Names);
  TSqlClientLibrary(const TSqlClientLibrary&) = delete;
  TSqlClientLibrary& operator=(const TSqlClientLibrary&) = delete;

  template <class Fn>
  void Bind(Fn*& Target, const char* Symbol) {
    Target = reinterpret_cast<Fn*>(symbol(Symbol));
  }

 private:
  void* symbol(const char* Name);
  void* handle_ = nullptr;
  std::string name_;
};
