// The services of the Firebird server manager ("host[/port]:service_mgr"):
// starting a task (backup, restore, statistics, log, validation, user
// maintenance, database properties) and reading its output by line or by
// chunk. Login comes from Params (user_name, password); no trace, service
// line or error text carries the password.
#pragma once

#include <ibase.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/set_of.h"
#include "platform/db/fb/database.h"

class TStringList;
class TStrings;

enum class TProtocol { TCP, SPX, NamedPipe, Local };
enum class TOutputBufferOption { ByLine, ByChunk };
enum class TPropertyOption { Database, License, LicenseMask, ConfigParameters, Version, DBAlias };
using TPropertyOptions = TSetOf<TPropertyOption>;
enum class TShutdownMode { Forced, DenyTransaction, DenyAttachment };
enum class TStatOption { DataPages, DbLog, HeaderPages, IndexPages, SystemRelations };
using TStatOptions = TSetOf<TStatOption>;
enum class TBackupOption {
  IgnoreChecksums,
  IgnoreLimbo,
  MetadataOnly,
  NoGarbageCollection,
  OldMetadataDesc,
  NonTransportable,
  ConvertExtTables
};
using TBackupOptions = TSetOf<TBackupOption>;
enum class TRestoreOption {
  DeactivateIndexes,
  NoShadow,
  NoValidityCheck,
  OneRelationAtATime,
  Replace,
  CreateNewDB,
  UseAllSpace
};
using TRestoreOptions = TSetOf<TRestoreOption>;
enum class TValidateOption {
  LimboTransactions,
  CheckDB,
  IgnoreChecksum,
  KillShadows,
  MendDB,
  SweepDB,
  ValidateDB,
  ValidateFull
};
using TValidateOptions = TSetOf<TValidateOption>;
enum class TTransactionState { LimboState, CommitState, RollbackState, UnknownState };
enum class TTransactionAdvise { CommitAdvise, RollbackAdvise, UnknownAdvise };
enum class TSecurityAction { ActionAddUser, ActionDeleteUser, ActionModifyUser, ActionDisplayUser };
enum class TSecurityModifyParam {
  ModifyFirstName,
  ModifyMiddleName,
  ModifyLastName,
  ModifyUserId,
  ModifyGroupId,
  ModifyPassword
};
using TSecurityModifyParams = TSetOf<TSecurityModifyParam>;
extern const TTypeInfo TI_TProtocol, TI_TOutputBufferOption, TI_TPropertyOption, TI_TPropertyOptions, TI_TShutdownMode,
    TI_TStatOption, TI_TStatOptions, TI_TBackupOption, TI_TBackupOptions, TI_TRestoreOption, TI_TRestoreOptions,
    TI_TValidateOption, TI_TValidateOptions, TI_TTransactionState, TI_TTransactionAdvise, TI_TSecurityAction,
    TI_TSecurityModifyParam, TI_TSecurityModifyParams;

class TIBCustomService : public TComponent {
  VELKO_CLASS_DECLARE(TIBCustomService)
 public:
  explicit TIBCustomService(TComponent* AOwner = nullptr);
  ~TIBCustomService() override;

  std::string ServerName;
  TProtocol Protocol = TProtocol::Local;
  TStringList* Params() const { return params_.get(); }
  void SetParams(TStrings* Value);
  bool LoginPrompt = false;
  // What this service reports to the SQL monitors (tfService).
  TTraceFlags TraceFlags;
  bool Active() const { return handle_ != 0; }
  void SetActive(bool Value) { Value ? Attach() : Detach(); }
  void Attach();
  void Detach();
  // Extra attach parameters by their code (text values).
  std::string ServiceParamBySPB(int Index) const;
  void SetServiceParamBySPB(int Index, const std::string& Value);

 protected:
  void CheckActive() const;
  // Starts a task: Request begins with the action code.
  void startTask(const std::string& Request, const char* What);
  // Asks the service manager for Items; answers the raw reply.
  std::string query(const std::string& Items, std::size_t Size = 16384);
  // Runs a task and reads its output to the end (the tasks that report
  // nothing useful, such as property changes).
  void runToEnd(const std::string& Request, const char* What);
  const TFbClient& client() const;
  bool serviceRunning();
  // Waits (a while at most) until the running task is over.
  void waitForTheEnd();

 private:
  std::string attachBlock() const;
  std::string serviceName() const;

  std::unique_ptr<TStringList> params_;
  std::map<int, std::string> extraParams_;
  const TFbClient* client_ = nullptr;
  isc_svc_handle handle_ = 0;
};

class TIBControlService : public TIBCustomService {
  VELKO_CLASS_DECLARE(TIBControlService)
 public:
  using TIBCustomService::TIBCustomService;
  // Starts the task the properties describe.
  void ServiceStart();
  bool IsServiceRunning();

 protected:
  // The request ServiceStart sends (the action and its parameters).
  virtual std::string startRequest() { return {}; }
  virtual const char* taskName() const { return "Service"; }
};

class TIBControlAndQueryService : public TIBControlService {
  VELKO_CLASS_DECLARE(TIBControlAndQueryService)
 public:
  using TIBControlService::TIBControlService;
  // The next line of the task's output ("" at the end, when Eof is set).
  std::string GetNextLine();
  // As much of the output as is ready.
  std::string GetNextChunk();
  bool Eof() const { return eof_; }

 protected:
  void taskStarted() { eof_ = false; }

 private:
  std::string readOutput(char Item);
  bool eof_ = true;
  friend class TIBControlService;
};

