#pragma once

#include <cstddef>

// What the logger library and the programs that send it records agree on.
//
// The library listens on a Unix-domain socket of type SOCK_SEQPACKET, so every
// record travels as one message and arrives whole or not at all. A sender
// connects, sends one message per record and waits for a one-byte answer per
// record: kRecordKept once the record is stored, kRecordRefused when it was
// not (too long, or the library holds as much as it will). The socket lies in
// a folder of its own that only the owner may enter.

// The environment variable through which the library publishes its socket.
// It is set in the process that loads the library, so every script that
// process starts inherits it.
constexpr const char* kLoggerSocketVariable = "TARVIK_LOGGER_SOCKET";

// The longest record the library keeps, in bytes.
constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// The most record bytes one loaded library holds; a runaway script cannot
// take the harness's memory.
constexpr std::size_t kMaxStoredBytes = 64 * 1024 * 1024;

constexpr char kRecordKept = 'A';
constexpr char kRecordRefused = 'R';

// How long a sender waits for the library to take and confirm a record.
constexpr int kSendTimeoutSeconds = 30;
