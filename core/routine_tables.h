// Tables of global routines. Each routine-table unit registers one instance in
// MethodsDefList when the program starts; the compiler asks every table, in list
// order, to register its routines on each compilation.
#pragma once

#include <vector>

#include "core/binding.h"
#include "platform/classes/persistent.h"

class TMethodsDef : public TPersistent {
 public:
  virtual void AddMethods(const TAddMethodProc&) {}
};

// The tables in registration order. The list does not own them.
std::vector<TMethodsDef*>& MethodsDefList();
