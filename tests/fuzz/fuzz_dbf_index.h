// The DBF index readers under arbitrary bytes: the entry the MDX and NDX fuzz
// targets and the replay test share, and the seed files of their corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class TFuzzIndexKind { Mdx, Ndx };

// Opens Data as an index file of a small fixed table, checks every tag against
// the table, walks every tag both ways and seeks in it. Errors the engine
// raises are the expected outcome of damage; anything else (a crash, a hang,
// a sanitizer report) is a finding.
void FuzzDbfIndex(TFuzzIndexKind Kind, const std::uint8_t* Data, std::size_t Size);

// Writes sound index files of that table into Folder: the corpus seeds.
void WriteDbfIndexSeeds(const std::string& Folder);
