// The OpenSSL functions the TLS layer calls. libssl (with the libcrypto it
// needs) is opened at the first TLS use: a program that never speaks TLS starts
// without loading either.
#pragma once

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "platform/rtl/runtime_library.h"

// clang-format off
#define VELKO_OPENSSL_FUNCTIONS(X)                                                                                   \
  X(ASN1_INTEGER_get) X(BIO_ctrl) X(BIO_free) X(BIO_new) X(BIO_s_mem) X(ERR_clear_error) X(ERR_error_string_n)       \
  X(ERR_get_error) X(ERR_peek_error) X(ERR_peek_last_error) X(EVP_sha256) X(OpenSSL_version)                         \
  X(SSL_CIPHER_get_bits) X(SSL_CIPHER_get_name) X(SSL_CTX_ctrl) X(SSL_CTX_free) X(SSL_CTX_load_verify_locations)     \
  X(SSL_CTX_new) X(SSL_CTX_set_cipher_list) X(SSL_CTX_set_default_passwd_cb)                                         \
  X(SSL_CTX_set_default_passwd_cb_userdata) X(SSL_CTX_set_default_verify_paths) X(SSL_CTX_use_PrivateKey_file)       \
  X(SSL_CTX_use_certificate_chain_file) X(SSL_accept) X(SSL_connect) X(SSL_ctrl) X(SSL_free) X(SSL_get0_param)       \
  X(SSL_get1_peer_certificate) X(SSL_get_current_cipher) X(SSL_get_error) X(SSL_get_verify_result)                   \
  X(SSL_get_version) X(SSL_new) X(SSL_pending) X(SSL_read) X(SSL_set1_host) X(SSL_set_fd) X(SSL_set_verify)          \
  X(SSL_shutdown) X(SSL_write) X(TLS_client_method) X(TLS_server_method) X(X509_NAME_get_text_by_NID)                \
  X(X509_NAME_hash_ex) X(X509_NAME_oneline) X(X509_VERIFY_PARAM_set1_ip_asc) X(X509_digest) X(X509_free)             \
  X(X509_get_issuer_name) X(X509_get_serialNumber) X(X509_get_subject_name) X(X509_print)                            \
  X(X509_verify_cert_error_string)
// clang-format on

VELKO_RUNTIME_API(TOpenSslApi, VELKO_OPENSSL_FUNCTIONS)

// The functions; raises ESynapseError naming the library or function that is
// missing.
const TOpenSslApi& OpenSsl();
