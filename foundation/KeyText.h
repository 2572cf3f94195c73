#pragma once

#include <wx/string.h>

#include <string>

// Key texts are picked from one source text of upper-case letters and digits:
// text k is the characters at k, k + step, k + 2 step, ... in lower case.
constexpr size_t kKeySourceLength = 1024;
constexpr size_t kKeyTextLength = 32;
constexpr size_t kKeyTextStep = 32;

// Well-known key texts.
constexpr int kWorkloadKeyText = 2;    // first text of the workload-file key; old results files
constexpr int kWorkloadIvText = 3;     // second text of the workload-file key
constexpr int kSigningKeyText = 4;     // pass phrase of every signed file

// The key text of the given index; empty (with an error logged) when the index
// is out of range or the source file named by BENCHMARK_KEY_SOURCE_FILE cannot
// be used. Without that setting the built-in source text is used.
wxString GetKeyText(int index);

// Whether a text can serve as key source: 1024 upper-case letters and digits.
bool IsValidKeySource(const std::string& text);
