// Random programs of the part of the language that scripts share with Free
// Pascal, each written twice: as a script in one of the two dialects and as a
// Free Pascal program that must print the same lines. The rules that let the
// two differ are listed in ACCEPTED_DIFFERENCES.md beside this file; the
// generator writes nothing those rules would make print differently.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/core_shared.h"

struct TProgramPair {
  std::string Script;
  // The Free Pascal twin in two parts, so that many twins compile into one
  // program: its declarations (types, variables, routines) and its main
  // statements, which use loop variables K0, K1 and K2 of their own.
  std::string FreePascalDeclarations, FreePascalBody;
};

// The same seed and dialect always give the same pair.
TProgramPair GenerateProgram(std::uint64_t Seed, TZoLanguage Dialect);

// The twin as a program of its own.
std::string FreePascalProgram(const TProgramPair& Pair);
// The twin as unit Name, whose procedure Run does what the program's body
// does; it uses unit DiffPrint.
std::string FreePascalUnit(const TProgramPair& Pair, const std::string& Name);
// Unit DiffPrint: the Print routines of the twins, which print as scripts do.
std::string FreePascalPrintUnit();
