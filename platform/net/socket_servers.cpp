/*
 * Runs TCP listeners and the threads that serve accepted connections. A listener binds and
 * listens, then alternates short waits for a connection with looks at its termination flag.
 * TSimpleTCPThread serves each client inside that loop, while TTCPSockServer wraps each accepted
 * handle in a TTCPThread, records it in its list and starts it. Script events pass through
 * Synchronize, with their arguments kept in members while the network thread waits. OnStatus has
 * to be assigned before a listener starts to get reports from the listening socket, and every
 * destructor stops its thread before the members it uses go away.
 */
#include "platform/net/socket_servers.h"

#include <poll.h>

#include <chrono>
#include <thread>

#include "platform/classes/list.h"
#include "platform/classes/publish.h"

VELKO_CLASS_DEFINE(TSimpleTCPThread, TThread, nullptr)
VELKO_CLASS_DEFINE(TTCPThread, TThread, nullptr)
VELKO_CLASS_DEFINE(TTCPSockServer, TThread, nullptr)
VELKO_CLASS_DEFINE(TSocketStatusRelay, TObject, nullptr)

namespace {
constexpr TParamInfo kReciveDataParams[] = {{0, "ASocket", "TTCPBlockSocket", &TI_ClassParameter}};
constexpr TParamInfo kReciveSockDataParams[] = {{0, "ASocket", "TTCPBlockSocket", &TI_ClassParameter},
                                                {0, "AThread", "TTCPThread", &TI_ClassParameter}};
constexpr TParamInfo kNewTCPThreadParams[] = {{0, "AThread", "TTCPThread", &TI_ClassParameter}};

// How often a listening or watching thread looks at its termination flag.
constexpr int kWaitSliceMs = 100;
// How long TSimpleTCPThread gives a client to send something.
constexpr int kClientGraceMs = 2000;

// Zero or a negative Ms returns at once, so a SleepInterval of 0 turns the pause off.
void sleepMs(int Ms) {
  if (Ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// Ends a started thread that is still running and waits for it.
void stopAndWait(TThread* Thread) {
  Thread->Terminate();
  // A suspended thread would not get to see the termination flag, so waiting for it could last
  // forever.
  if (!Thread->Suspended() && !Thread->Finished() && !Thread->FreeOnTerminate) Thread->WaitFor();
}
}  // namespace

constinit const TTypeInfo TI_TOnReciveData = MethodTypeInfo("TOnReciveData", mkProcedure, kReciveDataParams);
constinit const TTypeInfo TI_TOnReciveSockData =
    MethodTypeInfo("TOnReciveSockData", mkProcedure, kReciveSockDataParams);
constinit const TTypeInfo TI_TOnNewTCPThread = MethodTypeInfo("TOnNewTCPThread", mkProcedure, kNewTCPThreadParams);

using namespace Published;

VELKO_PUBLISH(TSimpleTCPThread) {
  using C = TSimpleTCPThread;
  P.List({
      Property("Socket", ClassTypeInfo(TTCPBlockSocket::StaticClass()), &C::Socket),
      Field("Address", &TI_AnsiString, &C::Address),
      Field("Port", &TI_AnsiString, &C::Port),
      Field("SleepInterval", &TI_LongInt, &C::SleepInterval),
      Event("OnReciveData", &C::OnReciveData),
      Event("OnStatus", &C::OnStatus),
  });
}
VELKO_PUBLISH(TTCPThread) {}
VELKO_PUBLISH(TTCPSockServer) {
  using C = TTCPSockServer;
  P.List({
      Field("Port", &TI_AnsiString, &C::Port),
      Field("Address", &TI_AnsiString, &C::Address),
      Field("SleepInterval", &TI_LongInt, &C::SleepInterval),
      Event("OnReciveData", &C::OnReciveData),
      Event("OnNewTCPThread", &C::OnNewTCPThread),
      Event("OnStatus", &C::OnStatus),
      Field("ThreadSockStatus", &TI_Boolean, &C::ThreadSockStatus),
      Event("OnTerminate", static_cast<TNotifyEvent TThread::*>(&TThread::OnTerminate)),
  });
}

// The hook points back at this relay, so the relay must outlive the socket's reports. Each thread
// class declares status_ before socket_, which destroys the socket first.
void TSocketStatusRelay::Install(TBlockSocket* Socket) {
  Socket->OnStatus = THookSocketStatus::Of<&TSocketStatusRelay::report>(this);
}

// The report is kept in members because the lambda captures only this; since Synchronize waits,
// the next report cannot overwrite them before the handler has seen them. onStatus_ points at the
// owner's own field, so a handler exchanged later is the one called.
void TSocketStatusRelay::report(TObject* Sender, THookSocketReason Reason, const std::string& Value) {
  statusSender_ = Sender;
  statusReason_ = Reason;
  statusValue_ = Value;
  TThread::Synchronize(owner_, [this] {
    if (onStatus_->Assigned()) (*onStatus_)(statusSender_, statusReason_, statusValue_);
  });
}

// Both listeners call this from Execute, so an exception here ends the run before the accept loop
// begins.
void BindAndListen(TTCPBlockSocket* Socket, const std::string& Address, const std::string& Port) {
  Socket->CreateSocket();
  Socket->Bind(Address, Port);
  if (Socket->LastError() != 0) throw Exception(Socket->LastErrorDesc());
  // A failed listen would leave an accept loop that never accepts.
  Socket->Listen();
  if (Socket->LastError() != 0) throw Exception(Socket->LastErrorDesc());
}

// ---- TSimpleTCPThread

TSimpleTCPThread::TSimpleTCPThread(bool CreateSuspended)
    : TThread(CreateSuspended), socket_(std::make_unique<TTCPBlockSocket>()) {}

// Execute uses socket_ and the events, so the thread has to end here, before those members are
// destroyed.
TSimpleTCPThread::~TSimpleTCPThread() { stopAndWait(this); }

void TSimpleTCPThread::Execute() {
  if (OnStatus.Assigned()) status_.Install(socket_.get());
  BindAndListen(socket_.get(), Address, Port);
  while (!Terminated()) {
    if (!socket_->CanRead(kWaitSliceMs)) continue;
    const int handle = socket_->Accept();
    // The client may have gone between CanRead and Accept; the listener then simply waits for the
    // next one.
    if (handle == INVALID_SOCKET) continue;
    TTCPBlockSocket client;
    if (OnStatus.Assigned()) status_.Install(&client);
    // Declared after client and so destroyed before it, this closes the connection and pauses on
    // every way out of the pass, also when the handler throws.
    struct TClose {
      TTCPBlockSocket& Client;
      int SleepInterval;
      ~TClose() {
        Client.CloseSocket();
        sleepMs(SleepInterval);
      }
    } closeAfterwards{client, SleepInterval};
    client.SetSocket(handle);
    client.GetSins();
    // A client that stays silent for 2000 ms is closed without an event. No other client is
    // accepted during this wait, and a Terminate takes effect only after it.
    if (client.CanRead(kClientGraceMs)) {
      currentClient_ = &client;
      Synchronize([this] {
        if (OnReciveData.Assigned()) OnReciveData(currentClient_);
      });
      currentClient_ = nullptr;
    }
  }
}

// ---- TTCPThread

TTCPThread::TTCPThread(bool CreateSuspended, int ASocket)
    : TThread(CreateSuspended), socket_(std::make_unique<TTCPBlockSocket>()) {
  socket_->SetSocket(ASocket);
  socket_->GetSins();
}

TTCPThread::~TTCPThread() { stopAndWait(this); }

void TTCPThread::Execute() {
  // Once the peer has closed, the worker only waits to be terminated: it stays
  // in its server's list and fires nothing.
  bool peerClosed = false;
  while (!Terminated()) {
    // A closed connection stays readable, so polling it again would return at once and spin;
    // sleeping in slices still notices Terminate.
    if (peerClosed) {
      sleepMs(kWaitSliceMs);
      continue;
    }
    if (socket_->WaitingData() > 0) {
      // The event repeats on each pass while unread data remains, so a handler that reads only
      // part of it is called again after SleepInterval.
      Synchronize([this] {
        if (OnReciveData.Assigned()) OnReciveData(socket_.get(), this);
      });
      sleepMs(SleepInterval);
      continue;
    }
    // Wait on the connection itself rather than polling; readable with
    // nothing to read means the peer has gone.
    pollfd p{socket_->Socket(), POLLIN, 0};
    const int ready = poll(&p, 1, kWaitSliceMs);
    // A ready of 0 only means the slice ran out, and the loop looks at Terminated again. Data that
    // arrived during the wait makes WaitingData positive and is handed over on the next pass.
    if (ready < 0 || (ready > 0 && socket_->WaitingData() == 0)) peerClosed = true;
  }
}

// ---- TTCPSockServer

TTCPSockServer::TTCPSockServer(bool CreateSuspended)
    : TThread(CreateSuspended), socket_(std::make_unique<TTCPBlockSocket>()), threadList_(std::make_unique<TList>()) {
  // Execute reads Address when it starts, so a script may replace this default until then.
  Address = socket_->LocalName();
}

TTCPSockServer::~TTCPSockServer() {
  // The accept loop must end first, or startWorker could add to the list while it is being
  // emptied.
  stopAndWait(this);
  // The last accepted ends first.
  while (threadList_->Count() > 0) {
    auto* worker = static_cast<TTCPThread*>(threadList_->Get(threadList_->Count() - 1));
    threadList_->Delete(threadList_->Count() - 1);
    delete worker;  // the server owns the threads it accepted; its TList holds them untyped
  }
}

void TTCPSockServer::Execute() {
  if (OnStatus.Assigned()) status_.Install(socket_.get());
  BindAndListen(socket_.get(), Address, Port);
  while (!Terminated()) {
    if (!socket_->CanRead(kWaitSliceMs)) continue;
    const int handle = socket_->Accept();
    if (handle != INVALID_SOCKET) startWorker(handle);
  }
}

// The worker is created suspended so that its handlers are in place before it runs, and
// OnNewTCPThread can still adjust it before Start. Handlers are copied, so a later change on the
// server reaches only workers accepted afterwards.
void TTCPSockServer::startWorker(int Handle) {
  auto* worker = new TTCPThread(true, Handle);
  worker->SleepInterval = SleepInterval;
  if (OnReciveData.Assigned()) worker->OnReciveData = OnReciveData;
  if (OnTerminate.Assigned()) worker->OnTerminate = OnTerminate;
  if (OnStatus.Assigned() && ThreadSockStatus) {
    worker->OnStatus = OnStatus;
    worker->status_.Install(worker->socket_.get());
  }
  // Added before the event because the lambda picks the last entry: with two earlier workers,
  // Count() is 3 and the new one is at index 2.
  threadList_->Add(worker);
  Synchronize([this] {
    if (OnNewTCPThread.Assigned())
      OnNewTCPThread(static_cast<TTCPThread*>(threadList_->Get(threadList_->Count() - 1)));
  });
  worker->Start();
}
