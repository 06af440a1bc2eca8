// The socket-server threads scripts use to accept TCP connections. None of
// them runs script code itself: every event is handed to the main thread with
// Synchronize, and the network thread waits until it has run.
//   TSimpleTCPThread  serves one connection at a time and closes it after the
//                     data event;
//   TTCPSockServer    starts one TTCPThread per accepted connection and owns
//                     them until it is destroyed;
//   TTCPThread        hands its connection to the script whenever data waits.
// A bind or listen failure ends the run with an Exception carrying the
// socket's error text (OnTerminate still runs).
#pragma once

#include <memory>
#include <string>

#include "platform/classes/thread.h"
#include "platform/net/block_socket.h"

class TList;

extern const TTypeInfo TI_TOnReciveData, TI_TOnReciveSockData, TI_TOnNewTCPThread;
// ASocket is a TTCPBlockSocket, AThread a TTCPThread.
using TOnReciveData = TEvent<&TI_TOnReciveData, void(TObject* ASocket)>;
using TOnReciveSockData = TEvent<&TI_TOnReciveSockData, void(TObject* ASocket, TObject* AThread)>;
using TOnNewTCPThread = TEvent<&TI_TOnNewTCPThread, void(TObject* AThread)>;

// Installs a thread's status hook on its sockets: each report is stored and
// OnStatus runs with it on the main thread.
class TSocketStatusRelay : public TObject {
  VELKO_CLASS_DECLARE(TSocketStatusRelay)
 public:
  TSocketStatusRelay(TThread* Owner, THookSocketStatus* OnStatus) : owner_(Owner), onStatus_(OnStatus) {}
  void Install(TBlockSocket* Socket);

 private:
  void report(TObject* Sender, THookSocketReason Reason, const std::string& Value);
  TThread* owner_;
  THookSocketStatus* onStatus_;
  TObject* statusSender_ = nullptr;
  THookSocketReason statusReason_ = HR_ResolvingBegin;
  std::string statusValue_;
};

class TSimpleTCPThread : public TThread {
  VELKO_CLASS_DECLARE(TSimpleTCPThread)
 public:
  explicit TSimpleTCPThread(bool CreateSuspended);
  ~TSimpleTCPThread() override;

  TTCPBlockSocket* Socket() const { return socket_.get(); }
  std::string Address;
  std::string Port;
  int SleepInterval = 10;
  TOnReciveData OnReciveData;
  THookSocketStatus OnStatus;

 protected:
  void Execute() override;

 private:
  TSocketStatusRelay status_{this, &OnStatus};
  std::unique_ptr<TTCPBlockSocket> socket_;
  // The connection being handed to the script, valid during the hand-over.
  TTCPBlockSocket* currentClient_ = nullptr;
};

class TTCPThread : public TThread {
  VELKO_CLASS_DECLARE(TTCPThread)
 public:
  // ASocket: the handle of an accepted connection.
  TTCPThread(bool CreateSuspended, int ASocket);
  ~TTCPThread() override;

  TTCPBlockSocket* Socket() const { return socket_.get(); }
  int SleepInterval = 10;
  TOnReciveSockData OnReciveData;
  THookSocketStatus OnStatus;

 protected:
  void Execute() override;

 private:
  friend class TTCPSockServer;
  TSocketStatusRelay status_{this, &OnStatus};
  std::unique_ptr<TTCPBlockSocket> socket_;
};

class TTCPSockServer : public TThread {
  VELKO_CLASS_DECLARE(TTCPSockServer)
 public:
  explicit TTCPSockServer(bool CreateSuspended);
  ~TTCPSockServer() override;

  TTCPBlockSocket* Socket() const { return socket_.get(); }
  // The workers in the order they were accepted; they stay (also ended) until
  // the server is destroyed.
  TList* ThreadList() const { return threadList_.get(); }
  std::string Port;
  std::string Address;
  int SleepInterval = 10;
  TOnReciveSockData OnReciveData;
  TOnNewTCPThread OnNewTCPThread;
  // When True, new workers get OnStatus for their connections.
  bool ThreadSockStatus = true;
  THookSocketStatus OnStatus;

 protected:
  void Execute() override;

 private:
  void startWorker(int Handle);
  TSocketStatusRelay status_{this, &OnStatus};
  std::unique_ptr<TTCPBlockSocket> socket_;
  std::unique_ptr<TList> threadList_;
};

// Binds Socket to Address and Port and listens, or raises an Exception with
// the socket's error text.
void BindAndListen(TTCPBlockSocket* Socket, const std::string& Address, const std::string& Port);
