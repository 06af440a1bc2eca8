// TIBDatabaseInfo: what the server tells about a connected database (files,
// versions, page size, memory, counters, users), asked afresh on each read.
#pragma once

#include <ibase.h>

#include <memory>
#include <string>

#include "platform/classes/component.h"

class TIBDatabase;
class TStringList;

// Plain numbers are inline calls of number() with an item code; items with an inner layout have a
// method of their own in the source file. Reading needs a database that is assigned and connected.
class TIBDatabaseInfo : public TComponent {
  VELKO_CLASS_DECLARE(TIBDatabaseInfo)
 public:
  explicit TIBDatabaseInfo(TComponent* AOwner = nullptr);
  ~TIBDatabaseInfo() override;

  TIBDatabase* Database() const { return database_; }
  // Pass nullptr to detach. The database is not owned and has to be connected only when something
  // is read.
  void SetDatabase(TIBDatabase* Value);

  long Allocation() { return number(isc_info_allocation); }
  long BaseLevel();
  std::string DBFileName();
  std::string DBSiteName();
  long DBImplementationNo();
  long DBImplementationClass();
  long NoReserve() { return number(isc_info_no_reserve); }
  long ODSMinorVersion() { return number(isc_info_ods_minor_version); }
  long ODSMajorVersion() { return number(isc_info_ods_version); }
  long PageSize() { return number(isc_info_page_size); }
  std::string Version();
  long CurrentMemory() { return number(isc_info_current_memory); }
  long ForcedWrites() { return number(isc_info_forced_writes); }
  long MaxMemory() { return number(isc_info_max_memory); }
  long NumBuffers() { return number(isc_info_num_buffers); }
  long SweepInterval() { return number(isc_info_sweep_interval); }
  // The users attached to the database, one a line.
  TStringList* UserNames();
  long Fetches() { return number(isc_info_fetches); }
  long Marks() { return number(isc_info_marks); }
  long Reads() { return number(isc_info_reads); }
  long Writes() { return number(isc_info_writes); }
  // Operation counts of this attachment per table: "relation id=count" lines.
  TStringList* BackoutCount() { return counts(isc_info_backout_count, backoutCount_.get()); }
  // The list returned belongs to this component and is refilled in place by the next call of the
  // same method. Copy the lines first to compare two readings.
  TStringList* DeleteCount() { return counts(isc_info_delete_count, deleteCount_.get()); }
  TStringList* ExpungeCount() { return counts(isc_info_expunge_count, expungeCount_.get()); }
  TStringList* InsertCount() { return counts(isc_info_insert_count, insertCount_.get()); }
  TStringList* PurgeCount() { return counts(isc_info_purge_count, purgeCount_.get()); }
  TStringList* ReadIdxCount() { return counts(isc_info_read_idx_count, readIdxCount_.get()); }
  TStringList* ReadSeqCount() { return counts(isc_info_read_seq_count, readSeqCount_.get()); }
  TStringList* UpdateCount() { return counts(isc_info_update_count, updateCount_.get()); }
  long DBSQLDialect() { return number(isc_info_db_sql_dialect); }
  long ReadOnly() { return number(isc_info_db_read_only); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // The answer to one item: the bytes after its code and length.
  std::string ask(char Item);
  // Takes the whole answer as one integer, so it suits only items whose value is a single number.
  // Answers that begin with a count or version byte need their own decoding.
  long number(char Item);
  // Refills Target and hands it back, which lets the count methods above stay one line each.
  TStringList* counts(char Item, TStringList* Target);

  // Not owned; Notification sets it to null when the database goes first.
  TIBDatabase* database_ = nullptr;
  // Made in the constructor and not replaced later, so a list pointer stays valid as long as the
  // component while its lines change.
  std::unique_ptr<TStringList> userNames_, backoutCount_, deleteCount_, expungeCount_, insertCount_, purgeCount_,
      readIdxCount_, readSeqCount_, updateCount_;
};
