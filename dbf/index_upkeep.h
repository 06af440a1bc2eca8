// The table file's view of its open indexes: what it asks of them when records
// are appended, edited, deleted, recalled or the table is emptied. The index
// files of the table answer through one object of this kind; a table with no
// open index has none.
#pragma once

#include <cstdint>

class TDbfIndexUpkeep {
 public:
  virtual ~TDbfIndexUpkeep() = default;

  // Adds the keys of record RecNo to every index. On a key violation or a write
  // error the keys already added are taken back before the error is raised.
  virtual void AddRecordKeys(int RecNo, const std::uint8_t* Image) = 0;
  virtual void RemoveRecordKeys(int RecNo, const std::uint8_t* Image) = 0;
  // Moves the record's keys from OldImage to NewImage in every index; a failure
  // reverses the indexes already changed and raises.
  virtual void ChangeRecordKeys(int RecNo, const std::uint8_t* OldImage, const std::uint8_t* NewImage) = 0;
  virtual void RecordDeleted(int RecNo, const std::uint8_t* Image) = 0;
  // A failure takes the deletion mark back into the indexes already told.
  virtual void RecordRecalled(int RecNo, const std::uint8_t* Image) = 0;
  // Makes room in the index files for the blocks that adding or changing one
  // record's keys can need (raises EDbfWriteError when the disk has none).
  virtual void ReserveForKeys() {}
  // Rebuilds every index from the records in the table.
  virtual void RegenerateIndexes() = 0;
  // The table was closed and opened again (its field definitions are new):
  // the indexes read their files and key expressions again.
  virtual void TableReopened() = 0;
};
