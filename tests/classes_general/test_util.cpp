/*
 * Copies a list's lines, in order, for comparison as one vector.
 */
#include "test_util.h"

#include "platform/classes/string_list.h"

std::vector<std::string> Lines(const TStrings& s) {
  std::vector<std::string> out;
  for (int i = 0; i < s.Count(); ++i) out.push_back(s.Get(i));
  return out;
}
