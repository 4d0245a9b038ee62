// Network start-up, made once by the program's start-up. Linux needs nothing,
// but the call and its failure path stay so that start-up keeps its order.
#pragma once

inline constexpr const char* kSocketsFailedText = "Windows sockets initialization failed.";

// false when the sockets cannot be used; start-up then shows kSocketsFailedText
// and ends.
bool StartSockets();

// Tests make the next StartSockets calls fail.
void SetSocketsFailForTests(bool fail);