class TIBConfigService : public TIBControlService {
  VELKO_CLASS_DECLARE(TIBConfigService)
 public:
  using TIBControlService::TIBControlService;
  std::string DatabaseName;
  void ShutdownDatabase(TShutdownMode Options, int Wait);
  void SetSweepInterval(int Value);
  void SetDBSqlDialect(int Value);
  void SetPageBuffers(int Value);
  void SetReserveSpace(bool Value);
  void SetAsyncMode(bool Value);
  void SetReadOnly(bool Value);
  void ActivateShadow();
  void BringDatabaseOnline();

 private:
  // A properties task on DatabaseName with one more parameter.
  void setProperty(const std::string& Parameter, const char* What);
};

class TIBStatisticalService : public TIBControlAndQueryService {
  VELKO_CLASS_DECLARE(TIBStatisticalService)
 public:
  using TIBControlAndQueryService::TIBControlAndQueryService;
  std::string DatabaseName;
  TStatOptions Options;

 protected:
  std::string startRequest() override;
  const char* taskName() const override { return "Statistics"; }
};

class TIBLogService : public TIBControlAndQueryService {
  VELKO_CLASS_DECLARE(TIBLogService)
 public:
  using TIBControlAndQueryService::TIBControlAndQueryService;

 protected:
  std::string startRequest() override;
  const char* taskName() const override { return "Log"; }
};

class TIBBackupRestoreService : public TIBControlAndQueryService {
  VELKO_CLASS_DECLARE(TIBBackupRestoreService)
 public:
  using TIBControlAndQueryService::TIBControlAndQueryService;
  // The task writes what it does as it goes.
  bool Verbose = false;
};

class TIBBackupService : public TIBBackupRestoreService {
  VELKO_CLASS_DECLARE(TIBBackupService)
 public:
  explicit TIBBackupService(TComponent* AOwner = nullptr);
  ~TIBBackupService() override;
  std::string DatabaseName;
  // The backup files on the server, "file" or "file=length" a line.
  TStringList* BackupFile() const { return backupFile_.get(); }
  void SetBackupFile(TStrings* Value);
  TBackupOptions Options;
  int BlockingFactor = 0;

 protected:
  std::string startRequest() override;
  const char* taskName() const override { return "Backup"; }

 private:
  std::unique_ptr<TStringList> backupFile_;
};

class TIBRestoreService : public TIBBackupRestoreService {
  VELKO_CLASS_DECLARE(TIBRestoreService)
 public:
  explicit TIBRestoreService(TComponent* AOwner = nullptr);
  ~TIBRestoreService() override;
  // The database files to make, "file" or "file=pages" a line.
  TStringList* DatabaseName() const { return databaseName_.get(); }
  void SetDatabaseName(TStrings* Value);
  TStringList* BackupFile() const { return backupFile_.get(); }
  void SetBackupFile(TStrings* Value);
  TRestoreOptions Options{TRestoreOption::CreateNewDB};
  int PageSize = 0;
  int PageBuffers = 0;

 protected:
  std::string startRequest() override;
  const char* taskName() const override { return "Restore"; }

 private:
  std::unique_ptr<TStringList> databaseName_;
  std::unique_ptr<TStringList> backupFile_;
};

class TLimboTransactionInfo : public TObject {
  VELKO_CLASS_DECLARE(TLimboTransactionInfo)
 public:
  bool MultiDatabase = false;
  int ID = 0;
  std::string HostSite, RemoteSite, RemoteDatabasePath;
  TTransactionState State = TTransactionState::LimboState;
  TTransactionAdvise Advise = TTransactionAdvise::UnknownAdvise;
  // What FixLimboTransactionErrors does with it (commit or roll back).
  TTransactionAction Action = TACommit;
};

class TIBValidationService : public TIBControlAndQueryService {
  VELKO_CLASS_DECLARE(TIBValidationService)
 public:
  using TIBControlAndQueryService::TIBControlAndQueryService;
  ~TIBValidationService() override;
  std::string DatabaseName;
  TValidateOptions Options;
  void FetchLimboTransactionInfo();
  void FixLimboTransactionErrors();
  int LimboTransactionInfoCount() const { return int(limbo_.size()); }
  TLimboTransactionInfo* LimboTransactionInfo(int Index) const;

 protected:
  std::string startRequest() override;
  const char* taskName() const override { return "Validation"; }

 private:
  std::vector<std::unique_ptr<TLimboTransactionInfo>> limbo_;
};

class TUserInfo : public TObject {
  VELKO_CLASS_DECLARE(TUserInfo)
 public:
  std::string UserName, FirstName, MiddleName, LastName;
  int GroupID = 0;
  int UserID = 0;
};

class TIBSecurityService : public TIBControlAndQueryService {
  VELKO_CLASS_DECLARE(TIBSecurityService)
 public:
  using TIBControlAndQueryService::TIBControlAndQueryService;
  ~TIBSecurityService() override;
  std::string UserName, FirstName, MiddleName, LastName, Password;
  int UserID = 0;
  int GroupID = 0;
  void AddUser();
  void DeleteUser();
  void ModifyUser();
  // Reads every user (or one) into UserInfo.
  void DisplayUsers();
  void DisplayUser(const std::string& AUserName);
  int UserInfoCount() const { return int(users_.size()); }
  TUserInfo* UserInfo(int Index) const;

 private:
  std::string userRequest(char Action, bool WithDetails) const;
  void readUsers();

  std::vector<std::unique_ptr<TUserInfo>> users_;
};
