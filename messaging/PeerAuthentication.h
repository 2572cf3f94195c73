#pragma once

#include <wx/string.h>

// How a harness server makes sure that the controller at the other end of a
// connection may drive it: the server sends a fresh random nonce, the
// controller answers with an HMAC-SHA256 of it under the shared key
// (BENCHMARK_HARNESS_KEY), and only a connection whose answer holds is handed
// to the harness. The three messages travel in the transport's own frames, so
// a peer that speaks the protocol needs nothing else.

// The TCP port of the harness server: BENCHMARK_HARNESS_PORT when it holds a
// port number, otherwise 3001.
unsigned short HarnessPort();

namespace PeerAuthentication {

constexpr unsigned short kDefaultPort = 3001;

// Ids outside every kind the harness and the controller act on, so that a
// handshake message that strays past the transport is dropped by them.
constexpr int kChallenge = 0x40001;  // server -> controller: "nonce"
constexpr int kAnswer = 0x40002;     // controller -> server: "mac"
constexpr int kResult = 0x40003;     // server -> controller: "status" 0 or 1

// The shared key: BENCHMARK_HARNESS_KEY when set, else the first line of the
// owner-only file BENCHMARK_HARNESS_KEY_FILE names, else this user's own key
// (UserHarnessKey); empty when none can be had. Never to be logged.
wxString HarnessKey();
// Whether the key was given (BENCHMARK_HARNESS_KEY or BENCHMARK_HARNESS_KEY_FILE),
// so that runners on other machines can know it.
bool HarnessKeyIsShared();

// A fresh nonce of 32 random bytes, as hexadecimal digits.
wxString NewNonce();
// The answer to a nonce under a key, as hexadecimal digits.
wxString Answer(const wxString& key, const wxString& nonce);
// Whether answer is the one for nonce under key (compared in constant time).
bool Verify(const wxString& key, const wxString& nonce, const wxString& answer);
// Whether the dotted IPv4 address is a loopback address (127.0.0.0/8).
bool IsLoopbackAddress(const wxString& address);

}  // namespace PeerAuthentication
