#include "platform/net/openssl_library.h"

#include "platform/net/block_socket.h"

const TOpenSslApi& OpenSsl() { return RuntimeApi<TOpenSslApi, ESynapseError>("libssl.so.3"); }
