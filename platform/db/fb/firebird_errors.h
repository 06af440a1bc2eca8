// The exceptions of the Firebird layer: EIBError for errors of the layer
// itself, EIBInterBaseError for an error status the server or client answered
// (with its SQL code, its first error code and the status vector's text), and
// EIBClientError when the client library cannot be used.
#pragma once

#include <ibase.h>

#include <string>

#include "platform/db/db_error.h"

class EIBError : public EDatabaseError {
  VELKO_CLASS_DECLARE(EIBError)
 public:
  explicit EIBError(std::string AMessage, int ASQLCode = 0, int AIBErrorCode = 0)
      : EDatabaseError(std::move(AMessage)), SQLCode(ASQLCode), IBErrorCode(AIBErrorCode) {}
  Exception* Clone() const override { return new EIBError(*this); }
  [[noreturn]] void Rethrow() const override { throw *this; }
  int SQLCode = 0;
  int IBErrorCode = 0;
};

VELKO_EXCEPTION(EIBInterBaseError, EIBError)
VELKO_EXCEPTION(EIBClientError, EIBError)

struct TFbClient;

// Which parts an error text carries (IBX's TIBDataBaseErrorMessage).
enum TIBDataBaseErrorMessage { ShowSQLCode, ShowIBMessage, ShowSQLMessage };
using TIBDataBaseErrorMessages = unsigned;  // a set of TIBDataBaseErrorMessage bits
void SetIBDataBaseErrorMessages(TIBDataBaseErrorMessages Value);
TIBDataBaseErrorMessages GetIBDataBaseErrorMessages();

// Raises EIBInterBaseError for an error status; does nothing for success.
void IBCheck(const TFbClient& Client, const ISC_STATUS* Status);
