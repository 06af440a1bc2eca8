// Invariant checks of an index file, one per layer, as the file stands after a
// flush. Each answers the problems it finds as one text each (empty when all
// holds) rather than stopping at the first, so tests and diagnosis see them
// all.
#pragma once

#include <string>
#include <vector>

class TIndexFile;
class TIndexPage;
struct TKeyComparer;

using TIndexProblems = std::vector<std::string>;

// One node as loaded in Node: its key count within the node's capacity, its
// keys in the tag's order, and its links non-zero (record numbers in a leaf,
// child blocks in an inner node).
TIndexProblems CheckIndexNode(TIndexPage& Node, const TKeyComparer& Comparer);

// The selected tag: every node reachable from the root exactly once and inside
// the file, every node sound, all leaves at one depth, the keys sorted across
// nodes, every inner key the largest key below it; and against the table:
// every entry names a record whose key it holds, no record has two entries, a
// unique or distinct tag holds each key once, and every record has its entry
// (in a distinct tag every record not deleted; a unique tag may miss records,
// as a key whose holder took another key stays out until a rebuild).
TIndexProblems CheckIndexTag(TIndexFile& Index);

// The whole file: the header sane (MDX: version, tag count within the tag
// table, tag names present and different, tag header blocks inside the used
// pages; NDX: the page count), every tag checked as above, and no block used
// twice or beyond the page counter (the file has no free list: freed blocks
// are only given back by rebuilding it). The selection is kept.
TIndexProblems CheckIndexFile(TIndexFile& Index);
