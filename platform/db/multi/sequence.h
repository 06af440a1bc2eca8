// TZSequence: a server sequence read through a connection, its values 64-bit.
// The statements depend on the protocol; the name travels bound where the
// server allows it and quoted where it must be part of the text.
#pragma once

#include <cstdint>
#include <string>

#include "platform/classes/component.h"

class TZAbstractConnection;

class TZSequence : public TComponent {
  VELKO_CLASS_DECLARE(TZSequence)
 public:
  explicit TZSequence(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TZSequence() override { SetConnection(nullptr); }

  TZAbstractConnection* Connection() const { return connection_; }
  void SetConnection(TZAbstractConnection* Value);
  std::string SequenceName;
  int BlockSize = 1;

  std::int64_t GetCurrentValue();
  std::int64_t GetNextValue();
  std::string GetCurrentValueSQL();
  std::string GetNextValueSQL();
  void CloseSequence() {}

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  enum class Dialect { PostgreSql, MariaDb, Firebird };
  Dialect dialect();
  std::int64_t valueOf(bool Next);

  TZAbstractConnection* connection_ = nullptr;
};
