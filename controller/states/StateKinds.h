#pragma once

// Identifiers the states return to ask for a transition, and the kinds they
// report (StateChangedEvent carries the kind). The stay value asks for none.
namespace StateId {
constexpr int Stay = 0x20000001;
constexpr int Ready = 0x20000002;
constexpr int Connected = 0x20000003;
constexpr int Running = 0x20000005;
constexpr int Battery = 0x20000006;
constexpr int Reconnect = 0x20000007;
constexpr int Done = 0x20000008;
constexpr int Error = 0x2000000b;
}  // namespace StateId

namespace StateKind {
constexpr int Ready = 0x10000001;
constexpr int Connected = 0x10000002;
constexpr int Reconnect = 0x10000004;
constexpr int Running = 0x10000005;
constexpr int Battery = 0x10000006;
constexpr int Error = 0x10000007;
constexpr int Done = 0x10000009;
}  // namespace StateKind
